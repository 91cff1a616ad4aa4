# bash completion for quorvan: every option of its option table, and the values of the
# options that take a fixed list of them. Installed as
# PREFIX/share/bash-completion/completions/quorvan.

_quorvan() {
  local cur prev
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD - 1]}

  # The option table, in its order; tests/cli/completion_test.cpp keeps the two alike.
  local options="
    -c --candidate -r --reference -o --output -M --mteval-file-format -T --tokenize
    -MT --mteval-input -LDR --lindral-input -s --case-sensitive -conf --confidence-intervals
    --confidence-itervals -cl --confidence-level -v --verbose -h -help --help --seed --threads
    --tokenizer --unicode-lowercase --join-docs --format --digits --details --signature
    --version --paired-bs --paired-ar --baseline --runs --strict --quiet --progress --output_bs_scores
    -d --dir-input
    -b --bleu -n --nist -p --per -f --fmeasure -w --wer -g --gtm -t --ter --chrf --chrf++
    -m --meteor -sempos --semantic-pos-overlap -func --functor-overlap -void --void-overlap
    --chrf-whitespace"

  # The value lists: tokenizers, report formats, tree layers, METEOR's weights.
  case $prev in
    --tokenizer)
      COMPREPLY=($(compgen -W "none 13a intl char" -- "$cur"))
      return
      ;;
    --format)
      COMPREPLY=($(compgen -W "text json tsv" -- "$cur"))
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
    -o | --output)
      COMPREPLY=($(compgen -f -- "$cur"))
      return
      ;;
    --seed | --threads | --digits | --baseline | --runs)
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
