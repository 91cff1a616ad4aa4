#pragma once

// The program's version, X.Y.Z, as the build names it.
const char* quorvanVersion();
