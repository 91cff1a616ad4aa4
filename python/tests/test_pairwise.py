"""Score matrices (Scorer.pairwise) and the string metrics of other scorers through the module."""

import random

import numpy
import pytest
import quorvan
from support import EXAMPLE, Corpus


def random_sentences(rng, count):
    words = ["a", "b", "the", "cat", "sat", "on", "mat", "."]
    return [" ".join(rng.choice(words) for _ in range(rng.randrange(9))) for _ in range(count)]


@pytest.mark.parametrize("metric", ["chrf", "chrf++", "bleu", "ter", "mer", "cer", "character",
                                    "eed", "ribes"])
def test_each_cell_is_the_sentence_score(metric):
    rng = random.Random(28)
    hyps, refs = random_sentences(rng, 7), random_sentences(rng, 5)
    scorer = quorvan.Scorer([metric], case_sensitive=True)
    matrix = scorer.pairwise(hyps, refs)
    assert matrix.shape == (7, 5) and matrix.dtype == numpy.float64
    for i, hyp in enumerate(hyps):
        for j, ref in enumerate(refs):
            assert matrix[i, j] == scorer.sentence(hyp, [ref])[0], (hyp, ref)


def test_one_list_against_itself_and_the_metric_named():
    hyps = EXAMPLE.systems[EXAMPLE.candidates[0]]
    scorer = quorvan.Scorer(["bleu", "chrf"], threads=3)
    by_name = scorer.pairwise(hyps, hyps, metric="chrF2")
    assert numpy.array_equal(by_name, scorer.pairwise(hyps, hyps, metric=1))
    assert numpy.all(numpy.diag(by_name) == 1.0)
    one_thread = quorvan.Scorer(["bleu", "chrf"], threads=1).pairwise(hyps, hyps, metric=1)
    assert numpy.array_equal(by_name, one_thread)


@pytest.mark.parametrize("call,message", [
    (lambda s: s.pairwise(["a"], ["a"]),
     "ERROR: pairwise scores one metric: name it (metric=) among the 2 of the scorer"),
    (lambda s: s.pairwise(["a"], ["a"], metric="chrF3"), "ERROR: No metric 'chrF3' in the scorer"),
    (lambda s: s.pairwise(["a"], ["a"], metric=2), "ERROR: No metric 2 in the scorer"),
    (lambda s: s.sentence("a b", ["a b", "b a"]),
     "ERROR: MER takes one reference per segment, not 2"),
])
def test_refusals(call, message):
    with pytest.raises(ValueError) as error:
        call(quorvan.Scorer(["bleu", "mer"]))
    assert str(error.value) == message


def test_string_metrics_as_the_command_line_scores_them():
    candidate = EXAMPLE.candidates[0]
    one_reference = Corpus([candidate], EXAMPLE.references[:1])
    expected = one_reference.results(["-s", "--jiwer", "--cer", "--character", "--eed", "--ribes"])
    scorer = quorvan.Scorer(["wer-j", "mer", "wil", "wip", "cer", "character", "eed", "ribes"],
                            case_sensitive=True)
    results = scorer.corpus(one_reference.systems[candidate], one_reference.refs)
    assert [r.metric for r in results] == ["WER_j", "MER", "WIL", "WIP", "CER", "CharacTER",
                                           "EED", "RIBES"]
    for result in results:
        assert result.score == expected[(candidate, result.metric)]["score"], result.metric
