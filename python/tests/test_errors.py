"""Refused settings and inputs raise Python exceptions with the command line's messages."""

import re

import numpy as np
import pytest
import quorvan
from support import EXAMPLE, refused

HYPOTHESES = EXAMPLE.systems[EXAMPLE.candidates[0]]

# Scorer settings with the command-line options that the command line refuses alike.
REFUSED_LIKE_THE_COMMAND_LINE = [
    (["bleu:0"], {}, ["-b", "0"]),
    (["bleu:1-x"], {}, ["-b", "1-x"]),
    (["bleu:"], {}, ["-b", ""]),
    (["nist:101"], {}, ["-n", "101"]),
    (["fmeasure:1"], {}, ["-f", "1"]),
    (["chrf:0,0"], {}, ["--chrf", "0,0"]),
    (["chrf:7,101"], {}, ["--chrf", "7,101"]),
    (["bleu"], {"tokenizer": "moses"}, ["-b", "--tokenizer", "moses"]),
    (["bleu"], {"threads": 0}, ["-b", "--threads", "0"]),
    (["bleu"], {"threads": -3}, ["-b", "--threads", "-3"]),
    (["bleu"], {"threads": 10**30}, ["-b", "--threads", str(10**30)]),
    (["bleu"], {"seed": -1}, ["-b", "--seed", "-1"]),
    (["bleu"], {"seed": 2**32}, ["-b", "--seed", str(2**32)]),
    (["bleu"], {"case_sensitive": True, "unicode_lowercase": True},
     ["-b", "-s", "--unicode-lowercase"]),
    ([], {}, []),
]


@pytest.mark.parametrize("metrics,settings,options", REFUSED_LIKE_THE_COMMAND_LINE)
def test_settings_are_refused_with_the_command_lines_message(metrics, settings, options):
    message = refused(options).splitlines()[0]
    assert message.startswith("ERROR: ")
    with pytest.raises(ValueError) as error:
        quorvan.Scorer(metrics, **settings)
    assert str(error.value) == message


@pytest.mark.parametrize("metrics,message", [
    (["blue"], "ERROR: Unknown metric 'blue'"),
    (["BLEU"], "ERROR: Unknown metric 'BLEU'"),
    (["-b"], "ERROR: Unknown metric '-b'"),
    (["ter:1"], "ERROR: ter takes no value"),
    (["chrf++:6,2,2"], "ERROR: chrf++ takes no value"),
    (["meteor"], "ERROR: meteor needs tree-layer input (-LDR), which text does not have"),
    (["semantic-pos-overlap"], "ERROR: semantic-pos-overlap needs tree-layer input (-LDR)"),
    (["sempos"], "ERROR: sempos needs tree-layer input (-LDR)"),
    (["func:x"], "ERROR: func needs tree-layer input (-LDR)"),
    (["void"], "ERROR: void needs tree-layer input (-LDR)"),
    (["bleu", "chrf", "meteor"], "ERROR: meteor needs tree-layer input (-LDR)"),
])
def test_metrics_the_module_cannot_compute_are_refused(metrics, message):
    with pytest.raises(ValueError, match="^" + re.escape(message)):
        quorvan.Scorer(metrics)


@pytest.mark.parametrize("arguments,settings", [
    (("bleu",), {}),
    (([1],), {}),
    (([b"bleu"],), {}),
    ((["bleu"],), {"tokenizer": 13}),
    ((["bleu"],), {"threads": "4"}),
    ((["bleu"],), {"threads": True}),
    ((["bleu"],), {"seed": 1.5}),
    ((["bleu"], True), {}),
])
def test_settings_of_the_wrong_type(arguments, settings):
    with pytest.raises(TypeError):
        quorvan.Scorer(*arguments, **settings)


def test_lengths_that_differ_are_refused_by_every_call():
    scorer = quorvan.Scorer(["bleu", "nist"])
    scorer.fit_references(EXAMPLE.refs)
    short = [EXAMPLE.refs[0], EXAMPLE.refs[1][:-1]]
    calls = [
        lambda: scorer.corpus(HYPOTHESES, short),
        lambda: scorer.corpus({"a": HYPOTHESES, "b": HYPOTHESES[:3]}, EXAMPLE.refs),
        lambda: scorer.statistics(HYPOTHESES[1:], EXAMPLE.refs),
        lambda: scorer.sentences(HYPOTHESES, short),
        lambda: scorer.fit_references(short),
    ]
    for call in calls:
        with pytest.raises(ValueError) as error:
            call()
        first, detail = str(error.value).split("\n")
        assert first == "ERROR: Translations don't have the same number of sentences"
        assert detail.startswith("  sentences per stream: ")
    with pytest.raises(ValueError, match="'b' 3, references\\[0\\] 20"):
        calls[1]()
    with pytest.raises(ValueError, match=": 'hypotheses' 19, references\\[0\\] 20, references"):
        calls[2]()


