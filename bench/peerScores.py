#!/usr/bin/python3
"""Compares --profile sacrebleu with the figures of peer-scores.tsv (the Python scorer's defaults on
the wmt17 systems), to the ten digits after the point that file gives.
Usage: bench/peerScores.py [quorvan binary] [corpora dir]"""

import os
import subprocess
import sys

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
binary = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build", "quorvan")
corpora = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "..", "shared", "corpora")
wmt = os.path.join(corpora, "wmt17-en-de")
systems = sorted(os.listdir(os.path.join(wmt, "systems")))
out = subprocess.run([binary, "-c", *[os.path.join(wmt, "systems", s) for s in systems],
                      "-r", os.path.join(wmt, "ref.de"), "--profile", "sacrebleu", "-b", "--chrf",
                      "--format", "tsv"], check=True, capture_output=True, text=True).stdout
ours = {}
for row in out.splitlines()[1:]:
    system, metric, _, score = row.split("\t")[:4]
    ours[(metric, os.path.basename(system))] = float(score)
names = {"chrF2 case=mixed": "chrF2", "BLEU tokenizer=13a case=mixed": "BLEU"}
failures = 0
checked = 0
with open(os.path.join(corpora, "peer-scores.tsv")) as f:
    for line in f:
        if line.startswith("#") or line.startswith("metric\t"):
            continue
        metric, system, score = line.rstrip("\n").split("\t")
        digits = len(score.split(".")[1])
        mine = f"{ours[(names[metric], system)]:.{digits}f}"
        checked += 1
        if mine != score:
            failures += 1
            print(f"FAIL {metric} {system}: {mine} against {score}")
print(f"{checked - failures} of {checked} peer figures reproduced to every digit")
sys.exit(failures != 0)
