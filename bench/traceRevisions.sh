# Runs one trace tool of bench/ built against two revisions, the old one from git and
# this checkout, over the corpora and the tool's generated segments. Sourced by the
# cross-check scripts, which call traceRevisions and then compare $work/old/NAME.trace
# with $work/new/NAME.trace for every name in traceNames.
# Usage: traceRevisions TOOL REVISION CORPORA   (TOOL: bench/TOOL.cpp)
source "$(dirname "${BASH_SOURCE[0]}")/corpusFiles.sh"

# Builds the core library of a source tree and the tool against it.
buildTool() {
  local tool=$1 source=$2 out=$3
  cmake -S "$source" -B "$out/build" -DCMAKE_BUILD_TYPE=Release -DQUORVAN_TESTS=OFF >/dev/null
  cmake --build "$out/build" -j "$(nproc)" --target quorvan_core >/dev/null
  g++ -std=c++20 -O2 -I "$source/src" "$root/bench/$tool.cpp" "$out/build/libquorvan_core.a" \
    -lpthread -o "$out/$tool"
}

traceRevisions() {
  local tool=$1 revision=$2 corpora=$3
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/old/src" "$work/new"
  git -C "$root" archive "$revision" | tar -x -C "$work/old/src"
  buildTool "$tool" "$work/old/src" "$work/old" &
  buildTool "$tool" "$root" "$work/new" &
  wait %1 && wait %2

  # One job per line: a name, then the tool's arguments.
  local jobs=("generated --generated")
  if [ -d "$corpora" ]; then
    local dir corpus cand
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
  local job side words
  for job in "${jobs[@]}"; do
    read -r -a words <<<"$job"
    for side in old new; do
      echo "$work/$side/$tool ${words[*]:1} > $work/$side/${words[0]}.trace"
    done
  done | xargs -P "$(nproc)" -I{} sh -c {}
  traceNames=()
  for job in "${jobs[@]}"; do traceNames+=("${job%% *}"); done
}
