#!/usr/bin/env bash
# Writes the stored outputs of the golden test (tests/cli/golden/*.txt) anew from the
# program as built now, for when an output is meant to change; review them with git diff.
# Usage: bench/updateGolden.sh [build-dir]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cmake -S "$root" -B "$build" -DQUORVAN_TESTS=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target quorvan_tests >/dev/null
rm -f "$root"/tests/cli/golden/*.txt
QUORVAN_UPDATE_GOLDEN=1 "$build/quorvan_tests" --gtest_filter='Commands/Golden.*' --gtest_brief=1
git -C "$root" status --short -- tests/cli/golden
