"""Segment scores against the command line's -v, and the statistics they come from."""

import math

import numpy as np
import pytest
import quorvan
from support import EXAMPLE, METRICS, READINGS, UNICODE

SETTINGS = [setting for setting, _ in METRICS]
OPTIONS = [option for _, options in METRICS for option in options]


def same_scores(values, expected):
    """Equal doubles; JSON writes a NaN as null."""
    assert len(values) == len(expected)
    for value, other in zip(values, expected):
        assert (other is None and math.isnan(value)) or value == other


@pytest.mark.parametrize("corpus", [EXAMPLE, UNICODE], ids=["example", "unicode"])
@pytest.mark.parametrize("reading,options", READINGS, ids=lambda v: str(v))
def test_segment_scores_are_those_of_verbose(corpus, reading, options):
    scorer = quorvan.Scorer(SETTINGS, **reading)
    scorer.fit_references(corpus.refs)
    expected = corpus.results(OPTIONS + options + ["-v"])
    tables = scorer.sentences(corpus.systems, corpus.refs)
    assert list(tables) == corpus.candidates
    for system, table in tables.items():
        segments = corpus.systems[system]
        assert table.shape == (len(segments), len(SETTINGS))
        for m, name in enumerate(scorer.metrics):
            same_scores(table[:, m].tolist(), expected[(system, name)]["segments"])
        for i, hypothesis in enumerate(segments):
            assert scorer.sentence(hypothesis, [ref[i] for ref in corpus.refs]) == table[i].tolist()


def test_statistics_lay_the_metrics_side_by_side():
    scorer = quorvan.Scorer(SETTINGS)
    scorer.fit_references(EXAMPLE.refs)
    together = scorer.statistics(EXAMPLE.systems, EXAMPLE.refs)
    layout = scorer.statistics_layout
    assert [name for name, _, _ in layout] == scorer.metrics
    assert [first for _, first, _ in layout] == list(np.cumsum([0] + [w for _, _, w in layout])[:-1])
    assert sum(width for _, _, width in layout) == scorer.statistics_width
    for setting, (name, first, width) in zip(SETTINGS, layout):
        alone = quorvan.Scorer([setting])
        alone.fit_references(EXAMPLE.refs)
        apart = alone.statistics(EXAMPLE.systems, EXAMPLE.refs)
        for system, table in together.items():
            assert table.shape == (20, scorer.statistics_width)
            assert np.array_equal(table[:, first:first + width], apart[system]), name


def test_one_system_as_a_list_gives_one_table():
    scorer = quorvan.Scorer(["bleu", "ter"])
    system = EXAMPLE.systems[EXAMPLE.candidates[0]]
    table = scorer.sentences(system, EXAMPLE.refs)
    assert isinstance(table, np.ndarray) and table.dtype == np.float64
    assert np.array_equal(table, scorer.sentences({"a": system}, EXAMPLE.refs)["a"])


@pytest.mark.parametrize("hypothesis,references", [
    ("", [""]),
    ("", ["a reference"]),
    ("a hypothesis", [""]),
    ("   \t ", ["\u3000"]),
    ("line\nbreak", ["line break"]),
    ("many refs", ["many refs", "", "refs many", "x"]),
])
def test_edge_segments_score_as_in_a_batch(hypothesis, references):
    scorer = quorvan.Scorer(SETTINGS)
    scorer.fit_references([[ref] for ref in references])
    scores = scorer.sentence(hypothesis, references)
    batch = scorer.sentences([hypothesis], [[ref] for ref in references])
    assert np.array_equal(np.array([scores]), batch, equal_nan=True)


def test_empty_batches_give_empty_tables():
    scorer = quorvan.Scorer(["bleu", "chrf"])
    assert scorer.sentences([], [[]]).shape == (0, 2)
    assert scorer.statistics({"a": [], "b": []}, [[], []])["b"].shape == (0, scorer.statistics_width)


def test_segments_past_the_kept_text_bound_score_as_fresh_ones():
    # The scorer's workers keep segment texts up to a bound and then start afresh; thirty
    # thousand calls cross it a few times, while a call of its own for each hundred pairs
    # stays below it.
    scorer = quorvan.Scorer(["chrf", "chrf++"])
    pairs = [(f"word{i} x{i % 7} " * 4, f"word{i} y{i % 5} " * 4) for i in range(30000)]
    scores = np.array([scorer.sentence(h, [r]) for h, r in pairs])
    for start in range(0, len(pairs), 100):
        chunk = pairs[start:start + 100]
        fresh = quorvan.Scorer(["chrf", "chrf++"], threads=1)
        expected = fresh.sentences([h for h, _ in chunk], [[r for _, r in chunk]])
        assert np.array_equal(scores[start:start + 100], expected), start
