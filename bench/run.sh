#!/usr/bin/env bash
# Throughput of every metric over the shared corpora: all systems of a corpus in one run;
# the converter alone; how runs scale with threads; how time and memory grow with the
# corpus; the one-core targets; score matrices; every pair; the analysis report. Timings are
# the best of a few runs, as other work on the machine adds noise.
# Usage: bench/run.sh [corpora-dir] [throughput] [converter] [threads] [sizes] [targets]
#   [pairwise] [pairs] [analysis] [runs]
#   (default: ../shared/corpora beside the checkout, every section)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
corpora=${1:-$root/../shared/corpora}
shift $(($# > 0 ? 1 : 0))
sections=" ${*:-throughput converter threads sizes targets pairwise pairs analysis runs} "
wanted() { [[ $sections == *" $1 "* ]]; }
if [ ! -d "$corpora" ]; then
  echo "no corpora at $corpora" >&2
  exit 1
fi
source "$root/bench/corpusFiles.sh"
build=$root/build-bench
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORVAN_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
# An installed copy, which finds its synonym dictionary beside it.
prefix=$build/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
bin=$prefix/bin/quorvan

# One metric selection per line: a label, then the options. "paired" adds both paired
# tests (1000 resamples, 10000 trials) to the four metrics of the line before it, on one
# thread; it needs two systems or more.
metricSets=(
  "WER|-w"
  "WER-T|-w -T"
  "BLEU|-b"
  "NIST|-n"
  "PER|-p"
  "F-measure|-f"
  "BLEU+NIST|-b -n"
  "BLEU-13a|-b -s --tokenizer 13a"
  "13a-B+C+T|--tokenizer 13a -s -b --chrf -t"
  "sacrebleu-B+C+T|--profile sacrebleu -b --chrf -t"
  "chrF|--chrf"
  "chrF++|--chrf++"
  "jiwer|-s --jiwer"
  "CER|-s --cer"
  "CharacTER|-s --character"
  "EED|-s --eed"
  "RIBES|--ribes"
  "METEOR-stem|-m"
  "SemPOS|-LDR TBenchT -sempos"
  "Functor|-LDR TBenchT -func"
  "Void|-LDR TBenchT -void"
  "SemPOS+sub|-LDR TBenchT -sempos wordFunc,sonsTlemma"
  "TER|-t"
  "GTM|-g"
  "GTM_e=2|-g 2"
  "METEOR|-LDR TBenchT -m"
  "LDR-WER|-LDR TBenchT -w"
  "B+T+W+P|-b -t -w -p --threads 1"
  "paired|-b -t -w -p --threads 1 --paired-bs --paired-ar"
)

# Selections with -LDR read tree-layer copies of the corpus files, made with the
# project's converter: one node per word, with sempos and functor derived from the word
# and the next word as the only son. METEOR sees each word as its own lemma; LDR-WER
# shows the converter's share of such a run.
converter=$root/tools/format_convertors/ldr_to_quorvan/ldr_to_quorvan.pl
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
toTectoLdr() {
  awk 'BEGIN {
    split("n.denot adj.denot v adv.pron.def n.pron.def.pers", sp, " ")
    split("ACT PAT RSTR PRED LOC MANN", fn, " ")
    print "#layer TBenchT"
  }
  function node(w, k) { return w "\t" k "\t" sp[1 + length(w) % 5] "\t" fn[1 + (k + length(w)) % 6] }
  {
    if (NF == 0) { print "##empty##\t1\tv\tPRED\t0\tv:fin"; print ""; next }
    for (k = 1; k <= NF; k++) {
      line = node($k, k) "\t" (k - 1) "\tn:1"
      if (k < NF) {
        split(node($(k + 1), k + 1), son, "\t")
        line = line "\t" son[1] "|#|" son[3] "|#|" son[4] "|#|n:1"
      }
      print line
    }
    print ""
  }' "$1" >"$2"
}
tectoCopies() {
  local file copy
  tectoCands=()
  tectoRefs=()
  for file in "${cands[@]}"; do
    copy=$work/cand$((${#tectoCands[@]})).ldr
    toTectoLdr "$file" "$copy"
    tectoCands+=("$copy")
  done
  for file in "${refs[@]}"; do
    copy=$work/ref$((${#tectoRefs[@]})).ldr
    toTectoLdr "$file" "$copy"
    tectoRefs+=("$copy")
  done
}

seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

# The best of three runs, in seconds.
bestSeconds() {
  local best="" t
  for _ in 1 2 3; do
    t=$(seconds "$@")
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
  done
  echo "$best"
}

# Peak resident memory of one run, in MB.
peakMB() {
  local kb=0
  if [ -x /usr/bin/time ]; then kb=$(/usr/bin/time -f '%M' -o /dev/stdout "$@" 2>/dev/null | tail -1); fi
  echo "$kb / 1024" | bc -l
}

if wanted throughput; then
printf '%-16s %-10s %9s %9s %9s %10s\n' corpus metric seconds MB/s "x wc -w" peak-MB
for dir in "$corpora"/*/; do
  corpus=$(basename "$dir")
  corpusFiles "${dir%/}"
  bytes=$(cat "${cands[@]}" "${refs[@]}" | wc -c)
  wcTime=$(seconds wc -w "${cands[@]}" "${refs[@]}")
  tectoCands=()
  for entry in "${metricSets[@]}"; do
    label=${entry%%|*}
    read -r -a options <<<"${entry#*|}"
    if [[ " ${options[*]} " == *" --paired-"* ]] && [ ${#cands[@]} -lt 2 ]; then continue; fi
    # The jiwer rates, CharacTER and EED know one reference per segment.
    if [[ " ${options[*]} " =~ \ --(jiwer|cer|character|eed)\  ]] && [ ${#refs[@]} -gt 1 ]; then
      continue
    fi
    if [[ " ${options[*]} " == *" -LDR "* ]]; then
      [ -f "$converter" ] || continue
      [ ${#tectoCands[@]} -gt 0 ] || tectoCopies
      run=(env "LDR_ROOT=$root" "$bin" -c "${tectoCands[@]}" -r "${tectoRefs[@]}" "${options[@]}")
    else
      run=("$bin" -c "${cands[@]}" -r "${refs[@]}" "${options[@]}")
    fi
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
fi

# The converter alone over wmt17-en-de (all systems and the reference in one file) at each
# level: CoNLL-U copies (ten columns, a sent_id comment per sentence) for M and A, the
# tree-node copy above for T. Then LDR-WER over the 16 systems at one thread and at every
# core, which shows the converters running side by side.
toConllu() {
  awk -v layer="$1" 'BEGIN { split("NOUN VERB ADJ DET ADP PRON", up, " "); print "#layer " layer }
  {
    printf "# sent_id = %d\n", NR
    for (k = 1; k <= NF; k++) {
      printf "%d\t%s\t%s\t%s\t_\t_\t%d\tdep\t_\t_\n", k, $k, tolower($k), up[1 + length($k) % 6], k - 1
    }
    print ""
  }' "$2" >"$3"
}
ldrCorpus=$corpora/wmt17-en-de
if wanted converter && [ -f "$converter" ] && [ -d "$ldrCorpus" ]; then
  cat "$ldrCorpus"/systems/* "$ldrCorpus"/ref.* >"$work/all.txt"
  toConllu BenchM "$work/all.txt" "$work/all.M.ldr"
  toConllu BenchA "$work/all.txt" "$work/all.A.ldr"
  toTectoLdr "$work/all.txt" "$work/all.T.ldr"
  echo
  printf '%-16s %-10s %9s %9s\n' converter level seconds MB/s
  for level in M A T; do
    layer=Bench$level
    [ $level = T ] && layer=TBenchT
    input=$work/all.$level.ldr
    t=$(seconds perl "$converter" -t "$work/converted" -l "$layer" "$input")
    printf '%-16s %-10s %9.3f %9.1f\n' wmt17-en-de "$level" "$t" \
      "$(echo "$(wc -c <"$input") / 1000000 / $t" | bc -l)"
  done
  cands=("$ldrCorpus"/systems/*)
  refs=("$ldrCorpus"/ref.*)
  tectoCopies
  echo
  printf '%-16s %-10s %9s\n' LDR-WER threads seconds
  for threads in 1 "$(nproc)"; do
    t=$(seconds env "LDR_ROOT=$root" "$bin" -LDR TBenchT -c "${tectoCands[@]}" -r "${tectoRefs[@]}" \
      -w --threads "$threads")
    printf '%-16s %-10s %9.3f\n' wmt17-en-de "$threads" "$t"
  done
fi

# Thread scaling: the same run at 1, 2, 4 and 8 threads and on every core the process
# may use (no --threads), over wmt17-en-de's 16 systems and multiref-4, with wc -w over
# the same files for scale.
threadSets=(
  "BLEU+NIST|-b -n"
  "TER|-t"
  "all-plain|-b -n -p -f -w -t -g"
  "conf1000|-b -n -t -conf 1000 --seed 1"
)
if wanted threads; then
  echo
  printf '%-12s %-10s %8s %8s %8s %8s %8s %8s\n' corpus metric 1 2 4 8 all "wc -w"
  for corpus in wmt17-en-de multiref-4; do
    dir=$corpora/$corpus
    [ -d "$dir" ] || continue
    if [ "$corpus" = multiref-4 ]; then refs=("$dir"/refs/*); else refs=("$dir"/ref.*); fi
    cands=("$dir"/systems/*)
    wcTime=$(bestSeconds wc -w "${cands[@]}" "${refs[@]}")
    for entry in "${threadSets[@]}"; do
      label=${entry%%|*}
      read -r -a options <<<"${entry#*|}"
      row=()
      for threads in 1 2 4 8 all; do
        extra=()
        [ "$threads" = all ] || extra=(--threads "$threads")
        row+=("$(bestSeconds "$bin" -c "${cands[@]}" -r "${refs[@]}" "${options[@]}" "${extra[@]}")")
      done
      printf '%-12s %-10s %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f\n' "$corpus" "$label" "${row[@]}" \
        "$wcTime"
    done
  done
fi

# Size: wmt17-en-de's reference and one system copied 1, 10 and 100 times, every core;
# seconds and peak memory of each run, and wc -w over the same files. Then NIST at its
# extremes: a million short generated segments, and one segment of a million words.
if wanted sizes && [ -d "$corpora/wmt17-en-de" ]; then
  echo
  printf '%-10s %-10s %10s %9s %9s %9s\n' copies metric input-MB seconds peak-MB "wc -w s"
  system=$(ls "$corpora"/wmt17-en-de/systems/uedin* | head -1)
  for copies in 1 10 100; do
    : >"$work/ref.$copies"
    : >"$work/sys.$copies"
    for ((k = 0; k < copies; k++)); do
      cat "$corpora"/wmt17-en-de/ref.de >>"$work/ref.$copies"
      cat "$system" >>"$work/sys.$copies"
    done
    inputMB=$(echo "$(cat "$work/ref.$copies" "$work/sys.$copies" | wc -c) / 1048576" | bc -l)
    wcTime=$(bestSeconds wc -w "$work/sys.$copies" "$work/ref.$copies")
    for entry in "BLEU+NIST|-b -n" "TER|-t" "WER+PER+GTM|-w -p -g"; do
      label=${entry%%|*}
      read -r -a options <<<"${entry#*|}"
      run=("$bin" -c "$work/sys.$copies" -r "$work/ref.$copies" "${options[@]}")
      printf '%-10s %-10s %10.1f %9.3f %9.1f %9.3f\n' "${copies}x" "$label" "$inputMB" \
        "$(bestSeconds "${run[@]}")" "$(peakMB "${run[@]}")" "$wcTime"
    done
    rm -f "$work/ref.$copies" "$work/sys.$copies"
  done
  # Words from a 50,000-word vocabulary, frequent words more often; a candidate keeps about
  # three words in five of its reference.
  generate() {
    awk -v lines="$1" -v words="$2" -v cand="$3" -v ref="$4" 'BEGIN {
      srand(5)
      for (i = 0; i < lines; i++) {
        for (k = 0; k < words; k++) {
          w = "w" int(exp(rand() * log(50000)))
          separator = k ? " " : ""
          printf "%s%s", separator, w > ref
          printf "%s%s", separator, (rand() < 0.6 ? w : "w" int(exp(rand() * log(50000)))) > cand
        }
        print "" > cand; print "" > ref
      }
    }'
  }
  for shape in "1M-lines|1000000 7" "1-line|1 1000000"; do
    label=${shape%%|*}
    read -r lines words <<<"${shape#*|}"
    generate "$lines" "$words" "$work/gen.sys" "$work/gen.ref"
    inputMB=$(echo "$(cat "$work/gen.sys" "$work/gen.ref" | wc -c) / 1048576" | bc -l)
    wcTime=$(bestSeconds wc -w "$work/gen.sys" "$work/gen.ref")
    for entry in "NIST|-n" "BLEU|-b"; do
      metric=${entry%%|*}
      read -r -a options <<<"${entry#*|}"
      run=("$bin" -c "$work/gen.sys" -r "$work/gen.ref" "${options[@]}")
      printf '%-10s %-10s %10.1f %9.3f %9.1f %9.3f\n' "$label" "$metric" "$inputMB" \
        "$(bestSeconds "${run[@]}")" "$(peakMB "${run[@]}")" "$wcTime"
    done
  done
fi

# The one-core targets over wmt17-en-de's 16 systems, each as a ratio: to wc -w over the same
# files, and for chrF to sacrebleu's chrF as measured beside us (0.50 s then was 12-14 times
# faster than sacrebleu, about 6.5 s; sacrebleu is not installed here). Then one line without a
# line end of 100 MB and of 200 MB: the time and the peak memory must grow with the bytes.
sacrebleuChrfSeconds=${SACREBLEU_CHRF_SECONDS:-6.5}
if wanted targets && [ -d "$corpora/wmt17-en-de" ]; then
  echo
  printf '%-28s %9s %9s %12s %10s\n' target seconds "x wc -w" "x sacrebleu" peak-MB
  cands=("$corpora"/wmt17-en-de/systems/*)
  refs=("$corpora"/wmt17-en-de/ref.de)
  wcTime=$(bestSeconds wc -w "${cands[@]}" "${refs[@]}")
  targetSets=(
    "BLEU+NIST, 1 thread|-b -n --threads 1"
    "BLEU+NIST, every core|-b -n"
    "chrF, 1 thread|--chrf --threads 1"
    "chrF++, 1 thread|--chrf++ --threads 1"
    "-b --paired-ar 2000|-b --paired-ar 2000 --threads 1"
    "4 metrics --paired-ar 10000|-b -t -w -p --paired-ar 10000 --threads 1"
  )
  for entry in "${targetSets[@]}"; do
    label=${entry%%|*}
    read -r -a options <<<"${entry#*|}"
    t=$(bestSeconds "$bin" -c "${cands[@]}" -r "${refs[@]}" "${options[@]}")
    versus=-
    [[ $label == chrF,* ]] && versus=$(printf '%.1f' "$(echo "$sacrebleuChrfSeconds / $t" | bc -l)")
    printf '%-28s %9.3f %9.1f %12s\n' "$label" "$t" "$(echo "$t / $wcTime" | bc -l)" "$versus"
  done
  python3 -c "
import random, sys
r = random.Random(3)
chunk = ' '.join('w%d' % r.randrange(50000) for _ in range(200000)) + ' '
for megabytes, name in ((100, sys.argv[1]), (200, sys.argv[2])):
    with open(name, 'w') as f:
        written = 0
        while written < megabytes * 1000000:
            f.write(chunk)
            written += len(chunk)
" "$work/line100" "$work/line200"
  line100=$(bestSeconds "$bin" -c "$work/line100" -r "$work/line100" -p)
  line200=$(bestSeconds "$bin" -c "$work/line200" -r "$work/line200" -p)
  peak100=$(peakMB "$bin" -c "$work/line100" -r "$work/line100" -p)
  peak200=$(peakMB "$bin" -c "$work/line200" -r "$work/line200" -p)
  printf '%-28s %9.3f %9s %12s %10.1f\n' "one 100 MB line, PER" "$line100" - - "$peak100"
  printf '%-28s %9.3f %9s %12s %10.1f\n' "one 200 MB line, PER" "$line200" - \
    "$(printf 'x%.2f of 100' "$(echo "$line200 / $line100" | bc -l)")" "$peak200"
  rm -f "$work/line100" "$work/line200"
fi

# Score matrices: chrF of the first 1024 segments of a wmt17-en-de system against the first
# 1024 references, every pair, on every core.
pairCorpus=$corpora/wmt17-en-de
if wanted pairwise && [ -d "$pairCorpus" ]; then
  head -n 1024 "$(ls "$pairCorpus"/systems/* | head -n 1)" >"$work/pair-hyp.txt"
  head -n 1024 "$pairCorpus"/ref.* >"$work/pair-ref.txt"
  echo
  printf '%-16s %-10s %9s\n' pairwise metric seconds
  for metric in --chrf; do
    t=$(bestSeconds "$bin" -c "$work/pair-hyp.txt" -r "$work/pair-ref.txt" -s "$metric" \
      --pairwise "$work/pair.npy")
    printf '%-16s %-10s %9.3f\n' 1024x1024 "${metric#--}" "$t"
  done
fi

# Every pair: wmt17-en-de's 16 systems (120 pairs), BLEU, chrF, TER and one imported metric
# (made-up segment scores, one plain file per system), --paired-bs 1000 --paired-ar 10000
# --paired-all on every core and on one; the target is under 5 s and under 60 s.
if wanted pairs && [ -d "$corpora/wmt17-en-de" ]; then
  echo
  printf '%-12s %-22s %8s %8s\n' corpus run all 1
  cands=("$corpora"/wmt17-en-de/systems/*)
  scoreFiles=()
  for file in "${cands[@]}"; do
    scores=$work/scores.$(basename "$file")
    awk '{ printf "%.6f\n", (length($0) % 97) / 97 }' "$file" >"$scores"
    scoreFiles+=("$scores")
  done
  run=("$bin" -c "${cands[@]}" -r "$corpora"/wmt17-en-de/ref.de -b --chrf -t
    --scores comet "${scoreFiles[@]}" --paired-bs 1000 --paired-ar 10000 --paired-all)
  printf '%-12s %-22s %8.3f %8.3f\n' wmt17-en-de "every-pair-4-metrics" \
    "$(bestSeconds "${run[@]}")" "$(bestSeconds "${run[@]}" --threads 1)"
fi

# The analysis report over wmt17-en-de's 16 systems with every section, intervals and the
# paired bootstrap, on one thread and on every core, beside the same run without it.
if wanted analysis && [ -d "$corpora/wmt17-en-de" ]; then
  echo
  printf '%-12s %-10s %9s %9s %9s\n' metrics threads report +html+json page-MB
  dir=$corpora/wmt17-en-de
  for entry in "BLEU+TER|-b -t" "all-plain|-b -n -p -f -w -t -g"; do
    label=${entry%%|*}
    read -r -a options <<<"${entry#*|}"
    for threads in 1 all; do
      extra=(-conf 1000 --paired-bs 1000 --seed 1)
      [ "$threads" = all ] || extra+=(--threads "$threads")
      run=("$bin" -c "$dir"/systems/* -r "$dir"/ref.* "${options[@]}" "${extra[@]}")
      plain=$(bestSeconds "${run[@]}")
      analysed=$(bestSeconds "${run[@]}" --html "$work/page.html" --format json --analysis)
      pageMB=$(echo "$(wc -c <"$work/page.html") / 1048576" | bc -l)
      printf '%-12s %-10s %9.3f %9.3f %9.1f\n' "$label" "$threads" "$plain" "$analysed" "$pageMB"
    done
  done
fi

# Several training runs per system: 3 systems x 3 runs, 10000 resamples per run and 10000
# shuffles of the stratified test.
if wanted runs && [ -d "$corpora/wmt10-lc-tok-en" ]; then
  echo
  printf '%-16s %-22s %8s %8s\n' corpus run all 1
  run=("$bin" -c "$corpora"/wmt10-lc-tok-en/systems/* -r "$corpora"/wmt10-lc-tok-en/ref.en
    -b -t -p -w --runs 3 -conf 10000 --paired-ar 10000)
  printf '%-16s %-22s %8.3f %8.3f\n' wmt10-lc-tok-en "runs-3x3-4-metrics" \
    "$(bestSeconds "${run[@]}")" "$(bestSeconds "${run[@]}" --threads 1)"
fi
