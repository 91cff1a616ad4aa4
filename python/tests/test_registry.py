"""Every metric the module names is the command line's option of the same name."""

import subprocess

import pytest
import quorvan
from support import BINARY, EXAMPLE, SOURCE


def test_every_metric_is_listed():
    assert list(quorvan.METRIC_OPTIONS) == [
        "bleu", "nist", "per", "fmeasure", "wer", "gtm", "ter", "chrf", "chrf++", "meteor",
        "semantic-pos-overlap", "functor-overlap", "void-overlap"]


@pytest.mark.parametrize("name,forms", quorvan.METRIC_OPTIONS.items())
def test_each_name_reaches_the_same_metric_from_both_front_ends(name, forms):
    assert forms[-1] == "--" + name
    try:
        scorer = quorvan.Scorer([name])
    except ValueError as error:
        # Text has no tree layer; the name is known all the same.
        assert str(error) == (
            f"ERROR: {name} needs tree-layer input (-LDR), which text does not have")
        return
    for form in forms:
        command = [BINARY, "-c", EXAMPLE.candidates[0], "-r", *EXAMPLE.references, form,
                   "--format", "json"]
        done = subprocess.run(command, cwd=SOURCE, capture_output=True, text=True)
        assert done.returncode == 0, done.stderr
        assert f'"metric": "{scorer.metrics[0]}"' in done.stdout
