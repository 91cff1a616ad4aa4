#!/usr/bin/python3
"""Checks the sacrebleu-compatible settings against sacrebleuRules.py, written from their
definitions: segment and corpus BLEU under each smoothing method, the Chinese tokenizer and
the tercom normalizer, on the shared corpora and on generated text.
Usage: bench/sacrebleuCrossCheck.py [quorvan binary] [corpora dir]"""

import os
import atexit
import random
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sacrebleuRules as rules  # noqa: E402

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
binary = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build", "quorvan")
corpora = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "..", "shared", "corpora")
work = tempfile.mkdtemp()
atexit.register(shutil.rmtree, work, True)
failures = 0


def lines_of(path):
    with open(path, encoding="utf-8-sig") as f:
        return f.read().split("\n")[:-1]


def write(name, lines):
    path = os.path.join(work, name)
    with open(path, "w", encoding="utf-8") as f:
        f.write("".join(line + "\n" for line in lines))
    return path


def scores(args):
    """Per metric, the total and the segment scores of one system, from the TSV report."""
    out = subprocess.run([binary, "--format", "tsv", "-v", *args], check=True,
                         capture_output=True, text=True).stdout
    found = {}
    for row in out.splitlines()[1:]:
        fields = row.split("\t")
        found.setdefault(fields[1], {})[fields[2]] = float(fields[3])
    return found


def check(label, ours, expected, tolerance=1e-12):
    global failures
    worst = max(abs(ours[key] - expected[key]) for key in expected)
    missing = set(expected) ^ set(ours)
    ok = worst <= tolerance and not missing
    failures += not ok
    print(f"{'ok  ' if ok else 'FAIL'} {label}: {len(expected)} values, largest difference {worst:.3g}")


def generated_pairs(count, seed):
    """Short lines over a small vocabulary, with empty lines, so that orders go without
    matches and lengths tie."""
    rng = random.Random(seed)
    vocab = "the cat sat on a mat dog . , 1 2".split()
    make = lambda: [rng.choice(vocab) for _ in range(rng.choice([0, 1, 2, 3, 4, 6, 9]))]
    return [(make(), make()) for _ in range(count)]


def check_smoothing(label, hyps, refs, tokenize, options):
    cand, ref = write("cand", hyps), write("ref", refs)
    stats = [rules.bleu_statistics(tokenize(h), [tokenize(r)]) for h, r in zip(hyps, refs)]
    total = [sum(column) for column in zip(*stats)]
    for method in ("none", "floor", "add-k", "exp"):
        for effective in (False, True):
            extra = ["--bleu-smooth", method] + (["--bleu-effective-order"] if effective else [])
            ours = scores(["-c", cand, "-r", ref, "-b", *options, *extra])["BLEU"]
            expected = {str(i + 1): rules.smoothed_bleu(s, method, None, effective)
                        for i, s in enumerate(stats)}
            expected[""] = rules.smoothed_bleu(total, method, None, effective)
            check(f"{label} BLEU {' '.join(extra)}", ours, expected)


def check_same_words(label, raw, tokenized, metrics, options):
    """Our tokenizer on the raw lines gives the words that the rules give: every metric that
    reads words scores alike on both."""
    raw_cand, raw_ref = write("raw-cand", raw[0]), write("raw-ref", raw[1])
    tok_cand = write("tok-cand", [" ".join(t) for t in tokenized[0]])
    tok_ref = write("tok-ref", [" ".join(t) for t in tokenized[1]])
    ours = scores(["-c", raw_cand, "-r", raw_ref, *metrics, *options])
    expected = scores(["-c", tok_cand, "-r", tok_ref, "-s", *metrics])
    for metric in expected:
        check(f"{label} {metric}", ours[metric], expected[metric], 0)


def random_text(rng, alphabet, lines):
    return ["".join(rng.choice(alphabet) for _ in range(rng.randint(0, 30))) for _ in range(lines)]


wmt = os.path.join(corpora, "wmt17-en-de")
systems = sorted(os.listdir(os.path.join(wmt, "systems")))
reference = lines_of(os.path.join(wmt, "ref.de"))
uedin = lines_of(os.path.join(wmt, "systems", "uedin-nmt.4722.de"))

# Smoothing: the 13a words of a real system, and generated white-space words.
check_smoothing("wmt17 uedin 13a", uedin, reference, rules.tokenize_13a,
                ["-s", "--tokenizer", "13a"])
pairs = generated_pairs(3000, 7)
check_smoothing("generated", [" ".join(h) for h, _ in pairs], [" ".join(r) for _, r in pairs],
                str.split, ["-s"])

# zh: characters at and around the edges of every range, ASCII punctuation and digits.
rng = random.Random(11)
edges = [chr(c + d) for first, last in rules.ZH_RANGES for c in (first, last) for d in (-1, 0, 1)]
alphabet = edges + list("ab1.,-&;:'\" ") + ["\u4e2d", "\u6587", "\U00020000", "\u3000"]
zh = (random_text(rng, alphabet, 2000), random_text(rng, alphabet, 2000))
check_same_words("zh generated", zh, [[rules.tokenize_zh(l) for l in side] for side in zh],
                 ["-b", "-w", "-p"], ["-s", "--tokenizer", "zh"])

# TER normalizer: each combination on real text and on generated text.
ter_alphabet = (list("aAbB's.,-1\n&;:?!\"()[]{}/~`^_@ ") + ["&quot;", "&amp;", "&lt;", "&gt;", "'s "]
                + [chr(c) for c in (0x4E00, 0x3001, 0x3002, 0xFF01, 0xFF08, 0x3F22, 0x31C0, 0x2E80,
                                    0xFF61, 0x30FB, 0xC4, 0x130)])
generated = (random_text(rng, ter_alphabet, 2000), random_text(rng, ter_alphabet, 2000))
generated = tuple([l.replace("\n", " ") for l in side] for side in generated)
for normalized, no_punct, asian in [(1, 0, 0), (0, 1, 0), (1, 1, 0), (1, 0, 1), (1, 1, 1), (0, 1, 1)]:
    options = (["--ter-normalized"] if normalized else []) + \
              (["--ter-no-punct"] if no_punct else []) + (["--ter-asian-support"] if asian else [])
    for label, raw in (("wmt17 uedin", (uedin, reference)), ("generated", generated)):
        normalize = lambda l: rules.ter_normalize(l, True, normalized, no_punct, asian)
        check_same_words(f"TER {label} {' '.join(options)}", raw,
                         [[normalize(l) for l in side] for side in raw], ["-t"], options)

print("all checks passed" if failures == 0 else f"{failures} checks failed")
sys.exit(failures != 0)
