#pragma once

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

}  // namespace quorvan
