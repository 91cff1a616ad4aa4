/*
 * Returns the version text set by the build through QUORVAN_VERSION.
 */
#include "util/version.h"

namespace quorvan {

const char* quorvanVersion() { return QUORVAN_VERSION; }

}  // namespace quorvan
