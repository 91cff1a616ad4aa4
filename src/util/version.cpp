#include "util/version.h"

const char* quorvanVersion() { return QUORVAN_VERSION; }
