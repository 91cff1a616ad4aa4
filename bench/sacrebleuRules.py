"""The rules of the Python scorers' BLEU, Chinese tokenizer and tercom normalizer, written
afresh from their definitions, for the cross-checks of sacrebleuCrossCheck.py."""

import math
import re
from collections import Counter

# The 13a punctuation set: {|}~ [\]^_` space!"#$%& ()*+ :;<=>?@ and /.
_MARKS = re.compile(r"([{-~\[-` -&(-+:-@/])")
_PERIOD_AFTER = re.compile(r"([^0-9])([.,])")
_PERIOD_BEFORE = re.compile(r"([.,])([^0-9])")
_DASH_AFTER = re.compile(r"([0-9])(-)")


def _punctuation(line):
    line = _MARKS.sub(r" \1 ", line)
    line = _PERIOD_AFTER.sub(r"\1 \2 ", line)
    line = _PERIOD_BEFORE.sub(r" \1 \2", line)
    return _DASH_AFTER.sub(r"\1 \2 ", line)


def _entities(line):
    for entity, char in (("&quot;", '"'), ("&amp;", "&"), ("&lt;", "<"), ("&gt;", ">")):
        line = line.replace(entity, char)
    return line


def tokenize_13a(line):
    line = line.rstrip()
    line = line.replace("<skipped>", "").replace("-\n", "").replace("\n", " ")
    return _punctuation(" " + _entities(line) + " ").split()


ZH_RANGES = [
    (0x3400, 0x4DB5), (0x4E00, 0x9FA5), (0x9FA6, 0x9FBB), (0xF900, 0xFA2D), (0xFA30, 0xFA6A),
    (0xFA70, 0xFAD9), (0x2001, 0x2A6D), (0x2F81, 0x2FA1), (0xFF00, 0xFFEF), (0x2E80, 0x2EFF),
    (0x3000, 0x303F), (0x31C0, 0x31EF), (0x2F00, 0x2FDF), (0x2FF0, 0x2FFF), (0x3100, 0x312F),
    (0x31A0, 0x31BF), (0xFE10, 0xFE1F), (0xFE30, 0xFE4F), (0x2600, 0x26FF), (0x2700, 0x27BF),
    (0x3200, 0x32FF), (0x3300, 0x33FF),
]


def _in(ranges, char):
    code = ord(char)
    return any(first <= code <= last for first, last in ranges)


def tokenize_zh(line):
    spaced = "".join(f" {c} " if _in(ZH_RANGES, c) else c for c in line.strip())
    return _punctuation(spaced).split()


ASIAN_RANGES = [
    (0x4E00, 0x9FFF), (0x3400, 0x4DBF), (0x31C0, 0x31EF), (0x2E80, 0x2EFF), (0x3300, 0x33FF),
    (0xF900, 0xFAFF), (0xFE30, 0xFE4F), (0x3200, 0x3F22),
]
ASIAN_PUNCTUATION = [
    (0x3001, 0x3002), (0x3008, 0x3011), (0x3014, 0x301F), (0xFF61, 0xFF65), (0x30FB, 0x30FB),
] + [(c, c) for c in (0xFF0E, 0xFF0C, 0xFF1F, 0xFF1A, 0xFF1B, 0xFF01, 0xFF02, 0xFF08, 0xFF09)]


def ter_normalize(line, lowercase=True, normalized=False, no_punct=False, asian=False):
    if lowercase:
        line = line.lower()
    if normalized:
        line = _entities(line.replace("\n-", "").replace("\n", " "))
        line = _MARKS.sub(r" \1 ", " " + line + " ")
        line = line.replace("'s ", " 's ")
        line = re.sub(r"'s$", " 's", line)
        line = _PERIOD_AFTER.sub(r"\1 \2 ", line)
        line = _PERIOD_BEFORE.sub(r" \1 \2", line)
        line = _DASH_AFTER.sub(r"\1 \2 ", line)
        if asian:
            line = "".join(
                f" {c} " if _in(ASIAN_RANGES + ASIAN_PUNCTUATION, c) else c for c in line)
    if no_punct:
        line = re.sub(r'[.,?:;!"()]', "", line)
        if asian:
            line = "".join(c for c in line if not _in(ASIAN_PUNCTUATION, c))
    return line.split()


def bleu_statistics(hyp, refs, order=4):
    """Clipped matches and totals per order, the candidate length and the closest reference
    length (the shorter of two equally close)."""
    matches, totals = [0] * order, [0] * order
    for n in range(1, order + 1):
        hyp_grams = Counter(tuple(hyp[i:i + n]) for i in range(len(hyp) - n + 1))
        most = Counter()
        for ref in refs:
            for gram, count in Counter(tuple(ref[i:i + n]) for i in range(len(ref) - n + 1)).items():
                most[gram] = max(most[gram], count)
        matches[n - 1] = sum(min(count, most[gram]) for gram, count in hyp_grams.items())
        totals[n - 1] = max(len(hyp) - n + 1, 0)
    closest = min((abs(len(r) - len(hyp)), len(r)) for r in refs)[1]
    return matches + totals + [len(hyp), closest]


def smoothed_bleu(stats, method="exp", value=None, effective=False, order=4):
    if value is None:
        value = {"floor": 0.1, "add-k": 1}.get(method, 0)
    matches, totals = list(stats[:order]), list(stats[order:2 * order])
    cand, ref = stats[2 * order], stats[2 * order + 1]
    if not any(matches):
        return 0.0
    penalty = 1.0 if cand >= ref else (math.exp(1 - ref / cand) if cand > 0 else 0.0)
    precisions = [0.0] * order
    used = order
    halvings = 1
    for n in range(1, order + 1):
        if method == "add-k" and n > 1:
            matches[n - 1] += value
            totals[n - 1] += value
        if totals[n - 1] == 0:
            break
        if effective:
            used = n
        if matches[n - 1] > 0:
            precisions[n - 1] = matches[n - 1] / totals[n - 1]
        elif method == "exp":
            halvings *= 2
            precisions[n - 1] = 1 / (halvings * totals[n - 1])
        elif method == "floor":
            precisions[n - 1] = value / totals[n - 1]
    logs = [math.log(p) if p > 0 else -9999999999 for p in precisions[:used]]
    return penalty * math.exp(sum(logs) / used)
