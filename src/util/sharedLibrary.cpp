/*
 * Opens a library with its undefined symbols resolved at once; if that fails, each lookup gives
 * null.
 */
#include "util/sharedLibrary.h"

#include <dlfcn.h>

namespace quorvan {

SharedLibrary::SharedLibrary(const char* soname)
    : handle(::dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {}

void* SharedLibrary::address(const char* name) const {
  return handle == nullptr ? nullptr : ::dlsym(handle, name);
}

}  // namespace quorvan
