"""Corpus scores, intervals, details and signatures against the command line's JSON."""

import math

import pytest
import quorvan
from support import EXAMPLE, METRICS, READINGS, UNICODE

SETTINGS = [setting for setting, _ in METRICS]
OPTIONS = [option for _, options in METRICS for option in options]
CORPORA = pytest.mark.parametrize("corpus", [EXAMPLE, UNICODE], ids=["example", "unicode"])


def same(value, expected):
    """Equal doubles; JSON writes a NaN as null."""
    return (expected is None and math.isnan(value)) or value == expected


def check(results, expected, system, signature):
    for result in results:
        entry = expected[(system, result.metric)]
        assert same(result.score, entry["score"]), result.metric
        assert result.lower_is_better == entry["lower_is_better"]
        assert result.details.keys() == entry["details"].keys()
        for name, value in result.details.items():
            assert same(value, entry["details"][name]), (result.metric, name)
        interval = entry.get("interval")
        assert result.interval == (tuple(interval) if interval else None)
        assert result.signature == signature


@CORPORA
@pytest.mark.parametrize("reading,options", READINGS, ids=lambda v: str(v))
def test_every_metric_scores_as_the_command_line(corpus, reading, options):
    scorer = quorvan.Scorer(SETTINGS, **reading)
    document = corpus.run(OPTIONS + options)
    expected = {(r["system"], r["metric"]): r for r in document["results"]}
    assert len(set(scorer.metrics)) == len(SETTINGS)
    results = scorer.corpus(corpus.systems, corpus.refs)
    assert list(results) == corpus.candidates
    for system, system_results in results.items():
        assert [r.metric for r in system_results] == scorer.metrics
        check(system_results, expected, system, document["signature"])


@pytest.mark.parametrize("level,options", [(None, []), (0.9, ["-cl", "0.9"]), (0.95, ["-cl"])])
def test_intervals_draw_the_samples_of_the_command_line(level, options):
    scorer = quorvan.Scorer(SETTINGS, seed=7)
    document = EXAMPLE.run(OPTIONS + ["-conf", "200", "--seed", "7", *options])
    expected = {(r["system"], r["metric"]): r for r in document["results"]}
    results = scorer.corpus(EXAMPLE.systems, EXAMPLE.refs, conf=200, confidence_level=level)
    for system, system_results in results.items():
        assert all(r.interval is not None for r in system_results)
        check(system_results, expected, system, document["signature"])


def test_one_system_as_a_list_and_the_order_of_the_metrics_given():
    # The command line reports by family (n-gram, unigram, distance); the module keeps
    # the order given.
    scorer = quorvan.Scorer(["ter", "per", "bleu"])
    system = EXAMPLE.candidates[1]
    document = EXAMPLE.run(["-t", "-p", "-b"])
    expected = {(r["system"], r["metric"]): r for r in document["results"]}
    results = scorer.corpus(EXAMPLE.systems[system], EXAMPLE.refs)
    assert [r.metric for r in results] == ["TER", "PER", "BLEU"] == scorer.metrics
    check(results, expected, system, document["signature"])


def test_a_clock_seed_is_named_in_the_signature():
    [result] = quorvan.Scorer(["bleu"]).corpus(EXAMPLE.systems[EXAMPLE.candidates[0]],
                                               EXAMPLE.refs, conf=50)
    seed = result.signature.rsplit("|seed:", 1)[1]
    [again] = quorvan.Scorer(["bleu"], seed=int(seed)).corpus(
        EXAMPLE.systems[EXAMPLE.candidates[0]], EXAMPLE.refs, conf=50)
    assert again.interval == result.interval


def test_results_read_like_the_report():
    [result] = quorvan.Scorer(["bleu"]).corpus(["a b c d"], [["a b c d"]])
    assert repr(result) == "Result(metric='BLEU', score=1.0)"
    assert list(result.details)[0] == "precision_1"
