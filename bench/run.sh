#!/usr/bin/env bash
# Throughput of every metric over the shared corpora: all systems of a corpus in one run.
# Usage: bench/run.sh [corpora-dir]   (default: ../shared/corpora beside the checkout)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
corpora=${1:-$root/../shared/corpora}
if [ ! -d "$corpora" ]; then
  echo "no corpora at $corpora" >&2
  exit 1
fi
build=$root/build-bench
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORVAN_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
# An installed copy finds its synonym dictionary and the tree-layer converter.
prefix=$build/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
bin=$prefix/bin/quorvan
export LDR_ROOT=$prefix

# One metric selection per line: a label, the options, and "ldr" for metrics that read
# the corpus as a tree layer (lemmas equal to the forms). LDR-WER shows the converter's
# share of such a run.
metricSets=(
  "WER|-w"
  "WER-T|-w -T"
  "BLEU|-b"
  "NIST|-n"
  "PER|-p"
  "F-measure|-f"
  "BLEU+NIST|-b -n"
  "METEOR|-LDR SEnglishM -m|ldr"
  "LDR-WER|-LDR SEnglishM -w|ldr"
)

# A plain-text file as a morphological layer: one word per line, a blank line after each
# sentence, an empty sentence as a comment line.
toLdr() {
  awk 'BEGIN { print "#layer SEnglishM" }
       { if (NF == 0) print "# empty"; else for (i = 1; i <= NF; i++) printf "%d\t%s\t%s\t_\n", i, $i, $i
         print "" }' "$1" >"$2"
}
ldrCopies() {
  local out=$build/ldr/$1 file
  shift
  mkdir -p "$out"
  for file in "$@"; do
    [ -f "$out/$(basename "$file").ldr" ] || toLdr "$file" "$out/$(basename "$file").ldr"
    echo "$out/$(basename "$file").ldr"
  done
}

seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

printf '%-16s %-10s %9s %9s %9s %10s\n' corpus metric seconds MB/s "x wc -w" peak-MB
for dir in "$corpora"/*/; do
  corpus=$(basename "$dir")
  case $corpus in
    multiref-4) cands=("$dir"systems/*); refs=("$dir"refs/*) ;;
    single-1999) cands=("$dir"out.en); refs=("$dir"ref.en) ;;
    *) cands=("$dir"systems/*); refs=("$dir"ref.*) ;;
  esac
  bytes=$(cat "${cands[@]}" "${refs[@]}" | wc -c)
  wcTime=$(seconds wc -w "${cands[@]}" "${refs[@]}")
  for entry in "${metricSets[@]}"; do
    label=${entry%%|*}
    rest=${entry#*|}
    read -r -a options <<<"${rest%%|*}"
    if [ "$rest" != "${rest#*|}" ] && [ "${rest#*|}" = ldr ]; then
      mapfile -t runCands < <(ldrCopies "$corpus/c" "${cands[@]}")
      mapfile -t runRefs < <(ldrCopies "$corpus/r" "${refs[@]}")
    else
      runCands=("${cands[@]}")
      runRefs=("${refs[@]}")
    fi
    run=("$bin" -c "${runCands[@]}" -r "${runRefs[@]}" "${options[@]}")
    t=$(seconds "${run[@]}")
    peak=0
    if [ -x /usr/bin/time ]; then
      peak=$(/usr/bin/time -f '%M' -o /dev/stdout "${run[@]}" 2>/dev/null | tail -1)
    fi
    printf '%-16s %-10s %9.3f %9.1f %9.1f %10.1f\n' "$corpus" "$label" "$t" \
      "$(echo "$bytes / 1000000 / $t" | bc -l)" "$(echo "$t / $wcTime" | bc -l)" \
      "$(echo "$peak / 1024" | bc -l)"
  done
done
