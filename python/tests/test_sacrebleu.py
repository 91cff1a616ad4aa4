"""The Python scorers' conventions as Scorer keywords, and quorvan.tokenize."""

import pickle

import pytest
import quorvan
from support import EXAMPLE, UNICODE, refused

# Scorer keywords with the command-line options they stand for.
CONVENTIONS = [
    ({"profile": "sacrebleu"}, ["--profile", "sacrebleu"]),
    ({"profile": "sacrebleu", "bleu_smooth": "none", "scale": 1},
     ["--profile", "sacrebleu", "--bleu-smooth", "none", "--scale", "1"]),
    ({"bleu_smooth": "floor", "bleu_smooth_value": 0.5, "bleu_effective_order": True},
     ["--bleu-smooth", "floor", "--bleu-smooth-value", "0.5", "--bleu-effective-order"]),
    ({"bleu_tokenizer": "13a", "bleu_case_sensitive": True, "ter_lowercase": True,
      "chrf_case_sensitive": True, "chrf_eps_smoothing": True, "chrf_whitespace": True},
     ["--bleu-tokenizer", "13a", "--bleu-case-sensitive", "--ter-lowercase",
      "--chrf-case-sensitive", "--chrf-eps-smoothing", "--chrf-whitespace"]),
    ({"ter_normalized": True, "ter_no_punct": True, "ter_average_ref": True,
      "ter_uncapped": True, "ter_case_sensitive": True, "bleu_lowercase": False},
     ["--ter-normalized", "--ter-no-punct", "--ter-average-ref", "--ter-uncapped",
      "--ter-case-sensitive"]),
]


@pytest.mark.parametrize("corpus", [EXAMPLE, UNICODE], ids=["example", "unicode"])
@pytest.mark.parametrize("keywords,options", CONVENTIONS)
def test_keywords_score_as_their_options(corpus, keywords, options):
    scorer = quorvan.Scorer(["bleu", "chrf", "ter"], **keywords)
    expected = corpus.results(["-b", "--chrf", "-t", *options])
    for path, scores in scorer.corpus(corpus.systems, corpus.refs).items():
        for result in scores:
            assert result.score == expected[(path, result.metric)]["score"]
    # Segment scores come from the same text forms as the run's.
    first_system = corpus.systems[corpus.candidates[0]]
    segments = [scorer.sentence(h, [r[i] for r in corpus.refs])
                for i, h in enumerate(first_system)]
    verbose = corpus.run(["-b", "--chrf", "-t", "-v", *options])["results"]
    first = [r for r in verbose if r["system"] == corpus.candidates[0]]
    for m, result in enumerate(first):
        assert [s[m] for s in segments] == result["segments"]


def test_word_salad_and_pickled_settings():
    scorer = quorvan.Scorer(["bleu", "ter"], profile="sacrebleu", ter_normalized=True)
    salad = scorer.sentence("mat the on cat sat the", ["the cat sat on the mat"])
    assert round(salad[0], 4) == 21.3644
    again = pickle.loads(pickle.dumps(scorer))
    assert again.sentence("mat the on cat sat the", ["the cat sat on the mat"]) == salad
    assert again.corpus(["A&amp;B's car."], [["a & b 's car ."]])[1].score == 0


def test_keywords_are_checked():
    with pytest.raises(TypeError, match="unexpected keyword argument 'bleu_smoothing'"):
        quorvan.Scorer(["bleu"], bleu_smoothing="exp")
    with pytest.raises(TypeError):
        quorvan.Scorer(["bleu"], bleu_smooth=["exp"])
    message = refused(["-b", "--bleu-smooth", "laplace"]).splitlines()[0]
    with pytest.raises(ValueError) as error:
        quorvan.Scorer(["bleu"], bleu_smooth="laplace")
    assert str(error.value) == message


@pytest.mark.parametrize("text,tokenizer,tokens", [
    ("Hello, world. ", "13a", ["Hello", ",", "world", "."]),
    ("in 2017. ", "intl", ["in", "2017."]),
    ("你好，世界。2017年", "zh", ["你", "好", "，", "世", "界", "。", "2017", "年"]),
    ("a&amp;b", "zh", ["a", "&", "amp", ";", "b"]),
    ("1,000.5 don't", "mteval", ["1,000.5", "don't"]),
    ("a\u00a0b  c", "space", ["a\u00a0b", "c"]),
    ("a\u00a0b  c", "none", ["a", "b", "c"]),
])
def test_tokenize_shows_what_a_tokenizer_does(text, tokenizer, tokens):
    assert quorvan.tokenize(text, tokenizer) == tokens


def test_tokenize_refusals(tmp_path):
    with pytest.raises(ValueError, match="ERROR: Unknown tokenizer moses"):
        quorvan.tokenize("a", "moses")
    missing = str(tmp_path / "none.model")
    with pytest.raises(ValueError, match="found no SentencePiece model at " + missing):
        quorvan.tokenize("a", "spm", spm_model=missing)
