#!/usr/bin/env python3
"""The analyses recomputed from their definitions, independently of the program, and
compared with its JSON: word accuracy by frequency, the sentence buckets and the n-gram
salience lists, on a case-sensitive run split at Unicode white space (-s --tokenizer none),
as Python's str.split splits, which compare-mt uses.

Usage: bench/analysisCrossCheck.py QUORVAN REF SYSTEM_A SYSTEM_B [SYSTEM ...]
"""
import bisect
import collections
import json
import math
import subprocess
import sys

quorvan, refFile, systems = sys.argv[1], sys.argv[2], sys.argv[3:]


# A byte-order mark stays part of the first word, for compare-mt and for us.
def read(path):
    with open(path, encoding="utf-8") as f:
        return [line.rstrip("\n").split() for line in f]


def bucketOf(cutoffs, value):
    return bisect.bisect_right(cutoffs, value)


refs = read(refFile)
cands = [read(path) for path in systems]
report = json.loads(subprocess.run(
    [quorvan, "-c", *systems, "-r", refFile, "-s", "--tokenizer", "none", "-b", "--format", "json",
     "--analysis"],
    check=True, capture_output=True, text=True).stdout)["analysis"]
problems = []

frequency = collections.Counter(word for ref in refs for word in ref)
cutoffs = [1, 2, 3, 4, 5, 10, 100, 1000]
for s, cand in enumerate(cands):
    counts = [[0, 0, 0] for _ in range(len(cutoffs) + 1)]  # reference, candidate, matched
    for c, r in zip(cand, refs):
        available = collections.Counter(r)
        for word in r:
            counts[bucketOf(cutoffs, frequency[word])][0] += 1
        for word in c:
            bucket = counts[bucketOf(cutoffs, frequency[word])]
            bucket[1] += 1
            if available[word] > 0:
                available[word] -= 1
                bucket[2] += 1
    got = [[b["reference_words"], b["candidate_words"], b["matched"]]
           for b in report["word_accuracy"][s]["buckets"]]
    if got != counts:
        problems.append("word accuracy of %s: %s, expected %s" % (systems[s], got, counts))


def ngrams(words, n):
    return collections.Counter(tuple(words[i:i + n]) for i in range(len(words) - n + 1))


def sentenceBleu(c, r):
    if not c:
        return 0.0
    logSum = 0.0
    for n in range(1, 5):
        cn, rn = ngrams(c, n), ngrams(r, n)
        matches = sum(min(k, rn[g]) for g, k in cn.items())
        total = max(len(c) - n + 1, 0)
        if n == 1 and matches == 0:
            return 0.0
        if n > 1:
            matches, total = matches + 1, total + 1
        logSum += math.log(matches / total)
    brevity = math.exp(1 - len(r) / len(c)) if len(c) < len(r) else 1.0
    return 100 * brevity * math.exp(logSum / 4)


sections = {
    "reference_length": ([10, 20, 30, 40, 50, 60], lambda c, r: len(r)),
    "length_difference": ([-20, -10, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 11, 21],
                          lambda c, r: len(c) - len(r)),
    "sentence_score": ([10, 20, 30, 40, 50, 60, 70, 80, 90], sentenceBleu),
}
for name, (bucketCutoffs, key) in sections.items():
    for s, cand in enumerate(cands):
        expected = [[] for _ in range(len(bucketCutoffs) + 1)]
        for i, (c, r) in enumerate(zip(cand, refs)):
            expected[bucketOf(bucketCutoffs, key(c, r))].append(i + 1)
        got = [b["segments"] for b in report[name][s]["buckets"]]
        if got != expected:
            moved = sum(len(set(g) ^ set(e)) for g, e in zip(got, expected))
            problems.append("%s of %s: %d segments in other buckets" % (name, systems[s], moved))

sums = collections.defaultdict(lambda: [0, 0])
for side in (0, 1):
    for c, r in zip(cands[side], refs):
        for n in range(1, 5):
            rn = ngrams(r, n)
            for g, k in ngrams(c, n).items():
                if rn[g]:
                    sums[g][side] += min(k, rn[g])
entries = [(" ".join(g), m1, m2, (m1 + 1) / (m1 + m2 + 2)) for g, (m1, m2) in sums.items()]
# Python compares strings by code point, as the ties are ordered.
highest = sorted(entries, key=lambda e: (-e[3], e[0]))[:50]
lowest = sorted(entries, key=lambda e: (e[3], e[0]))[:50]
for side, expected in (("highest", highest), ("lowest", lowest)):
    got = [(e["ngram"], e["first"], e["second"], e["salience"])
           for e in report["ngram_differences"][side]]
    if got != expected:
        problems.append("%s salience list differs: first difference at %d" % (
            side, next(i for i, (g, e) in enumerate(zip(got, expected)) if g != e)))

for problem in problems:
    print("MISMATCH:", problem)
print("%d systems, %d segments: %s" % (len(systems), len(refs),
                                       "every count and list as defined" if not problems else
                                       "%d mismatches" % len(problems)))
sys.exit(1 if problems else 0)
