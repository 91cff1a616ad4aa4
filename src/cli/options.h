#pragma once

#include <ostream>
#include <span>
#include <string>

#include "run/runSettings.h"

namespace quorvan {

// What an option does to the scan: go on, refuse the command line, or end it after
// printing help (status 1, as "-h" always has) or information (status 0).
enum class ScanStep { CONTINUE, REFUSED, HELP, INFORMED };

// How an option takes its value: none; the next argument unless it begins with "-";
// the same, where "-" alone (standard output) is a value too; every following argument up
// to one that begins with "-"; the same, where "-" alone (standard input) is a value too;
// or the next argument, whatever it is.
enum class ValueKind { NONE, OPTIONAL, OPTIONAL_FILE, LIST, FILE_LIST, REQUIRED };

// One row of the option table: an option's forms, how it takes its value, and what it
// does with the value (none, one, or a list; empty when an optional or required value
// is missing). Its refusals and warnings go to messages, which the command line sets to
// the standard error stream.
struct Option {
  const char* shortForm;
  const char* longForm;
  ValueKind kind;
  ScanStep (*apply)(RunSettings& settings, std::span<const char* const> values,
                    std::ostream& messages);
  // For the options beyond the classic help text: the value's name ("" for none) and
  // what the option does, as "--help" lists them after that text.
  const char* valueHelp = nullptr;
  const char* help = nullptr;
  // A metric's row: its option adds the metric, and apply is null.
  const MetricRow* metric = nullptr;

  ScanStep applyTo(RunSettings& settings, std::span<const char* const> values,
                   std::ostream& messages) const;
};

std::span<const Option> optionTable();

// The option matching arg exactly and in full, or null.
const Option* findOption(const char* arg);
// The values an option takes when they are a fixed list ("text, json, tsv"); empty when
// its value is free.
std::string validValues(const Option& option);
// The form of an option that a mistyped argument most likely meant; empty when none is
// within two edits.
std::string nearestOption(const char* arg);

// The classic help text, then every option that has a help line.
void printLongHelp();

}  // namespace quorvan