def test_references_are_required():
    message = refused(["-b", "-r"], files=["-c", "example/system-a.txt"]).splitlines()[0]
    assert message == "ERROR: Reference translation(s) are missing"
    scorer = quorvan.Scorer(["bleu"])
    for call in (lambda: scorer.corpus(HYPOTHESES, []), lambda: scorer.sentence("a", []),
                 lambda: scorer.statistics(HYPOTHESES, []), lambda: scorer.fit_references([])):
        with pytest.raises(ValueError) as error:
            call()
        assert str(error.value) == message


@pytest.mark.parametrize("hypotheses,references", [
    ("a whole text", [["a whole text"]]),
    (b"bytes", [["bytes"]]),
    (["one", 2], [["one", "two"]]),
    (None, [["one"]]),
    ({1: ["one"]}, [["one"]]),
    ({"a": "one"}, [["o", "n", "e"]]),
    (["one"], ["one"]),
    (["one"], "one"),
    (["one"], [[b"one"]]),
    (["one"], [("one",), 7]),
])
def test_inputs_of_the_wrong_shape_are_refused(hypotheses, references):
    scorer = quorvan.Scorer(["bleu"])
    for call in (scorer.corpus, scorer.statistics, scorer.sentences):
        with pytest.raises(TypeError):
            call(hypotheses, references)


def test_sentence_takes_a_string_and_a_list_of_strings():
    scorer = quorvan.Scorer(["bleu"])
    for hypothesis, references in [(["a"], ["a"]), ("a", "a"), ("a", [1]), (None, ["a"])]:
        with pytest.raises(TypeError):
            scorer.sentence(hypothesis, references)


def test_text_that_is_not_utf8_cannot_reach_the_scorer():
    scorer = quorvan.Scorer(["bleu"])
    with pytest.raises(UnicodeEncodeError):
        scorer.sentence("lone \udcff surrogate", ["lone surrogate"])
    with pytest.raises(ValueError):
        scorer.corpus(["ok", "bad \ud800"], [["ok", "bad"]])


def test_nist_needs_fitted_weights_for_segment_statistics():
    scorer = quorvan.Scorer(["bleu", "nist"])
    assert not scorer.has_weights
    calls = [
        lambda: scorer.statistics(HYPOTHESES, EXAMPLE.refs),
        lambda: scorer.sentences(HYPOTHESES, EXAMPLE.refs),
        lambda: scorer.sentence(HYPOTHESES[0], [ref[0] for ref in EXAMPLE.refs]),
        lambda: scorer.score_statistics(np.zeros(scorer.statistics_width)),
    ]
    for call in calls:
        with pytest.raises(ValueError, match="fit the references first \\(fit_references\\)"):
            call()
    assert scorer.corpus(HYPOTHESES, EXAMPLE.refs)[1].metric == "NIST"
    scorer.fit_references(EXAMPLE.refs)
    assert scorer.has_weights
    for call in calls:
        call()
    assert quorvan.Scorer(["bleu"]).has_weights


@pytest.mark.parametrize("summed", [np.zeros(9), np.zeros(11), np.zeros((2, 10)), [[0] * 10], ["x"] * 10])
def test_summed_statistics_of_another_shape_are_refused(summed):
    scorer = quorvan.Scorer(["bleu"])
    assert scorer.statistics_width == 10
    with pytest.raises((ValueError, TypeError)):
        scorer.score_statistics(summed)


@pytest.mark.parametrize("conf,level,options", [
    (-1, None, ["-conf", "x"]),
    (10**7, None, ["-conf", "10000000"]),
    (10, 1.5, ["-cl", "1.5"]),
    (10, 0, ["-cl", "0"]),
    (10, float("nan"), ["-cl", "nan"]),
])
def test_bootstrap_settings_the_command_line_would_replace_are_refused(conf, level, options):
    # The command line warns and goes on with its default; a caller is refused, with an
    # error that names the option rather than a warning that promises a default.
    message = refused(["-b", *options]).splitlines()[0]
    assert message.startswith("Warning: parameter ")
    with pytest.raises(ValueError) as error:
        quorvan.Scorer(["bleu"]).corpus(HYPOTHESES, EXAMPLE.refs, conf=conf, confidence_level=level)
    assert str(error.value).startswith("ERROR: ") and f"({options[0]})" in str(error.value)
    assert "default" not in str(error.value)


def test_a_corpus_and_fitted_weights_need_segments():
    for metrics in (["bleu"], ["nist"]):
        scorer = quorvan.Scorer(metrics)
        for call in (lambda: scorer.corpus([], [[]]), lambda: scorer.fit_references([[], []])):
            with pytest.raises(ValueError, match="^ERROR: No segments to score$"):
                call()
    assert quorvan.Scorer(["bleu"]).corpus({}, [[]]) == {}
