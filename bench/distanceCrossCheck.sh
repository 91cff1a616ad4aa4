#!/usr/bin/env bash
# Compares WER and GTM of this checkout with those of an earlier revision: the edit
# distance to every reference and GTM's matching size and runs (exponents 1, 2, 3) of
# every segment of the corpora and of the generated segments of bench/distanceTrace.cpp
# must be the same.
# Usage: bench/distanceCrossCheck.sh REVISION [corpora-dir]   (default: ../shared/corpora)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
revision=${1:?usage: bench/distanceCrossCheck.sh REVISION [corpora-dir]}
corpora=${2:-$root/../shared/corpora}
source "$root/bench/traceRevisions.sh"
traceRevisions distanceTrace "$revision" "$corpora"

status=0
segments=0
for name in "${traceNames[@]}"; do
  segments=$((segments + $(grep -c '^segment' "$work/new/$name.trace" || true)))
  if ! cmp -s "$work/old/$name.trace" "$work/new/$name.trace"; then
    echo "DIFFERS: $name"
    diff "$work/old/$name.trace" "$work/new/$name.trace" | head -20
    status=1
  fi
done
echo "${#traceNames[@]} traces, $segments segments: $([ $status = 0 ] && echo identical || echo DIFFERENT)"
exit $status
