# Sets cands and refs to the candidate and reference files of one corpus folder of the
# shared corpora. Sourced by the bench scripts.
corpusFiles() {
  local dir=$1
  case $(basename "$dir") in
    multiref-4) cands=("$dir"/systems/*); refs=("$dir"/refs/*) ;;
    single-1999) cands=("$dir"/out.en); refs=("$dir"/ref.en) ;;
    *) cands=("$dir"/systems/*); refs=("$dir"/ref.*) ;;
  esac
}
