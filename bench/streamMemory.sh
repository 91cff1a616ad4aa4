#!/usr/bin/env bash
# Memory of plain text scored as it is read: 25 million one-word segments, 50 MB per side,
# must peak under 300 MB on every thread count, as only a window of segments is held (NIST
# reads the files three times: to mark, to count, to score); the
# same files read whole (-v keeps every segment) show what the stream saves.
# Usage: bench/streamMemory.sh [segments]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
segments=${1:-25000000}
limitMB=300
source "$root/bench/releaseBuild.sh"

python3 -c "
import random, sys
r = random.Random(1)
for name in sys.argv[2:]:
    with open(name, 'w') as f:
        f.write(''.join(r.choice('abcdefgh') + '\n' for _ in range(int(sys.argv[1]))))
" "$segments" "$work/h" "$work/r"

run() {
  /usr/bin/time -f '%e %M' -o "$work/time" "$bin" -c "$work/h" -r "$work/r" "$@" >/dev/null
  read -r seconds peakKB <"$work/time"
  echo "$seconds $((peakKB / 1024))"
}
printf '%-24s %9s %9s %8s\n' run seconds peak-MB "< $limitMB"
failed=0
for entry in "BLEU, 1 thread|-b --threads 1" "BLEU, 4 threads|-b --threads 4" \
  "BLEU, every core|-b" "B+chrF+T+W, every core|-b --chrf -t -w" \
  "BLEU+NIST, 1 thread|-b -n --threads 1" "BLEU+NIST, every core|-b -n"; do
  read -r -a options <<<"${entry#*|}"
  read -r seconds peakMB < <(run "${options[@]}")
  verdict=yes
  ((peakMB < limitMB)) || { verdict=NO; failed=1; }
  printf '%-24s %9.2f %9d %8s\n' "${entry%%|*}" "$seconds" "$peakMB" "$verdict"
done
read -r seconds peakMB < <(run -b -v)
printf '%-24s %9.2f %9d %8s\n' "BLEU read whole (-v)" "$seconds" "$peakMB" -
exit $failed
