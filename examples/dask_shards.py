#!/usr/bin/env python3
"""Scores a corpus on a Dask cluster of worker processes, shard by shard.

Each shard's segments give a table of per-segment statistics; the tables' column sums,
added over the shards, score the whole corpus as one run of the command line does: every
metric's score is a function of summed statistics. NIST weighs n-grams by all references
of the corpus, so its weights are fitted once, here, and travel to the workers inside the
pickled scorer. The same holds on any engine that can map a function over shards and add
vectors (Spark, Ray, a batch queue).

Prints the total lines of the command line's report for the same files and metrics:

    PYTHONPATH=build/python /usr/bin/python3 examples/dask_shards.py \\
        -c example/system-a.txt example/system-b.txt -r example/ref1.txt example/ref2.txt \\
        -m bleu nist ter chrf --workers 3
"""

import argparse
import os

import numpy as np
import quorvan
from dask.distributed import Client, LocalCluster


def read_segments(path):
    """One segment per line, as the command line reads a plain file."""
    with open(path, encoding="utf-8", newline="") as file:
        text = file.read()
    lines = text.split("\n")
    if text.endswith("\n"):
        lines.pop()
    return lines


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
    parser.add_argument("--workers", type=int, default=3, help="worker processes")
    parser.add_argument("--shards", type=int, help="shards of the segments (default: 4 per worker)")
    parser.add_argument("--digits", type=int, default=4, help="significant digits, as --digits")
    args = parser.parse_args()

    systems = {path: read_segments(path) for path in args.candidates}
    references = [read_segments(path) for path in args.references]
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
