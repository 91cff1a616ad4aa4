/*
 * Lists where a data file may lie, share/quorvan before include/quorvan, and picks the first
 * regular file.
 */
#include "util/installLayout.h"

#include <sys/stat.h>

#include <filesystem>

namespace quorvan {

std::vector<DataPlace> dataPlaces(const std::string& programDirectory, const std::string& name) {
  std::vector<DataPlace> places;
  for (const char* folder : {"../share/quorvan/", "../include/quorvan/"}) {
    const std::string given = folder + name;
    // Joined without a separator, so programDirectory must end in a slash.
    places.push_back({given, resolvedPath(programDirectory + given)});
  }
  return places;
}

const DataPlace* firstExisting(const std::vector<DataPlace>& places) {
  for (const DataPlace& place : places) {
    struct stat info {};
    // Points into places, which must outlive the result.
    if (::stat(place.resolved.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return &place;
  }
  return nullptr;
}

std::string resolvedPath(const std::string& path) {
  // Works on the text alone: symbolic links are not followed.
  return std::filesystem::path(path).lexically_normal().string();
}

}  // namespace quorvan
