"""Paired tests, every pair and clusters from Python against the command line's JSON."""

import pytest
import quorvan
from support import EXAMPLE

SEGMENTS = len(EXAMPLE.refs[0])
# A metric computed elsewhere: segment scores per system, as plain files would hold them.
COMET = {
    "example/system-a.txt": [0.5 + (i % 7) / 16 for i in range(SEGMENTS)],
    "example/system-b.txt": [0.25 + (i % 5) / 8 for i in range(SEGMENTS)],
}


def write_scores(tmp_path):
    files = []
    for k, path in enumerate(EXAMPLE.candidates):
        file = tmp_path / f"comet{k}"
        file.write_text("".join(f"{score!r}\n" for score in COMET[path]))
        files.append(str(file))
    return files


@pytest.mark.parametrize("every_pair", [False, True])
def test_the_command_lines_results_with_scores_as_a_metric(tmp_path, every_pair):
    options = ["-b", "-t", "--paired-bs", "200", "--paired-ar", "300", "--seed", "5",
               "--scores", "comet22", *write_scores(tmp_path)]
    if every_pair:
        options += ["--paired-all", "--correction", "holm", "--alpha", "0.1"]
    expected = EXAMPLE.run(options)
    scorer = quorvan.Scorer(["bleu", "ter"], seed=5)
    got = scorer.paired_tests(EXAMPLE.systems, EXAMPLE.refs, paired_bs=200, paired_ar=300,
                              every_pair=every_pair, correction="holm" if every_pair else None,
                              alpha=0.1 if every_pair else None, scores={"comet22": COMET})
    assert got["results"] == expected["results"]
    assert got["signature"] == expected["signature"]
    assert got.get("pairs") == expected.get("pairs")


def test_single_tests_baseline_and_clusters():
    scorer = quorvan.Scorer(["bleu"])
    systems = EXAMPLE.systems
    expected = EXAMPLE.run(["-b", "--paired-bs", "100", "--baseline", "example/system-b.txt"])
    got = scorer.paired_bs(systems, EXAMPLE.refs, 100, baseline="example/system-b.txt")
    assert got["results"] == expected["results"]
    expected = EXAMPLE.run(["-b", "--paired-ar", "100"])
    assert scorer.paired_ar(systems, EXAMPLE.refs, 100)["results"] == expected["results"]
    clusters = scorer.clusters(systems, EXAMPLE.refs, 100, scores={"x:lower": COMET})
    assert clusters["BLEU"] == [("example/system-a.txt", 1, 1), ("example/system-b.txt", 2, 2)]
    # Lower is better: system-b's smaller scores rank first.
    assert [system for system, _, _ in clusters["x"]] == ["example/system-b.txt",
                                                          "example/system-a.txt"]


def test_refusals():
    scorer = quorvan.Scorer(["bleu"])
    systems, refs = EXAMPLE.systems, EXAMPLE.refs
    with pytest.raises(ValueError, match="ERROR: The scores for 'c' have none for example/system-b.txt"):
        scorer.paired_bs(systems, refs, scores={"c": {"example/system-a.txt": COMET["example/system-a.txt"]}})
    with pytest.raises(ValueError, match="have 2 segments for 20"):
        scorer.paired_bs(systems, refs, scores={"c": {path: [0.5, 0.5] for path in systems}})
    with pytest.raises(ValueError, match="not a finite number"):
        scorer.paired_bs(systems, refs, scores={"c": {path: [float("nan")] * SEGMENTS for path in systems}})
    with pytest.raises(ValueError, match="ERROR: --correction needs --paired-all"):
        scorer.paired_bs(systems, refs, correction="holm")
    with pytest.raises(ValueError, match="ERROR: Bad usage of --correction"):
        scorer.paired_bs(systems, refs, every_pair=True, correction="sidak")
    with pytest.raises(TypeError):
        scorer.paired_bs(EXAMPLE.refs[0], refs)
