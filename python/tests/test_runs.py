"""Systems of several training runs through the module, against the command line."""

import json
import subprocess

import pytest
import quorvan

from support import BINARY, EXAMPLE, SOURCE


def mixed(first, second, every):
    """The first system's segments, every `every`-th one taken from the second."""
    return [b if i % every == 0 else a for i, (a, b) in enumerate(zip(first, second))]


def test_the_command_lines_numbers(tmp_path):
    a, b = EXAMPLE.systems.values()
    systems = {"a1": a, "a2": mixed(a, b, 4), "b1": b, "b2": mixed(b, a, 3)}
    for name, segments in systems.items():
        (tmp_path / name).write_text("".join(s + "\n" for s in segments), encoding="utf-8")
    command = [BINARY, "-c", *(str(tmp_path / n) for n in systems), "-r",
               *(str(SOURCE / r) for r in EXAMPLE.references), "-b", "-t", "--runs", "2",
               "--names", "A", "B", "-conf", "100", "--paired-ar", "200", "--format", "json"]
    expected = json.loads(subprocess.run(command, capture_output=True, check=True).stdout)

    scorer = quorvan.Scorer(["bleu", "ter"])
    got = scorer.runs(systems, EXAMPLE.refs, 2, samples=100, shuffles=200, names=["A", "B"])
    assert got["runs"] == expected["runs"]
    bleu = got["runs"]["results"][1]
    assert bleu["system"] == "B" and bleu["metric"] == "BLEU" and 0 < bleu["p"] <= 1
    # Keys name the systems without names: the first run's.
    unnamed = scorer.runs(systems, EXAMPLE.refs, 2, samples=10, shuffles=10)
    assert [s["system"] for s in unnamed["runs"]["systems"]] == ["a1", "b1"]


def test_refusals():
    a, b = EXAMPLE.systems.values()
    scorer = quorvan.Scorer(["bleu"])
    with pytest.raises(ValueError, match="needs a multiple of 2 candidate systems, not 3"):
        scorer.runs({"x": a, "y": b, "z": a}, EXAMPLE.refs, 2)
    with pytest.raises(ValueError, match="--names gives 1 names for 2 systems of 1 runs"):
        scorer.runs({"x": a, "y": b}, EXAMPLE.refs, 1, names=["A"])
    with pytest.raises(TypeError):
        scorer.runs({"x": a, "y": b}, EXAMPLE.refs, "2")
