"""What the module's tests share: the example data and the command line to compare with."""

import json
import os
import pathlib
import subprocess

SOURCE = pathlib.Path(os.environ.get("QUORVAN_SOURCE_DIR", pathlib.Path(__file__).parents[2]))
BINARY = os.environ.get("QUORVAN_BINARY", str(SOURCE / "build" / "quorvan"))
FIXTURES = pathlib.Path(__file__).parent / "fixtures"

# Every metric setting of the module with the command line's options for it.
METRICS = [
    ("bleu", ["-b"]),
    ("bleu:1-2", ["-b", "1-2"]),
    ("bleu:1,3", ["-b", "1,3"]),
    ("nist", ["-n"]),
    ("nist:1-3", ["-n", "1-3"]),
    ("per", ["-p"]),
    ("fmeasure", ["-f"]),
    ("fmeasure:3,1", ["-f", "3,1"]),
    ("wer", ["-w"]),
    ("ter", ["-t"]),
    ("gtm", ["-g"]),
    ("gtm:2", ["-g", "2"]),
    ("chrf", ["--chrf"]),
    ("chrf:4,1,3", ["--chrf", "4,1,3"]),
    ("chrf++", ["--chrf++"]),
]
# The metrics whose statistics are counts, which add up exactly in any order.
INTEGER_STATISTICS = {"bleu", "per", "fmeasure", "wer", "ter", "chrf", "chrf++"}

# The reading settings of the module with the command line's options for them.
READINGS = [
    ({}, []),
    ({"case_sensitive": True}, ["-s"]),
    ({"unicode_lowercase": True}, ["--unicode-lowercase"]),
    ({"tokenizer": "13a", "case_sensitive": True}, ["--tokenizer", "13a", "-s"]),
    ({"tokenizer": "intl", "unicode_lowercase": True}, ["--tokenizer", "intl", "--unicode-lowercase"]),
    ({"tokenizer": "char"}, ["--tokenizer", "char"]),
    ({"tokenizer": "none"}, ["--tokenizer", "none"]),
    ({"tokenizer": "mteval"}, ["-T"]),
]


def read_segments(path):
    """One segment per line, as the command line reads a plain file."""
    text = (SOURCE / path).read_bytes().decode("utf-8")
    lines = text.split("\n")
    if text.endswith("\n"):
        lines.pop()
    return lines


class Corpus:
    """Candidate and reference files as the command line names them, and their segments."""

    def __init__(self, candidates, references):
        self.candidates = list(candidates)
        self.references = list(references)
        self.systems = {path: read_segments(path) for path in self.candidates}
        self.refs = [read_segments(path) for path in self.references]

    def run(self, options):
        """The command line's JSON for these files with the options."""
        command = [BINARY, "-c", *self.candidates, "-r", *self.references, *options,
                   "--format", "json"]
        done = subprocess.run(command, cwd=SOURCE, capture_output=True, check=True)
        return json.loads(done.stdout)

    def results(self, options):
        """(system, metric name) -> the command line's result object."""
        return {(r["system"], r["metric"]): r for r in self.run(options)["results"]}


EXAMPLE = Corpus(["example/system-a.txt", "example/system-b.txt"],
                 ["example/ref1.txt", "example/ref2.txt"])
UNICODE = Corpus(["python/tests/fixtures/unicode-sys.txt"],
                 ["python/tests/fixtures/unicode-ref.txt"])


def refused(options, files=("-c", "example/system-a.txt", "-r", "example/ref1.txt")):
    """The command line's messages on standard error for the options."""
    command = [BINARY, *files, *options]
    done = subprocess.run(command, cwd=SOURCE, capture_output=True, text=True)
    return done.stderr
