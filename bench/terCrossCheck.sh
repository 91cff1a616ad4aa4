#!/usr/bin/env bash
# Compares the TER search of this checkout with that of an earlier revision: the block
# moves, edits, path letters and results of every segment of the corpora and of the
# generated segments of bench/terTrace.cpp must be the same.
# Usage: bench/terCrossCheck.sh REVISION [corpora-dir]   (default: ../shared/corpora)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
revision=${1:?usage: bench/terCrossCheck.sh REVISION [corpora-dir]}
corpora=${2:-$root/../shared/corpora}
source "$root/bench/corpusFiles.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Builds the core library of a source tree and the tracer against it.
buildTracer() {
  local source=$1 out=$2
  cmake -S "$source" -B "$out/build" -DCMAKE_BUILD_TYPE=Release -DQUORVAN_TESTS=OFF >/dev/null
  cmake --build "$out/build" -j "$(nproc)" --target quorvan_core >/dev/null
  g++ -std=c++20 -O2 -I "$source/src" "$root/bench/terTrace.cpp" "$out/build/libquorvan_core.a" \
    -lpthread -o "$out/terTrace"
}

mkdir -p "$work/old/src" "$work/new"
git -C "$root" archive "$revision" | tar -x -C "$work/old/src"
buildTracer "$work/old/src" "$work/old" &
buildTracer "$root" "$work/new" &
wait %1 && wait %2

# One job per line: a name, then the tracer's arguments.
jobs=("generated --generated")
if [ -d "$corpora" ]; then
  for dir in "$corpora"/*/; do
    corpus=$(basename "$dir")
    corpusFiles "${dir%/}"
    for cand in "${cands[@]}"; do
      jobs+=("$corpus-$(basename "$cand") $cand ${refs[*]}")
    done
  done
else
  echo "no corpora at $corpora: generated segments only" >&2
fi

for job in "${jobs[@]}"; do
  read -r -a words <<<"$job"
  for side in old new; do
    echo "$work/$side/terTrace ${words[*]:1} > $work/$side/${words[0]}.trace"
  done
done | xargs -P "$(nproc)" -I{} sh -c {}

status=0
segments=0
for job in "${jobs[@]}"; do
  name=${job%% *}
  count=$(grep -c '^segment' "$work/new/$name.trace" || true)
  segments=$((segments + count))
  if ! cmp -s "$work/old/$name.trace" "$work/new/$name.trace"; then
    echo "DIFFERS: $name"
    diff "$work/old/$name.trace" "$work/new/$name.trace" | head -20
    status=1
  fi
done
echo "${#jobs[@]} traces, $segments segments: $([ $status = 0 ] && echo identical || echo DIFFERENT)"
exit $status
