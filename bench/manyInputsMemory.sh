#!/usr/bin/env bash
# Peak memory and time of corpora of many small translations, beside three times the input
# and the run over the same lines in one file per side:
#  - -d over 20,000 one-line files per side (a line of 20 words, about 110 bytes);
#  - SGML of 100,000 documents of two 10-word segments per side, with --join-docs, and one
#    document of 200,000 such segments per side without it (100,000 documents of one sysid
#    without --join-docs are 100,000 systems scored against 100,000 references).
# Each case on one thread and on all of them; a tiny run gives the baseline of the program.
# Usage: bench/manyInputsMemory.sh [runs per case, the best time is shown]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-3}
source "$root/bench/releaseBuild.sh"

python3 - "$work" <<'PY'
import os, random, sys
os.chdir(sys.argv[1])
r = random.Random(1)
vocabulary = ["w%d" % i for i in range(5000)]
def words(n):
    return " ".join(r.choice(vocabulary) for _ in range(n))
os.mkdir("d")
os.mkdir("dr")
with open("joined.h", "w") as h, open("joined.r", "w") as ref:
    for i in range(20000):
        for directory, joined in (("d", h), ("dr", ref)):
            line = words(20) + "\n"
            with open("%s/f%05d" % (directory, i), "w") as f:
                f.write(line)
            joined.write(line)
for name, tag, extra in (("s.h", "tstset", ""), ("s.r", "refset", ' refid="r"')):
    segments = [words(10) for _ in range(200000)]
    head = '<%s setid="s" srclang="en" trglang="de"%s>\n' % (tag, extra)
    with open(name, "w") as many, open("one" + name[1:], "w") as one:
        many.write(head)
        one.write(head + '<doc docid="d0" sysid="x">\n')
        for d in range(100000):
            many.write('<doc docid="d%d" sysid="x">\n' % d)
            for s in (0, 1):
                segment = '<seg id="%d">%s</seg>\n' % (s + 1, segments[2 * d + s])
                many.write(segment)
                one.write(segment)
            many.write("</doc>\n")
        many.write("</%s>\n" % tag)
        one.write("</doc>\n</%s>\n" % tag)
PY
cd "$work"
echo x >tiny
printf '%-44s %10s %8s %10s\n' case "peak KB" seconds "3x input"
# label, bytes of input, then the arguments.
measure() {
  local label=$1 input=$2
  shift 2
  local peak=0 best=
  for ((k = 0; k < runs; k++)); do
    /usr/bin/time -f '%M %e' -o usage "$bin" "$@" >/dev/null 2>&1
    read -r kb seconds <usage
    ((kb > peak)) && peak=$kb
    if [[ -z $best ]] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then
      best=$seconds
    fi
  done
  printf '%-44s %10d %8s %10d\n' "$label" "$peak" "$best" $((3 * input / 1024))
}
bytes() { du -cb --apparent-size "$@" | tail -1 | cut -f1; }
plain=$(bytes joined.h joined.r)
sgml=$(bytes s.h s.r)
one=$(bytes one.h one.r)
measure "tiny (baseline)" 4 -c tiny -r tiny --chrf
for threads in 1 "$(nproc)"; do
  for metrics in "--chrf" "-b --chrf"; do
    # shellcheck disable=SC2086
    measure "-d $metrics, $threads threads" "$plain" -d -c d -r dr $metrics --threads "$threads"
    # shellcheck disable=SC2086
    measure "one file $metrics, $threads threads" "$plain" -c joined.h -r joined.r $metrics \
      --threads "$threads"
  done
  for reader in -M -MT; do
    measure "$reader --join-docs -b --chrf, $threads threads" "$sgml" $reader -c s.h -r s.r \
      --join-docs -b --chrf --threads "$threads"
    measure "$reader one document -b --chrf, $threads threads" "$one" $reader -c one.h -r one.r \
      -b --chrf --threads "$threads"
  done
done
