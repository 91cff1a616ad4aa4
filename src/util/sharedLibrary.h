#pragma once

#include <optional>

namespace quorvan {

// An optional library that only a few features use, opened by its soname when one of them is
// first asked for rather than by the loader at every start. It stays open for the process.
class SharedLibrary {
 public:
  explicit SharedLibrary(const char* soname);
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  bool loaded() const { return handle != nullptr; }
  // Points function at the library's symbol name; false when the library or the symbol is
  // missing.
  template <class Function>
  bool bind(Function& function, const char* name) const {
    function = reinterpret_cast<Function>(address(name));
    return function != nullptr;
  }

 private:
  void* address(const char* name) const;

  void* handle;
};

// The functions of the library soname, bound once for the process by bindAll(library,
// functions); null when the library or one of the functions is missing.
template <class Functions, class BindAll>
const Functions* boundOnce(const char* soname, BindAll bindAll) {
  static const SharedLibrary library(soname);
  static const std::optional<Functions> bound = [&]() -> std::optional<Functions> {
    Functions functions;
    if (bindAll(library, functions)) return functions;
    return std::nullopt;
  }();
  return bound ? &*bound : nullptr;
}

}  // namespace quorvan
