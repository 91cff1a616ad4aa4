"""Statistics of shards, summed and scored, against one run of the command line."""

import numpy as np
import pytest
import quorvan
from support import EXAMPLE, INTEGER_STATISTICS, METRICS

# Uneven cuts of the 20 example segments, an empty shard and a one-segment shard among them.
CUTS = {
    2: [0, 13, 20],
    3: [0, 1, 9, 20],
    7: [0, 2, 3, 3, 10, 11, 17, 20],
}


def shards(segments, cuts):
    return [segments[a:b] for a, b in zip(cuts, cuts[1:])]


@pytest.mark.parametrize("setting,options", METRICS, ids=[s for s, _ in METRICS])
@pytest.mark.parametrize("count", CUTS)
def test_summed_shards_score_as_one_run(setting, options, count):
    scorer = quorvan.Scorer([setting])
    scorer.fit_references(EXAMPLE.refs)
    expected = EXAMPLE.results(options)
    whole = scorer.statistics(EXAMPLE.systems, EXAMPLE.refs)
    reference_shards = [shards(ref, CUTS[count]) for ref in EXAMPLE.refs]
    for system, segments in EXAMPLE.systems.items():
        tables = [scorer.statistics(part, [ref[k] for ref in reference_shards])
                  for k, part in enumerate(shards(segments, CUTS[count]))]
        # A segment's statistics do not depend on the shard it is scored in.
        assert np.array_equal(np.concatenate(tables), whole[system])
        summed = np.zeros(scorer.statistics_width)
        for table in tables:
            summed += table.sum(axis=0)
        [score] = scorer.score_statistics(summed)
        cli = expected[(system, scorer.metrics[0])]["score"]
        if setting.split(":")[0] in INTEGER_STATISTICS:
            assert score == cli
        else:
            # Weighted sums added in another order: the same to the last printed digit.
            assert score == pytest.approx(cli, rel=1e-12)
            assert f"{score:.4g}" == f"{cli:.4g}"


def test_nist_weights_come_from_all_references_not_the_shard():
    scorer = quorvan.Scorer(["nist"])
    scorer.fit_references(EXAMPLE.refs)
    part = EXAMPLE.systems[EXAMPLE.candidates[0]][:5]
    refs = [ref[:5] for ref in EXAMPLE.refs]
    fitted_on_shard = quorvan.Scorer(["nist"])
    fitted_on_shard.fit_references(refs)
    assert not np.array_equal(scorer.statistics(part, refs), fitted_on_shard.statistics(part, refs))
    # Only corpus() weighs by the references it is given, as a run of the command line does.
    [alone] = fitted_on_shard.corpus(part, refs)
    assert alone.score == scorer.corpus(part, refs)[0].score


def test_refitting_replaces_the_weights():
    scorer = quorvan.Scorer(["nist:1-2"])
    part = [ref[:5] for ref in EXAMPLE.refs]
    scorer.fit_references(part)
    first = scorer.statistics(EXAMPLE.systems, EXAMPLE.refs)
    scorer.fit_references(EXAMPLE.refs)
    scorer.fit_references(part)
    again = scorer.statistics(EXAMPLE.systems, EXAMPLE.refs)
    for system in first:
        assert np.array_equal(first[system], again[system])
