#!/usr/bin/env bash
# Threads under an address-space limit, as batch systems set one: 16 systems of 3,000
# random 20-word lines with BLEU, TER and chrF need about 60 MB, and must succeed under
# `ulimit -v 1000000` on every thread count up to 64, each count several times.
# Usage: bench/threadsUnderLimit.sh [runs per thread count]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
source "$root/bench/releaseBuild.sh"

awk -v dir="$work" 'BEGIN {
  srand(1)
  for (f = 0; f <= 16; f++) {
    for (i = 0; i < 3000; i++) {
      line = ""
      for (k = 0; k < 20; k++) line = line (k ? " " : "") "w" int(rand() * 5000)
      print line > (dir "/f" f)
    }
  }
}'
cd "$work"
systems=(f{1..16})
failed=0
for threads in 1 2 4 8 16 32 64; do
  ok=0
  for ((k = 0; k < runs; k++)); do
    if (ulimit -v 1000000 && "$bin" -c "${systems[@]}" -r f0 -b -t --chrf \
      --threads "$threads" >/dev/null 2>err); then
      ok=$((ok + 1))
    fi
  done
  peak=$( (ulimit -v 1000000 && /usr/bin/time -f %M "$bin" -c "${systems[@]}" -r f0 -b -t \
    --chrf --threads "$threads" 2>&1 >/dev/null) | tail -1)
  echo "threads $threads: $ok of $runs runs succeeded, peak RSS ${peak} KB"
  ((ok == runs)) || failed=1
done
exit $failed
