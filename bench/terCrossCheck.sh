#!/usr/bin/env bash
# Compares the TER search of this checkout with that of an earlier revision: the block
# moves, edits, path letters and results of every segment of the corpora and of the
# generated segments of bench/terTrace.cpp must be the same, except in segments whose
# search this checkout's work budget cut.
# Usage: bench/terCrossCheck.sh REVISION [corpora-dir]   (default: ../shared/corpora)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
revision=${1:?usage: bench/terCrossCheck.sh REVISION [corpora-dir]}
corpora=${2:-$root/../shared/corpora}
source "$root/bench/traceRevisions.sh"
traceRevisions terTrace "$revision" "$corpora"

# Segment by segment: a segment that the new build's budget cut may differ; any other
# difference fails.
compareTraces() {
  python3 - "$1" "$2" <<'PY'
import sys
def segments(path):
    blocks, current = {}, None
    for line in open(path):
        if line.startswith("segment "):
            words = line.split()
            current = int(words[1])
            blocks[current] = [line.replace(" cut", "", 1), "cut" in words[2:]]
        else:
            blocks[current][0] += line
    return blocks
old, new = segments(sys.argv[1]), segments(sys.argv[2])
cut = sum(1 for k in new if new[k][1])
differing = [k for k in new if k not in old or old[k][0] != new[k][0]]
unexplained = [k for k in differing if not new[k][1]] + [k for k in old if k not in new]
print(len(new), cut, len(differing), " ".join(map(str, unexplained[:10])))
PY
}

status=0
segments=0
cutSegments=0
cutDiffering=0
for name in "${traceNames[@]}"; do
  read -r count cut differing unexplained < <(compareTraces "$work/old/$name.trace" "$work/new/$name.trace")
  segments=$((segments + count))
  cutSegments=$((cutSegments + cut))
  if [ -n "$unexplained" ]; then
    echo "DIFFERS: $name, segments $unexplained"
    diff "$work/old/$name.trace" "$work/new/$name.trace" | head -20
    status=1
  else
    cutDiffering=$((cutDiffering + differing))
  fi
done
echo "${#traceNames[@]} traces, $segments segments ($cutSegments cut by the budget, $cutDiffering of" \
  "them different): $([ $status = 0 ] && echo identical elsewhere || echo DIFFERENT)"
exit $status
