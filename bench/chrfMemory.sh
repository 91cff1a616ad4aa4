#!/usr/bin/env bash
# chrF on long lines: peak memory and time of one line of 1 MB of random words against another
# (--chrf, --chrf++, --chrf 100) and of 15 such lines on every thread, beside --chrf 1 (which
# keeps almost no n-grams) and three times the input; then one line of 1 MB and one of 4 MB on
# one thread, whose difference is what the 3 MB more cost (the rest is a fixed amount per
# thread: the tables of one pass over a long segment).
# Usage: bench/chrfMemory.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/releaseBuild.sh"

python3 - "$work" <<'PY'
import random, sys
r = random.Random(1)
def line():
    words, size = [], 0
    while size < 1000000:
        w = "".join(r.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(r.randint(1, 10)))
        words.append(w)
        size += len(w) + 1
    return " ".join(words)[:999999]
for name, lines in (("h1", 1), ("r1", 1), ("h15", 15), ("r15", 15), ("h4", 4), ("r4", 4)):
    with open(f"{sys.argv[1]}/{name}", "w") as f:
        f.write("\n".join(line() for _ in range(lines)) + "\n")
for name in ("h4", "r4"):
    with open(f"{sys.argv[1]}/{name}") as f:
        text = f.read().replace("\n", " ").rstrip() + "\n"
    with open(f"{sys.argv[1]}/{name}", "w") as f:
        f.write(text)
PY
cd "$work"
printf '%-26s %10s %8s %10s\n' case "peak KB" seconds "3x input"
measure() {
  local label=$1 cand=$2 ref=$3
  shift 3
  local input=$(($(stat -c %s "$cand") + $(stat -c %s "$ref")))
  /usr/bin/time -f '%M %e' -o usage "$bin" -c "$cand" -r "$ref" "$@" >/dev/null
  read -r peak seconds <usage
  printf '%-26s %10s %8s %10s\n' "$label" "$peak" "$seconds" "$((3 * input / 1024))"
}
measure "1 MB line --chrf 1" h1 r1 --chrf 1
measure "1 MB line --chrf" h1 r1 --chrf
measure "1 MB line --chrf++" h1 r1 --chrf++
measure "1 MB line --chrf 100" h1 r1 --chrf 100
measure "15 lines --chrf 1" h15 r15 --chrf 1
measure "15 lines --chrf" h15 r15 --chrf
measure "15 lines --chrf++" h15 r15 --chrf++
for order in "--chrf" "--chrf++"; do
  measure "1 MB line $order, 1 thread" h1 r1 $order --threads 1
  measure "4 MB line $order, 1 thread" h4 r4 $order --threads 1
done
