#!/usr/bin/env bash
# Builds bench/stringScores against this checkout and runs bench/stringMetricsCheck.py with it:
# the string metrics against a computation from their definitions, on the corpora and on
# generated hard cases.
# Usage: bench/stringMetricsCheck.sh [corpora-dir [METRIC...]]   (default: ../shared/corpora)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
corpora=${1:-$root/../shared/corpora}
shift $(($# > 0 ? 1 : 0))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -S "$root" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DQUORVAN_TESTS=OFF \
  -DQUORVAN_PYTHON=OFF >/dev/null
cmake --build "$work/build" -j "$(nproc)" --target quorvan_core >/dev/null
stemmer=()
if grep -q "STEMMER_LIBRARY:FILEPATH=/" "$work/build/CMakeCache.txt"; then stemmer=(-lstemmer); fi
g++ -std=c++20 -O2 -I "$root/src" "$root/bench/stringScores.cpp" "$work/build/libquorvan_core.a" \
  -licuuc "${stemmer[@]}" -lpthread -o "$work/stringScores"
/usr/bin/python3 "$root/bench/stringMetricsCheck.py" "$work/stringScores" "$corpora" "$@"
