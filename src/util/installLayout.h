#pragma once

#include <string>
#include <vector>

namespace quorvan {

// Where the program finds its own files, relative to its directory: an installed
// PREFIX/bin/quorvan keeps them in PREFIX/libexec/quorvan (programs) and PREFIX/share/quorvan
// (data); a program run from its build tree, or installed before that layout, one folder up
// in tools/ and include/quorvan/. Each list holds the places in the order they are tried.

// The tree-layer converter below an install prefix.
inline constexpr char INSTALLED_CONVERTER[] = "libexec/quorvan/ldr_to_quorvan.pl";

// The places of a data file (such as "wncze.xml"), each as the program names it (relative
// to its directory) and as it resolves (without "..", absolute for an absolute directory).
struct DataPlace {
  std::string given;
  std::string resolved;
};
std::vector<DataPlace> dataPlaces(const std::string& programDirectory, const std::string& name);

// The first place that holds a regular file, or null.
const DataPlace* firstExisting(const std::vector<DataPlace>& places);

// A path without "." and ".." steps, so that messages name the file a reader can find.
std::string resolvedPath(const std::string& path);

}  // namespace quorvan
