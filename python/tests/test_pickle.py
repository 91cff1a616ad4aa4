"""A scorer saved and loaded with pickle: its settings and NIST's fitted weights."""

import copy
import os
import pickle
import subprocess
import sys

import numpy as np
import pytest
import quorvan
from support import EXAMPLE, UNICODE

SETTINGS = ["bleu", "nist", "nist:1-2", "chrf++", "ter"]


def same_tables(first, second):
    assert first.keys() == second.keys()
    return all(np.array_equal(first[k], second[k]) for k in first)


@pytest.mark.parametrize("reading", [{}, {"case_sensitive": True, "tokenizer": "13a", "seed": 3},
                                     {"unicode_lowercase": True, "tokenizer": "intl", "threads": 2}])
def test_a_loaded_scorer_scores_as_the_saved_one(reading):
    scorer = quorvan.Scorer(SETTINGS, **reading)
    scorer.fit_references(UNICODE.refs)
    loaded = pickle.loads(pickle.dumps(scorer))
    assert loaded.metrics == scorer.metrics and loaded.has_weights
    assert same_tables(loaded.statistics(UNICODE.systems, UNICODE.refs),
                       scorer.statistics(UNICODE.systems, UNICODE.refs))
    hypothesis, refs = UNICODE.systems[UNICODE.candidates[0]][0], [UNICODE.refs[0][0]]
    assert loaded.sentence(hypothesis, refs) == scorer.sentence(hypothesis, refs)
    saved = scorer.corpus(UNICODE.systems, UNICODE.refs, conf=20)
    again = loaded.corpus(UNICODE.systems, UNICODE.refs, conf=20)
    for system in saved:
        assert [r.score for r in again[system]] == [r.score for r in saved[system]]
        if "seed" in reading:
            assert [r.interval for r in again[system]] == [r.interval for r in saved[system]]
    assert copy.deepcopy(scorer).has_weights


def test_a_scorer_without_weights_loads_without_them():
    loaded = pickle.loads(pickle.dumps(quorvan.Scorer(["nist", "bleu"])))
    assert not loaded.has_weights
    with pytest.raises(ValueError, match="fit_references"):
        loaded.statistics(EXAMPLE.systems, EXAMPLE.refs)


def test_weights_travel_by_their_words_to_another_process(tmp_path):
    # Words are pointers only within a process: another process interns them anew.
    scorer = quorvan.Scorer(SETTINGS)
    scorer.fit_references(EXAMPLE.refs)
    (tmp_path / "scorer.pickle").write_bytes(pickle.dumps(scorer))
    child = f"""
import pickle, sys, numpy as np
sys.path.insert(0, {os.path.dirname(__file__)!r})
from support import EXAMPLE
scorer = pickle.loads(open("scorer.pickle", "rb").read())
unrelated = scorer.statistics(["zebra quagga " * 50], [["quagga zebra " * 50]])
np.save("table.npy", scorer.statistics(EXAMPLE.systems[EXAMPLE.candidates[1]], EXAMPLE.refs))
"""
    module = os.path.dirname(quorvan.__file__)
    subprocess.run([sys.executable, "-c", child], cwd=tmp_path, check=True,
                   env={**os.environ, "PYTHONPATH": module})
    table = np.load(tmp_path / "table.npy")
    assert np.array_equal(table, scorer.statistics(EXAMPLE.systems[EXAMPLE.candidates[1]], EXAMPLE.refs))


def damaged(change):
    scorer = quorvan.Scorer(["nist:1-2"])
    scorer.fit_references(EXAMPLE.refs)
    state = list(scorer.__getstate__())
    change(state)
    return tuple(state)


def weights_of(state):
    return state[7][0]


@pytest.mark.parametrize("change", [
    lambda s: s.__setitem__(0, 2),
    lambda s: s.__setitem__(1, ["nist:1-3"]),
    lambda s: s.__setitem__(1, ["nist:1-2", "nist"]),
    lambda s: s.__setitem__(7, []),
    lambda s: weights_of(s).__setitem__("prefix", weights_of(s)["prefix"][1:]),
    lambda s: weights_of(s)["prefix"].__setitem__(0, 0),
    lambda s: weights_of(s)["prefix"].__setitem__(-1, len(weights_of(s)["prefix"])),
    lambda s: weights_of(s)["prefix"].__setitem__(-1, -2),
    lambda s: weights_of(s)["word"].__setitem__(3, len(weights_of(s)["words"])),
    lambda s: weights_of(s)["sentences"].__setitem__(3, 0),
    lambda s: weights_of(s)["sentences"].__setitem__(-1, 10**6),
    lambda s: weights_of(s).__setitem__("reference_words", 0),
    lambda s: weights_of(s).__setitem__("references_per_segment", 0),
    lambda s: weights_of(s).__setitem__("prefix", np.zeros((2, 2))),
    # Two unigrams of the same word.
    lambda s: weights_of(s)["word"].__setitem__(
        np.flatnonzero(weights_of(s)["prefix"] == -1)[1],
        weights_of(s)["word"][np.flatnonzero(weights_of(s)["prefix"] == -1)[0]]),
], ids=["version", "order", "metrics", "weights", "lengths", "first-prefix", "later-prefix",
        "negative-prefix", "word", "sentences", "more-sentences", "reference-words", "references", "shape", "twice"])
def test_a_damaged_state_is_refused(change):
    state = damaged(change)
    scorer = quorvan.Scorer.__new__(quorvan.Scorer)
    with pytest.raises(ValueError):
        scorer.__setstate__(state)
