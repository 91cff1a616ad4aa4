"""What a careless or hostile caller can do to the module: no crash, no wrong number, no
unbounded growth; misuse raises the exception that says what is wrong."""

import os
import pickle
import threading

import numpy as np
import pytest
import quorvan
from support import EXAMPLE


@pytest.mark.parametrize("save", [
    lambda s: pickle.dumps(s, protocol=0),
    lambda s: pickle.dumps(s, protocol=1),
    lambda s: s.__reduce__(),
    lambda s: s.__reduce_ex__(1),
], ids=["protocol-0", "protocol-1", "reduce", "reduce_ex-1"])
def test_old_pickle_protocols_are_refused(save):
    scorer = quorvan.Scorer(["bleu"])
    with pytest.raises(pickle.PicklingError, match="protocol 2"):
        save(scorer)
    for protocol in range(2, pickle.HIGHEST_PROTOCOL + 1):
        assert pickle.loads(pickle.dumps(scorer, protocol=protocol)).metrics == ["BLEU"]


@pytest.mark.parametrize("call", [
    lambda s: s.sentence("a", ["a"]),
    lambda s: s.sentences(["a"], [["a"]]),
    lambda s: s.statistics(["a"], [["a"]]),
    lambda s: s.corpus(["a"], [["a"]]),
    lambda s: s.score_statistics(np.zeros(10)),
    lambda s: s.fit_references([["a"]]),
    lambda s: s.metrics,
    lambda s: s.statistics_width,
    lambda s: s.has_weights,
    lambda s: repr(s),
    lambda s: pickle.dumps(s),
])
def test_an_uninitialised_scorer_raises_type_error(call):
    with pytest.raises(TypeError, match="not initialised"):
        call(quorvan.Scorer.__new__(quorvan.Scorer))


def test_a_result_is_not_pickled_with_any_protocol():
    result = quorvan.Scorer(["bleu"]).corpus(["a"], [["a"]])[0]
    for protocol in range(pickle.HIGHEST_PROTOCOL + 1):
        with pytest.raises(TypeError, match="cannot pickle"):
            pickle.dumps(result, protocol=protocol)
    with pytest.raises(TypeError, match="cannot pickle"):
        result.__reduce__()


@pytest.mark.parametrize("read", [
    lambda r: r.metric, lambda r: r.score, lambda r: r.interval, lambda r: r.details,
    lambda r: r.lower_is_better, lambda r: r.signature, repr,
])
def test_an_uninitialised_result_raises_type_error(read):
    with pytest.raises(TypeError):
        read(quorvan.Result.__new__(quorvan.Result))


def test_pickling_while_references_are_fitted_keeps_a_whole_state():
    scorer = quorvan.Scorer(["nist"])
    scorer.fit_references(EXAMPLE.refs)
    expected = scorer.statistics(EXAMPLE.systems, EXAMPLE.refs)
    stop = threading.Event()

    def refit():
        while not stop.is_set():
            scorer.fit_references(EXAMPLE.refs)

    fitter = threading.Thread(target=refit)
    fitter.start()
    try:
        for _ in range(200):
            loaded = pickle.loads(pickle.dumps(scorer))
            # Either state is whole: fitted with every weight, or not fitted at all.
            if loaded.has_weights:
                tables = loaded.statistics(EXAMPLE.systems, EXAMPLE.refs)
                assert all(np.array_equal(tables[k], expected[k]) for k in expected)
    finally:
        stop.set()
        fitter.join()


def resident_bytes():
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * 4096


# NIST weighs words by the references it was fitted with, so its scorer keeps every word.
# AddressSanitizer holds freed memory back, so the resident size says nothing under it.
@pytest.mark.skipif("libasan" in os.environ.get("LD_PRELOAD", ""),
                    reason="freed memory is held back by AddressSanitizer")
@pytest.mark.parametrize("metrics", [["bleu", "ter", "chrf"], ["per", "wer", "gtm", "fmeasure"]])
def test_scoring_sentences_with_new_words_stays_bounded(metrics):
    scorer = quorvan.Scorer(metrics, threads=1)

    def calls(first, count):
        for k in range(first, first + count):
            words = " ".join(f"w{k}x{i}" for i in range(20))
            scorer.sentence(words, [words + " end"])

    calls(0, 20000)  # the worker's buffers reach their working size
    before = resident_bytes()
    calls(20000, 60000)
    # The words of 60,000 calls took about 150 MB when every word stayed.
    assert resident_bytes() - before < 20 * 2**20


@pytest.mark.parametrize("summed, error", [
    (lambda w: -np.ones(w), ValueError),
    (lambda w: np.r_[np.inf, np.zeros(w - 1)], ValueError),
    (lambda w: np.r_[np.nan, np.zeros(w - 1)], ValueError),
    (lambda w: np.r_[np.zeros(w - 1), -1e-9], ValueError),
])
def test_statistics_no_segment_can_give_are_refused(summed, error):
    scorer = quorvan.Scorer(["bleu", "ter"])
    with pytest.raises(error, match="^ERROR: "):
        scorer.score_statistics(summed(scorer.statistics_width))
    assert scorer.score_statistics(np.zeros(scorer.statistics_width)) is not None


@pytest.mark.parametrize("settings, error", [
    ({"conf": 10, "confidence_level": "0.9"}, TypeError),
    ({"conf": 10, "confidence_level": b"0.9"}, TypeError),
    ({"conf": 10, "confidence_level": True}, TypeError),
    ({"conf": "10"}, TypeError),
    ({"confidence_level": 0.9}, ValueError),
    ({"conf": 0, "confidence_level": 0.9}, ValueError),
])
def test_bootstrap_settings_of_the_wrong_kind_are_refused(settings, error):
    with pytest.raises(error):
        quorvan.Scorer(["bleu"]).corpus(["a b"], [["a b"]], **settings)
