#!/usr/bin/env bash
# Time and peak memory of the distance metrics on hostile segments, against their
# targets: TER on two unrelated 40,000-word lines (under 500 MB), TER on 3,000 random
# words of {x, y, z} against another such line (under 5 s), WER and GTM on 300,000
# identical words (under 2 s each), and TER over the 16 wmt17 systems on one thread
# (with a REVISION, also that revision's time and the speed-up; at least 1.25x).
# Timings are the best of three runs, as other work on the machine adds noise.
# Usage: bench/hostile.sh [REVISION] [corpora-dir]   (default: ../shared/corpora)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
revision=${1:-}
corpora=${2:-$root/../shared/corpora}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

build() {
  local source=$1 out=$2
  cmake -S "$source" -B "$out" -DCMAKE_BUILD_TYPE=Release -DQUORVAN_TESTS=OFF >/dev/null
  cmake --build "$out" -j "$(nproc)" --target quorvan >/dev/null
}
build "$root" "$root/build-bench"
bin=$root/build-bench/quorvan
if [ -n "$revision" ]; then
  mkdir -p "$work/old"
  git -C "$root" archive "$revision" | tar -x -C "$work/old"
  build "$work/old" "$work/old/build"
fi

python3 - "$work" <<'PY'
import random, sys
work = sys.argv[1]
def write(name, words):
    with open(f"{work}/{name}", "w") as out:
        out.write(" ".join(words) + "\n")
r = random.Random(2)
for name in ("unrelated.h", "unrelated.r"):
    write(name, ["w%d" % r.randrange(50000) for _ in range(40000)])
r = random.Random(3)
for name in ("xyz.h", "xyz.r"):
    write(name, [r.choice("xyz") for _ in range(3000)])
r = random.Random(4)
write("same", ["w%d" % r.randrange(50000) for _ in range(300000)])
PY

# The best seconds and the largest peak MB of RUNS runs (default 3) of the arguments.
measure() {
  local best="" peak=0 k seconds kilobytes
  for ((k = 0; k < ${RUNS:-3}; ++k)); do
    /usr/bin/time -o "$work/time" -f "%e %M" "$@" >/dev/null 2>&1
    read -r seconds kilobytes <"$work/time"
    if [ -z "$best" ] || awk "BEGIN { exit !($seconds < $best) }"; then best=$seconds; fi
    peak=$((kilobytes > peak ? kilobytes : peak))
  done
  echo "$best $((peak / 1024))"
}

row() {
  local label=$1 target=$2
  shift 2
  read -r seconds megabytes < <(measure "$@")
  printf '%-44s %8s s %7s MB   target: %s\n' "$label" "$seconds" "$megabytes" "$target"
}

cd "$work"
# Its peak memory is what counts, and one run takes half a minute.
RUNS=1 row "TER, unrelated 40,000-word lines" "under 500 MB" "$bin" -c unrelated.h -r unrelated.r -t
row "TER, 3,000 words of {x, y, z}" "under 5 s" "$bin" -c xyz.h -r xyz.r -t
row "WER, 300,000 identical words" "under 2 s" "$bin" -c same -r same -w
row "GTM, 300,000 identical words" "under 2 s" "$bin" -c same -r same -g
wmt=$corpora/wmt17-en-de
if [ -d "$wmt" ]; then
  ter=(-c "$wmt"/systems/* -r "$wmt"/ref.* --threads 1 -t)
  read -r now _ < <(measure "$bin" "${ter[@]}")
  if [ -n "$revision" ]; then
    read -r before _ < <(measure "$work/old/build/quorvan" "${ter[@]}")
    printf '%-44s %8s s (%s: %s s, %sx)   target: 1.25x\n' "TER, 16 wmt17 systems, one thread" \
      "$now" "$revision" "$before" "$(awk "BEGIN { printf \"%.2f\", $before / $now }")"
  else
    printf '%-44s %8s s\n' "TER, 16 wmt17 systems, one thread" "$now"
  fi
fi
