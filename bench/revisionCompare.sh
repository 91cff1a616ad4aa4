#!/usr/bin/env bash
# Compares what two revisions of the program write for every command line of
# bench/compareCommands.txt: standard output, standard error, exit status and every file a
# command leaves in its folder (reports, bootstrapCount). The clock is frozen with faketime,
# so report dates and clock-seeded samples agree between the two.
# Usage: bench/revisionCompare.sh REV_A [REV_B]   (default REV_B: the work tree as it is)
# With KEEP=1 the outputs stay in the folder named on standard error.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
revA=${1:?usage: bench/revisionCompare.sh REV_A [REV_B]}
revB=${2:-}
commands=$root/bench/compareCommands.txt
corpora=$root/../shared/corpora
frozen="2026-01-01 12:00:00"
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] && echo "outputs kept in $work" >&2 || rm -rf "$work"' EXIT

if ! command -v faketime >/dev/null; then
  sudo=$([ "$(id -u)" -eq 0 ] || echo sudo)
  $sudo apt-get install -y faketime >/dev/null || { $sudo apt-get update && $sudo apt-get install -y faketime; }
fi

# Unpacks a revision (or takes the work tree) and builds the program in $work/SIDE.
build() {
  local side=$1 revision=$2 source
  if [ -n "$revision" ]; then
    source=$work/$side/src
    mkdir -p "$source"
    git -C "$root" archive "$revision" | tar -x -C "$source"
  else
    source=$root
  fi
  echo "$source" >"$work/$side/source"
  cmake -S "$source" -B "$work/$side/build" -DCMAKE_BUILD_TYPE=Release -DQUORVAN_TESTS=OFF \
    -DQUORVAN_PYTHON=OFF >/dev/null
  cmake --build "$work/$side/build" -j "$(nproc)" --target quorvan >/dev/null
}

# Runs one command in a folder of its own with copies of the fixtures; the source tree's
# path and the build folder's, which a message may name, are replaced by <tree> and <build>,
# and the side's folder (where the program looks for files beside its build) by <side>, so
# that the two sides compare.
runCommand() {
  local side=$1 name=$2
  shift 2
  local out=$work/$side/runs/$name input=/dev/null status=0 word args=()
  mkdir -p "$out/cwd"
  cp -R "$root/example" "$out/cwd/example"
  cp -R "$root/tests/input/fixtures" "$out/cwd/ldr"
  cp -R "$root/tests/cli/golden/inputs" "$out/cwd/inputs"
  [ -d "$corpora" ] && ln -s "$corpora" "$out/cwd/corpora"
  for word in "$@"; do
    if [[ $word == \<* ]]; then input=$out/cwd/${word#<}; else args+=("$word"); fi
  done
  (cd "$out/cwd" && faketime -f "$frozen" "$work/$side/build/quorvan" "${args[@]}" \
    <"$input" >"$out/stdout" 2>"$out/stderr") || status=$?
  echo "$status" >"$out/status"
  local source
  source=$(cat "$work/$side/source")
  sed -i "s|$source|<tree>|g; s|$work/$side/build|<build>|g; s|$work/$side|<side>|g" \
    "$out/stdout" "$out/stderr"
}

mkdir -p "$work/a" "$work/b"
build a "$revA" &
build b "$revB" &
wait %1 && wait %2

names=()
while read -r name rest; do
  [[ -z $name || $name == \#* ]] && continue
  read -r -a words <<<"$rest"
  names+=("$name")
  for side in a b; do
    while (($(jobs -rp | wc -l) >= $(nproc))); do wait -n; done
    runCommand "$side" "$name" ${words[@]+"${words[@]}"} &
  done
done <"$commands"
wait

echo "a: $revA, b: ${revB:-the work tree}"
differ=0
for name in "${names[@]}"; do
  if ! diff -r --no-dereference "$work/a/runs/$name" "$work/b/runs/$name" >/dev/null; then
    what=$(diff -rq --no-dereference "$work/a/runs/$name" "$work/b/runs/$name" |
      sed -E -e "s|^Files $work/a/runs/$name/([^ ]*) and .*|\1|" \
        -e "s|^Only in $work/([ab])/runs/$name/?([^:]*): (.*)|\2/\3 (only in \1)|" |
      tr '\n' ' ' || true)
    echo "DIFFERS: $name: $what"
    differ=$((differ + 1))
  fi
done
[ -d "$corpora" ] || echo "no corpora at $corpora: their commands fail alike on both sides" >&2
echo "${#names[@]} commands, $differ differ"
[ "$differ" = 0 ]
