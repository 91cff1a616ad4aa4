#!/usr/bin/env python3
"""Scores a corpus on a Dask cluster of worker processes, shard by shard.

Each shard's segments give a table of per-segment statistics; the tables' column sums,
added over the shards, score the whole corpus as one run of the command line does: every
metric's score is a function of summed statistics. NIST weighs n-grams by all references
of the corpus, so its weights are fitted once, here, and travel to the workers inside the
pickled scorer. The same holds on any engine that can map a function over shards and add
vectors (Spark, Ray, a batch queue). Every file is read and checked before any shard is
cut, and bad input ends the example with the command line's message and status.

Prints the total lines of the command line's report for the same files and metrics:

    PYTHONPATH=build/python /usr/bin/python3 examples/dask_shards.py \\
        -c example/system-a.txt example/system-b.txt -r example/ref1.txt example/ref2.txt \\
        -m bleu nist ter chrf --workers 3
"""

import argparse
import os
import sys

import numpy as np
import quorvan
from dask.distributed import Client, LocalCluster


class InputError(Exception):
    """Bad input, with the command line's message for it."""


def escaped(name):
    """A name as the command line's messages show it: controls, separators and
    bidirectional controls escaped, so that no name breaks or reorders a line."""
    def escape(c):
        code = ord(c)
        if c == "\n":
            return "\\n"
        if c == "\t":
            return "\\t"
        if code < 0x20 or 0x7F <= code < 0xA0:
            return f"\\x{code:02X}"
        if code in (0x2028, 0x2029) or 0x202A <= code <= 0x202E or 0x2066 <= code <= 0x2069:
            return f"\\u{code:04X}"
        return c
    return "".join(escape(c) for c in name)


def read_segments(path, kind):
    """One segment per line, as the command line reads a plain file."""
    refusal = f"ERROR: Could not open {kind} translation file '{escaped(path)}'"
    try:
        with open(path, "rb") as file:
            data = file.read()
    except OSError as error:
        raise InputError(refusal) from error
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as error:
        line_start = data.rfind(b"\n", 0, error.start) + 1
        line = data.count(b"\n", 0, error.start) + 1
        raise InputError(f"{refusal}\n  not valid UTF-8 at line {line}, "
                         f"byte {error.start - line_start + 1}") from error
    lines = text.split("\n")
    if text.endswith("\n"):
        lines.pop()
    return lines


def check_lengths(systems, references):
    """Every file as long as the first reference, as the command line requires."""
    files = list(systems.items()) + references
    if all(len(lines) == len(references[0][1]) for _, lines in files):
        return
    counts = ", ".join(f"'{escaped(path)}' {len(lines)}" for path, lines in files)
    raise InputError("ERROR: Translations don't have the same number of sentences\n"
                     f"  sentences per file: {counts}")


def count(text):
    """A count of at least 1."""
    value = int(text)
    if value < 1:
        raise argparse.ArgumentTypeError(f"{value} is not a count of at least 1")
    return value


def shard_sums(scorer, hypotheses, references):
    """Runs on a worker: each system's statistics over the shard, summed by column."""
    return {name: table.sum(axis=0) for name, table in scorer.statistics(hypotheses, references).items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("-c", "--candidates", nargs="+", required=True, help="one file per system")
    parser.add_argument("-r", "--references", nargs="+", required=True)
    parser.add_argument("-m", "--metrics", nargs="+", default=["bleu"],
                        help='metric settings such as bleu, "bleu:1-2", nist, ter, "chrf:6,2,2"')
    parser.add_argument("-s", "--case-sensitive", action="store_true")
    parser.add_argument("--tokenizer", help="none, 13a, intl, char or mteval")
    parser.add_argument("--workers", type=count, default=3, help="worker processes")
    parser.add_argument("--shards", type=count, help="shards of the segments (default: 4 per worker)")
    parser.add_argument("--digits", type=int, default=4, help="significant digits, as --digits")
    args = parser.parse_args()
    # Systems are told apart by their paths.
    repeated = sorted({path for path in args.candidates if args.candidates.count(path) > 1})
    if repeated:
        parser.error(f"candidate file '{escaped(repeated[0])}' is given twice")

    try:
        systems = {path: read_segments(path, "candidate") for path in args.candidates}
        named_references = [(path, read_segments(path, "reference")) for path in args.references]
        check_lengths(systems, named_references)
    except InputError as error:
        print(error, file=sys.stderr)
        sys.exit(1)
    references = [lines for _, lines in named_references]
    segments = len(references[0])
    threads = max(1, (os.cpu_count() or 1) // args.workers)
    scorer = quorvan.Scorer(args.metrics, case_sensitive=args.case_sensitive,
                            tokenizer=args.tokenizer, threads=threads)
    scorer.fit_references(references)  # once, from every reference

    cuts = np.linspace(0, segments, (args.shards or 4 * args.workers) + 1).astype(int)
    with LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                      dashboard_address=None) as cluster, Client(cluster) as client:
        shared = client.scatter(scorer, broadcast=True)
        futures = [
            client.submit(shard_sums, shared,
                          {name: lines[a:b] for name, lines in systems.items()},
                          [ref[a:b] for ref in references])
            for a, b in zip(cuts, cuts[1:])
        ]
        totals = {name: np.zeros(scorer.statistics_width) for name in systems}
        for sums in client.gather(futures):  # in shard order
            for name in systems:
                totals[name] += sums[name]

    scores = {name: scorer.score_statistics(total) for name, total in totals.items()}
    width = max(len(name) for name in systems)
    for m, metric in enumerate(scorer.metrics):
        for name in systems:
            print(f"{name:>{width}}:\t{metric:>10}:\t{scores[name][m]:.{args.digits}g}")


if __name__ == "__main__":
    main()
