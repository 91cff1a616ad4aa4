#pragma once

namespace quorvan {

// The program's version, X.Y.Z, as the build names it.
const char* quorvanVersion();

}  // namespace quorvan
