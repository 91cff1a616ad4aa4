#!/usr/bin/env python3
"""Speed of the Python module over wmt17-en-de (16 systems x 3004 segments).

Usage: PYTHONPATH=build/python /usr/bin/python3 bench/python.py [corpora-dir]
(default: ../shared/corpora beside the checkout). Prints the best of three runs of
sentences() per metric on every core and on one thread, and the time of one sentence()
call with empty and with typical segments.
"""

import glob
import os
import sys
import time
import timeit

import quorvan

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def read_segments(path):
    with open(path, encoding="utf-8", newline="") as file:
        text = file.read()
    lines = text.split("\n")
    if text.endswith("\n"):
        lines.pop()
    return lines


def best_of(runs, call):
    best = float("inf")
    for _ in range(runs):
        start = time.perf_counter()
        call()
        best = min(best, time.perf_counter() - start)
    return best


def main():
    corpora = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "..", "shared", "corpora")
    folder = os.path.join(corpora, "wmt17-en-de")
    systems = {path: read_segments(path) for path in sorted(glob.glob(folder + "/systems/*.de"))}
    refs = [read_segments(folder + "/ref.de")]
    pairs = sum(len(segments) for segments in systems.values())
    print(f"wmt17-en-de: {len(systems)} systems, {pairs} segment pairs, {os.cpu_count()} cores")
    for metric in ("chrf", "chrf++", "ter", "bleu"):
        every = quorvan.Scorer([metric], case_sensitive=True)
        one = quorvan.Scorer([metric], case_sensitive=True, threads=1)
        print(f"sentences {metric:7} every core {best_of(3, lambda: every.sentences(systems, refs)):.3f} s,"
              f" one thread {best_of(1, lambda: one.sentences(systems, refs)):.3f} s")
    hypothesis = systems[next(iter(systems))][0]
    for metric in ("bleu", "chrf", "ter"):
        scorer = quorvan.Scorer([metric], case_sensitive=True)
        for label, h, r in (("empty", "", [""]), ("segment 1", hypothesis, [refs[0][0]])):
            count = 100000
            seconds = timeit.timeit(lambda: scorer.sentence(h, r), number=count) / count
            print(f"sentence  {metric:7} {label:9} {seconds * 1e6:.2f} us per call")


if __name__ == "__main__":
    main()
