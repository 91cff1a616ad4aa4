#pragma once

#include <optional>

#include "run/runSettings.h"
#include "util/diagnostics.h"

namespace quorvan {

// Where a run's segments come from: the files the settings name (the command line), or
// text handed over by a caller, which has no files to check.
enum class InputSource { FILES, TEXT };

// Why the settings cannot run, and whether the command line follows the refusal with its
// short help (it does for every refusal but the one of the report file).
struct SettingsRefusal {
  Refusal refusal;
  bool showsUsage = true;
};

// The first refusal of the settings, in the order the command line has always checked them,
// or nothing when they can run.
std::optional<SettingsRefusal> validateSettings(const RunSettings& settings, InputSource source);

}  // namespace quorvan
