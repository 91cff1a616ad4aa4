# bash completion for quorvan: every option of its option table, and the values of the
# options that take a fixed list of them. Installed as
# PREFIX/share/bash-completion/completions/quorvan.

_quorvan() {
  local cur prev
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD - 1]}

  # The option table, in its order; tests/cli/manAndCompletion_test.cpp keeps the two alike.
  local options="
    -c --candidate -r --reference -o --output -M --mteval-file-format -T --tokenize
    -MT --mteval-input -LDR --lindral-input -s --case-sensitive -conf --confidence-intervals
    --confidence-itervals -cl --confidence-level -v --verbose -h -help --help --seed --threads
    --tokenizer --unicode-lowercase --join-docs --format --digits --details --signature
    --version --paired-bs --paired-ar --baseline --runs --paired-all --correction --alpha
    --human-agreement --names --scores --strict --quiet --progress --output_bs_scores
    --profile --scale --bleu-smooth --bleu-smooth-value --bleu-effective-order
    --bleu-case-sensitive --bleu-lowercase --bleu-tokenizer --chrf-case-sensitive
    --chrf-lowercase --chrf-eps-smoothing --ter-case-sensitive --ter-lowercase --ter-tokenizer
    --ter-average-ref --ter-uncapped --ter-normalized --ter-no-punct --ter-asian-support
    --spm-model -d --dir-input
    -b --bleu -n --nist -p --per -f --fmeasure -w --wer -g --gtm -t --ter --chrf --chrf++
    --wer-j --mer --wil --wip --jiwer --cer --character --eed --ribes
    -m --meteor -sempos --semantic-pos-overlap -func --functor-overlap -void --void-overlap
    --chrf-whitespace --ribes-skip-empty --meteor-language --pairwise
    --html --analysis --freq-file --freq-corpus --compare --examples --source"

  # The value lists: tokenizers, report formats, tests, smoothing, tree layers, METEOR's
  # weights and languages.
  case $prev in
    --bleu-tokenizer | --ter-tokenizer | --tokenizer)
      COMPREPLY=($(compgen -W "none 13a intl char zh ja-mecab spm flores101 flores200
        spBLEU-1K" -- "$cur"))
      return
      ;;
    --format)
      COMPREPLY=($(compgen -W "text json tsv table markdown latex" -- "$cur"))
      return
      ;;
    --profile)
      COMPREPLY=($(compgen -W "sacrebleu" -- "$cur"))
      return
      ;;
    --scale)
      COMPREPLY=($(compgen -W "1 100" -- "$cur"))
      return
      ;;
    --correction)
      COMPREPLY=($(compgen -W "none holm bonferroni" -- "$cur"))
      return
      ;;
    --bleu-smooth)
      COMPREPLY=($(compgen -W "none floor add-k exp" -- "$cur"))
      return
      ;;
    -LDR | --lindral-input)
      COMPREPLY=($(compgen -W "TCzechA TCzechT SEnglishA SEnglishT" -- "$cur"))
      return
      ;;
    -m | --meteor)
      COMPREPLY=($(compgen -W "orig" -- "$cur"))
      [[ $cur == -* ]] && COMPREPLY+=($(compgen -W "$options" -- "$cur"))
      return
      ;;
    -o | --output | --spm-model | --pairwise | --html | --freq-file | --freq-corpus | --source)
      COMPREPLY=($(compgen -f -- "$cur"))
      return
      ;;
    --seed | --threads | --digits | --baseline | --runs | --alpha | --bleu-smooth-value | --examples)
      return
      ;;
  esac

  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
  else
    # Candidate and reference files, folders with -d, and the values above.
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
}

complete -o filenames -F _quorvan quorvan
