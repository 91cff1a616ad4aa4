#!/usr/bin/env bash
# Every output of the n-gram, character and paired-test runs over every shared corpus, from
# the work tree's build and from a build of another revision: they must be byte for byte
# the same. Usage: bench/compareRevisions.sh [revision] [corpora-dir]
#   (default: main, ../shared/corpora beside the checkout)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
revision=${1:-main}
corpora=${2:-$root/../shared/corpora}
if [ ! -d "$corpora" ]; then
  echo "no corpora at $corpora" >&2
  exit 1
fi
source "$root/bench/corpusFiles.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

build() {
  cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DQUORVAN_TESTS=OFF -DQUORVAN_PYTHON=OFF \
    >/dev/null
  cmake --build "$2" -j "$(nproc)" --target quorvan >/dev/null
}
mkdir "$work/old"
git -C "$root" archive "$revision" | tar -x -C "$work/old"
build "$work/old" "$work/old/build"
build "$root" "$root/build-bench"
old=$work/old/build/quorvan
new=$root/build-bench/quorvan

selections=(
  "-b -n"
  "-b -n -p -f --details"
  "-b 1,3 -n 2-7"
  "--chrf"
  "--chrf++"
  "--chrf 4,3,1"
  "-b -n --chrf -conf 200 --seed 3"
  "-b -n --chrf --paired-bs 300 --paired-ar 500"
  "-b -p --paired-bs 1000 --paired-ar 2000 --seed 9"
)
# The header's date and duration change from run to run.
steady() {
  sed -E -e '/^MT evaluation run on /d' -e '/^Computation finished in /d' \
    -e '/^ *"(date|seconds)": /d' "$1"
}
differ=0
for dir in "$corpora"/*/; do
  corpus=$(basename "$dir")
  corpusFiles "${dir%/}"
  for selection in "${selections[@]}"; do
    read -r -a options <<<"$selection"
    if [[ $selection == *--paired* ]] && [ ${#cands[@]} -lt 2 ]; then continue; fi
    for format in text json tsv; do
      for threads in 1 4; do
        run=(-c "${cands[@]}" -r "${refs[@]}" "${options[@]}" -v --format "$format" --threads
          "$threads")
        status=0
        "$old" "${run[@]}" >"$work/old.out" 2>"$work/old.err" || status=$?
        echo "$status" >>"$work/old.err"
        status=0
        "$new" "${run[@]}" >"$work/new.out" 2>"$work/new.err" || status=$?
        echo "$status" >>"$work/new.err"
        if ! cmp -s <(steady "$work/old.out") <(steady "$work/new.out") ||
          ! cmp -s "$work/old.err" "$work/new.err"; then
          echo "differs: $corpus $selection --format $format --threads $threads"
          differ=1
        fi
      done
    done
  done
done
[ "$differ" = 0 ] && echo "every output the same as $revision's"
exit "$differ"
