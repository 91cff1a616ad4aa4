"""The Dask example on three worker processes against one run of the command line."""

import os
import random
import subprocess
import sys

import pytest
import quorvan
from support import BINARY, INTEGER_STATISTICS, SOURCE

pytest.importorskip("distributed")

# In the command line's report order: the n-gram, unigram and distance families.
METRICS = [("bleu", ["-b"]), ("nist", ["-n"]), ("chrf++", ["--chrf++"]), ("per", ["-p"]),
           ("fmeasure:3,1", ["-f", "3,1"]), ("wer", ["-w"]), ("ter", ["-t"]), ("gtm:2", ["-g", "2"])]


def write_corpus(folder, systems, references, segments):
    words = ["The", "cat", "sat", "on", "mat", "a", "dog", "ran", "über", "Straße", ",", ".",
             "quick", "brown", "fox", "jumps", "lazy", "river", "café", "Monday"]
    draw = random.Random(16)
    def text():
        return "\n".join(" ".join(draw.choices(words, k=draw.randint(0, 25)))
                         for _ in range(segments)) + "\n"
    names = []
    for kind, count in (("system", systems), ("ref", references)):
        for k in range(count):
            path = folder / f"{kind}{k}.txt"
            path.write_text(text(), encoding="utf-8")
            names.append(str(path))
    return names[:systems], names[systems:]


def totals(lines):
    """(system, metric) -> the number of a total line."""
    result = {}
    for line in lines:
        system, metric, number = (part.strip() for part in line.split(":\t"))
        result[(system, metric)] = number
    return result


@pytest.mark.parametrize("digits", [4, 17])
def test_shards_on_three_workers_print_the_command_lines_totals(tmp_path, digits):
    candidates, references = write_corpus(tmp_path, systems=3, references=2, segments=400)
    settings = [setting for setting, _ in METRICS]
    options = [option for _, group in METRICS for option in group]
    script = [sys.executable, str(SOURCE / "examples" / "dask_shards.py"), "-c", *candidates,
              "-r", *references, "-m", *settings, "--workers", "3", "--shards", "7",
              "--digits", str(digits)]
    env = {**os.environ, "PYTHONPATH": os.path.dirname(quorvan.__file__)}
    sharded = subprocess.run(script, cwd=tmp_path, env=env, capture_output=True, text=True,
                             check=True, timeout=300).stdout.splitlines()
    report = subprocess.run([BINARY, "-c", *candidates, "-r", *references, *options,
                             "--digits", str(digits)],
                            capture_output=True, text=True, check=True).stdout
    one_run = [line for line in report.splitlines() if line.count(":\t") == 2]
    assert len(sharded) == len(one_run) == len(METRICS) * len(candidates)
    if digits == 4:
        assert sharded == one_run
        return
    expected = totals(one_run)
    names = dict(zip(quorvan.Scorer(settings).metrics, settings))
    for key, number in totals(sharded).items():
        if names[key[1]].split(":")[0] in INTEGER_STATISTICS:
            assert float(number) == float(expected[key]), key
        else:
            assert float(number) == pytest.approx(float(expected[key]), rel=1e-12), key


def run_example(folder, *arguments):
    script = [sys.executable, str(SOURCE / "examples" / "dask_shards.py"), *arguments]
    env = {**os.environ, "PYTHONPATH": os.path.dirname(quorvan.__file__)}
    return subprocess.run(script, cwd=folder, env=env, capture_output=True, text=True,
                          timeout=120)


# Bad input ends the example before any worker starts, with the command line's message and
# status; the files are named as given. (example options, command-line options)
REFUSED_AS_THE_COMMAND_LINE_DOES = [
    (["-c", "long.txt", "-r", "ref.txt"], ["-c", "long.txt", "-r", "ref.txt"]),
    (["-c", "ref.txt", "-r", "ref.txt", "long\tname.txt"],
     ["-c", "ref.txt", "-r", "ref.txt", "long\tname.txt"]),
    (["-c", "ref.txt", "bad.txt", "-r", "ref.txt"], ["-c", "ref.txt", "bad.txt", "-r", "ref.txt"]),
    (["-c", "ref.txt", "-r", "late.txt"], ["-c", "ref.txt", "-r", "late.txt"]),
    (["-c", "missing.txt", "-r", "ref.txt"], ["-c", "missing.txt", "-r", "ref.txt"]),
]


@pytest.mark.parametrize("arguments, options", REFUSED_AS_THE_COMMAND_LINE_DOES)
def test_bad_input_is_refused_as_the_command_line_refuses_it(tmp_path, arguments, options):
    (tmp_path / "ref.txt").write_text("a b\nc d\n", encoding="utf-8")
    for long in ("long.txt", "long\tname.txt"):
        (tmp_path / long).write_text("a b\nc d\ne f\n", encoding="utf-8")
    (tmp_path / "bad.txt").write_bytes(b"a \xff b\nc\n")
    (tmp_path / "late.txt").write_bytes(b"a b\nc \xc3\n")
    example = run_example(tmp_path, *arguments)
    command_line = subprocess.run([BINARY, *options, "-b"], cwd=tmp_path, capture_output=True,
                                  text=True)
    assert command_line.returncode == 1 and command_line.stderr.startswith("ERROR: ")
    assert (example.returncode, example.stderr) == (1, command_line.stderr)


@pytest.mark.parametrize("arguments, complaint", [
    (["--workers", "0"], "argument --workers: 0 is not a count of at least 1"),
    (["--shards", "-1"], "argument --shards: -1 is not a count of at least 1"),
    (["-c", "ref.txt", "ref.txt"], "candidate file 'ref.txt' is given twice"),
])
def test_counts_below_one_and_repeated_systems_are_refused(tmp_path, arguments, complaint):
    (tmp_path / "ref.txt").write_text("a b\n", encoding="utf-8")
    example = run_example(tmp_path, "-c", "ref.txt", "-r", "ref.txt", *arguments)
    assert example.returncode == 2
    assert example.stderr.endswith(f"error: {complaint}\n")
