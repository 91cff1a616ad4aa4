#pragma once

#include <string>
#include <string_view>

namespace quorvan {

// Whether a report can go to path, checked before any work: "" when it can, else the
// system's reason (the folder does not exist, is not writable, the path is a folder).
std::string outputPathProblem(const std::string& path);

// Writes text to path in full or not at all. A regular file, new or old, named directly or
// through a link, is replaced only once the whole text is in a fresh file beside it, so a
// full disk leaves the previous report as it was; the fresh file is created without
// following links and keeps the old file's permissions. A device or a pipe is written in
// place, and so is a file one may write in a folder one may not. "" on success, else the
// system's reason.
std::string writeWholeFile(const std::string& path, std::string_view text);

}  // namespace quorvan
