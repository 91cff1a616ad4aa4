#!/usr/bin/env bash
# Bootstrap memory: -conf 1000 over 200,000 generated segments must stay under 300 MB,
# because every sample is scored from the stored per-segment statistics, one sample at a
# time. Usage: bench/bootstrapMemory.sh [segments] [samples]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
segments=${1:-200000}
samples=${2:-1000}
limitMB=300
source "$root/bench/releaseBuild.sh"

# Segments of 5 to 34 words over a 5,000-word vocabulary; the reference differs from the
# candidate in about one word in four.
awk -v n="$segments" -v cand="$work/cand.txt" -v ref="$work/ref.txt" 'BEGIN {
  srand(7)
  for (i = 0; i < n; i++) {
    c = ""; r = ""
    len = 5 + int(rand() * 30)
    for (k = 0; k < len; k++) {
      w = "w" int(rand() * 5000)
      c = c (k ? " " : "") w
      r = r (k ? " " : "") (rand() < 0.25 ? "v" int(rand() * 5000) : w)
    }
    print c > cand; print r > ref
  }
}'

# Each selection without samples and with them: the samples must not add memory. (NIST is
# left out: its weight table alone grows past the bound on this many distinct n-grams.)
run() {
  /usr/bin/time -f '%e %M' -o "$work/time" "$bin" -c "$work/cand.txt" -r "$work/ref.txt" "$@" \
    >/dev/null
  read -r seconds peakKB <"$work/time"
  echo "$seconds $((peakKB / 1024))"
}
printf '%-16s %12s %12s %14s %14s\n' metrics "s, -conf 0" "MB, -conf 0" "s, -conf $samples" \
  "MB, -conf $samples"
for options in "-b -p -f -w" "-b" "-w" "-g"; do
  read -r -a args <<<"$options"
  read -r plainSeconds plainMB < <(run "${args[@]}" -conf 0)
  read -r seconds peakMB < <(run "${args[@]}" -conf "$samples" -cl 0.95)
  printf '%-16s %12s %12s %14s %14s\n' "$options" "$plainSeconds" "$plainMB" "$seconds" "$peakMB"
  if [ "$peakMB" -ge "$limitMB" ]; then
    echo "peak memory of $peakMB MB with $samples samples is not under $limitMB MB" >&2
    exit 1
  fi
done
