#include "util/outputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "util/signalCleanup.h"
#include "util/support.h"

namespace quorvan {

namespace {

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The regular file a link leads to, or the path itself.
std::string resolved(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  std::unique_ptr<char, decltype(&std::free)> target(::realpath(path.c_str(), nullptr), std::free);
  return target ? std::string(target.get()) : path;
}

bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    text.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// A device, a pipe or a dangling link: written where it is, as it always was.
std::string writeInPlace(const std::string& path, std::string_view text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return describeError(errno);
  bool written = writeAll(fd, text);
  int error = written ? 0 : errno;
  if (::close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  return written ? std::string() : describeError(error);
}

// A fresh file beside target that no one else can have made: O_EXCL, no link followed;
// the umask applies to its permissions as to any new file.
int createBeside(const std::string& target, std::string& name) {
  const std::string folder = folderOf(target);
  const std::string base = target.substr(target.rfind('/') + 1);
  const auto seed =
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    name = folder + "/." + base + "." + std::to_string(::getpid()) + "-" +
           std::to_string((seed + attempt * 7919) % 1000000007);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

std::string outputPathProblem(const std::string& path) {
  struct stat info {};
  const bool existing = ::stat(path.c_str(), &info) == 0;
  if (existing && S_ISDIR(info.st_mode)) return describeError(EISDIR);
  if (existing && !S_ISREG(info.st_mode)) {
    return ::access(path.c_str(), W_OK) == 0 ? "" : describeError(errno);
  }
  const std::string folder = folderOf(resolved(path));
  if (::stat(folder.c_str(), &info) != 0) return describeError(errno);
  if (!S_ISDIR(info.st_mode)) return describeError(ENOTDIR);
  if (::access(folder.c_str(), W_OK | X_OK) == 0) return "";
  const int folderError = errno;
  // A file one may write in a folder one may not: it is written in place, as it always was.
  return existing && ::access(path.c_str(), W_OK) == 0 ? "" : describeError(folderError);
}

std::string writeWholeFile(const std::string& path, std::string_view text) {
  const std::string target = resolved(path);
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) return describeError(EISDIR);
  if (exists && !S_ISREG(old.st_mode)) return writeInPlace(target, text);
  struct stat link {};
  if (!exists && ::lstat(target.c_str(), &link) == 0) return writeInPlace(target, text);

  std::string fresh;
  int fd = -1;
  int error = 0;
  CleanupEntry* cleanup = nullptr;
  {
    // A signal while the fresh file is written removes it.
    const TerminationHeld held;
    fd = createBeside(target, fresh);
    error = errno;
    if (fd >= 0) cleanup = removeOnSignal(fresh);
  }
  if (fd < 0 && exists && (error == EACCES || error == EPERM || error == EROFS)) {
    return writeInPlace(target, text);
  }
  if (fd < 0) return describeError(error);
  bool written = writeAll(fd, text) && (!exists || ::fchmod(fd, old.st_mode & 07777) == 0);
  if (!written) error = errno;
  if (::close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  const TerminationHeld held;
  if (written && ::rename(fresh.c_str(), target.c_str()) != 0) {
    written = false;
    error = errno;
  }
  if (!written) ::unlink(fresh.c_str());
  releaseCleanup(cleanup);
  return written ? std::string() : describeError(error);
}

}  // namespace quorvan
