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
bin=$build/quorvan

# One metric selection per line: a label, then the options.
metricSets=(
  "WER|-w"
  "TER|-t"
  "GTM|-g"
  "GTM_e=2|-g 2"
)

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
    read -r -a options <<<"${entry#*|}"
    run=("$bin" -c "${cands[@]}" -r "${refs[@]}" "${options[@]}")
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
