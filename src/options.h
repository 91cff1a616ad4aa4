#pragma once

#include <span>

#include "runSettings.h"

// What an option does to the scan.
enum class ScanStep { CONTINUE, REFUSED, HELP };

// How an option takes its value: none; the next argument unless it begins with "-";
// every following argument up to one that begins with "-"; or the next argument,
// whatever it is.
enum class ValueKind { NONE, OPTIONAL, LIST, REQUIRED };

// One row of the option table: an option's forms, how it takes its value, and what it
// does with the value (none, one, or a list; empty when an optional or required value
// is missing).
struct Option {
  const char* shortForm;
  const char* longForm;
  ValueKind kind;
  ScanStep (*apply)(RunSettings& settings, std::span<const char* const> values);
};

std::span<const Option> optionTable();

// The option matching arg exactly and in full, or null.
const Option* findOption(const char* arg);
