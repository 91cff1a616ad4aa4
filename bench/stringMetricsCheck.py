#!/usr/bin/python3
"""Cross-checks the string metrics (the jiwer rates, CER, CharacTER, EED, RIBES) against a
computation written here from their definitions, on the shared corpora and on generated hard
cases (ties, empty lines, repeated words, lone no-break spaces and tabs, long segments).

Usage: bench/stringMetricsCheck.py SCORER [corpora-dir [METRIC...]]
  SCORER: the bench/stringScores program (see its header), built against this checkout.
Prints, per metric and data set, the largest relative difference of segment and corpus scores;
exits 1 when one is above 1e-12 (EED: when any single-precision segment score differs at all).
"""
import math
import multiprocessing
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile

import numpy as np

F32 = np.float32


def is_space(c):
    return c.isspace()


# --- jiwer 4.0 -------------------------------------------------------------------------------

def jiwer_words(text):
    out, run = [], []
    for c in text:
        if is_space(c):
            run.append(c)
            continue
        if run:
            out.append(' ' if len(run) >= 2 else run[0])
            run = []
        out.append(c)
    if run:
        out.append(' ' if len(run) >= 2 else run[0])
    collapsed = ''.join(out).strip()
    return [w for w in collapsed.split(' ') if w]


def jiwer_chars(text):
    return list(text.strip())


def jiwer_counts(ref, hyp):
    """Hits, substitutions, deletions, insertions of the alignment the definition picks."""
    hits = 0
    while ref and hyp and ref[0] == hyp[0]:
        ref, hyp, hits = ref[1:], hyp[1:], hits + 1
    while ref and hyp and ref[-1] == hyp[-1]:
        ref, hyp, hits = ref[:-1], hyp[:-1], hits + 1
    n, m = len(ref), len(hyp)
    D = [[0] * (m + 1) for _ in range(n + 1)]
    for i in range(n + 1):
        for j in range(m + 1):
            if i == 0 or j == 0:
                D[i][j] = i + j
            else:
                D[i][j] = min(D[i - 1][j] + 1, D[i][j - 1] + 1,
                              D[i - 1][j - 1] + (ref[i - 1] != hyp[j - 1]))
    i, j, sub, dele, ins = n, m, 0, 0, 0
    while i and j:
        if D[i][j] == D[i - 1][j] + 1:
            dele, i = dele + 1, i - 1
        elif j >= 2 and D[i][j - 1] == D[i - 1][j - 1] - 1:
            ins, j = ins + 1, j - 1
        else:
            if ref[i - 1] == hyp[j - 1]:
                hits += 1
            else:
                sub += 1
            i, j = i - 1, j - 1
    dele += i
    ins += j
    assert sub + dele + ins == D[n][m], "the traced alignment is not optimal"
    return hits, sub, dele, ins


def jiwer_scores(pairs, chars):
    H = S = Dl = I = 0
    per_segment = []
    for hyp, ref in pairs:
        split = jiwer_chars if chars else jiwer_words
        c = jiwer_counts(split(ref), split(hyp))
        per_segment.append(c)
        H, S, Dl, I = H + c[0], S + c[1], Dl + c[2], I + c[3]
    return [jiwer_rates(*c) for c in per_segment], jiwer_rates(H, S, Dl, I)


def jiwer_rates(H, S, D, I):
    n_ref, n_hyp = H + S + D, H + S + I
    if n_ref == 0:
        wer = float(I)
        mer = 0.0 if n_hyp == 0 else 1.0
        wip = 1.0 if n_hyp == 0 else 0.0
    else:
        wer = (S + D + I) / n_ref
        mer = (S + D + I) / (H + S + D + I)
        wip = (H / n_ref) * (H / n_hyp) if n_hyp else 0.0
    return {'WER_j': wer, 'MER': mer, 'WIP': wip, 'WIL': 1 - wip, 'CER': wer}


# --- CharacTER -------------------------------------------------------------------------------

def levenshtein(a, b):
    prev = list(range(len(b) + 1))
    for i, x in enumerate(a, 1):
        cur = [i] + [0] * len(b)
        for j, y in enumerate(b, 1):
            cur[j] = min(prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (x != y))
        prev = cur
    return prev[-1]


def character_segment(hyp_text, ref_text):
    h, r = hyp_text.split(), ref_text.split()
    if not h or not r:
        return 1.0
    if h == r:
        return 0.0
    original = list(h)
    distance = levenshtein(h, r)
    while True:
        best = None
        for a in range(len(h)):
            for b in range(len(r)):
                if a == b or h[a] != r[b]:
                    continue
                L = 1
                while a + L < len(h) and b + L < len(r) and h[a + L] == r[b + L]:
                    L += 1
                shifted = h[:a] + h[a + L:]
                shifted[b:b] = h[a:a + L]
                d = levenshtein(shifted, r)
                if best is None or d < best[0] or (d == best[0] and shifted > best[1]):
                    best = (d, shifted)
        if best is None or best[0] >= distance:
            break
        distance, h = best
    cost, p = 0.0, 0
    while p < len(original):
        if original[p] == h[p]:
            p += 1
            continue
        q = next((q for q in range(p + 1, len(h)) if h[q] == original[p]), None)
        if q is None:
            p += 1
            continue
        k = 0
        while p + k < len(original) and q + k < len(h) and original[p + k] == h[q + k]:
            k += 1
        run = original[p:p + k]
        cost += sum(len(w) for w in run) / len(run)
        p += k
    s, t = ' '.join(h), ' '.join(r)
    return min(1.0, (levenshtein(s, t) + cost) / len(s))


# --- EED ---------------------------------------------------------------------------------------

TITLES = ['Dr', 'Jr', 'Prof', 'Rev', 'Gen', 'Mr', 'Mt', 'Mrs', 'Ms']


def eed_preprocess(s):
    s = s.rstrip()
    for mark in '.!?,':
        s = s.replace(mark, ' ' + mark)
    out, i = [], 0
    while i < len(s):
        if s[i].isspace():
            while i < len(s) and s[i].isspace():
                i += 1
            out.append(' ')
        else:
            out.append(s[i])
            i += 1
    s = ''.join(out)
    out, i = [], 0
    digit = lambda c: c.isdecimal()
    while i < len(s):
        w = s[i:i + 5]
        if len(w) == 5 and digit(w[0]) and w[1] == ' ' and w[2] in '.,' and w[3] == ' ' \
                and digit(w[4]):
            out.append(w[0] + w[2] + w[4])
            i += 5
        else:
            out.append(s[i])
            i += 1
    s = ''.join(out)
    out, i = [], 0
    while i < len(s):
        for t in TITLES:
            if s.startswith(t + ' ', i) and i + len(t) + 1 < len(s) and s[i + len(t) + 1] != '\n':
                out.append(t + '.')
                i += len(t) + 2
                break
        else:
            out.append(s[i])
            i += 1
    s = ''.join(out)
    return s.replace('e . g .', 'e.g.').replace('i . e .', 'e.g.').replace('U . S .', 'U.S.')


def eed_batch(pairs):
    """The segment scores of many (hyp, ref) pairs at once: the recurrence runs along the
    characters, the segments side by side in float32 arrays."""
    hs = [' ' + eed_preprocess(h) + ' ' for h, _ in pairs]
    rs = [' ' + eed_preprocess(r) + ' ' for _, r in pairs]
    B = len(pairs)
    n = np.array([len(h) for h in hs])
    m = np.array([len(r) for r in rs])
    N, M = int(n.max()), int(m.max())
    hyp = np.full((B, N), -1, dtype=np.int64)
    ref = np.full((B, M), -2, dtype=np.int64)
    for b in range(B):
        hyp[b, :n[b]] = [ord(c) for c in hs[b]]
        ref[b, :m[b]] = [ord(c) for c in rs[b]]
    row = np.ones((B, N + 1), dtype=F32)
    row[:, 0] = 0
    visits = np.zeros((B, N + 1), dtype=np.int64)
    inside = np.arange(N + 1)[None, :] <= n[:, None]
    rows = np.arange(B)
    for w in range(M):
        active = w < m
        c = ref[:, w]
        nxt = np.empty_like(row)
        nxt[:, 0] = row[:, 0] + F32(1.0)
        diagonal = row[:, :-1] + np.where(hyp == c[:, None], F32(0.0), F32(1.0))
        vertical = row[:, 1:] + F32(1.0)
        best = np.minimum(diagonal, vertical)
        for i in range(1, N + 1):
            nxt[:, i] = np.minimum(nxt[:, i - 1] + F32(0.2), best[:, i - 1])
        at = np.zeros(B, dtype=np.int64)
        low = np.trunc(nxt[:, 0]).astype(np.int64)
        for i in range(1, N + 1):
            lower = inside[:, i] & (nxt[:, i] < low)
            at = np.where(lower, i, at)
            low = np.where(lower, np.trunc(nxt[:, i]).astype(np.int64), low)
        visits[rows[active], at[active]] += 1
        jump = nxt[rows, at] + F32(2.0)
        capped = np.minimum(nxt, jump[:, None])
        nxt = np.where((c == ord(' '))[:, None], capped, nxt)
        row = np.where(active[:, None], nxt, row)
    scores = []
    for b in range(B):
        v = visits[b, 1:n[b] + 1]
        coverage = int(np.sum(np.where(v == 0, 1, v - 1)))
        penalty = F32(0.3) * F32(coverage)
        scores.append(float(min(F32(1.0), (row[b, n[b]] + penalty) / (F32(m[b]) + penalty))))
    return scores


# --- RIBES -------------------------------------------------------------------------------------

def count_ngram(gram, words):
    return sum(1 for k in range(len(words) - len(gram) + 1) if words[k:k + len(gram)] == gram)


def find_ngram(gram, words):
    return next(k for k in range(len(words) - len(gram) + 1) if words[k:k + len(gram)] == gram)


def ribes_segment(hyp, ref):
    if not hyp:
        return 0.0
    aligned = []
    for i, word in enumerate(hyp):
        if word not in ref:
            continue
        if ref.count(word) == 1 and hyp.count(word) == 1:
            aligned.append(ref.index(word))
            continue
        for w in range(1, max(i + 1, len(hyp) - i) + 1):
            if w <= i:
                gram = hyp[i - w:i + 1]
                if count_ngram(gram, ref) == 1 and count_ngram(gram, hyp) == 1:
                    aligned.append(find_ngram(gram, ref) + w)
                    break
            if i + w < len(hyp):
                gram = hyp[i:i + w + 1]
                if count_ngram(gram, ref) == 1 and count_ngram(gram, hyp) == 1:
                    aligned.append(find_ngram(gram, ref))
                    break
    n = len(aligned)
    if n == 1 and len(ref) == 1:
        nkt, precision = 1.0, 1.0 / len(hyp)
    elif n < 2:
        return 0.0
    else:
        ascending = sum(1 for a in range(n) for b in range(a + 1, n) if aligned[a] < aligned[b])
        nkt = ascending / (n * (n - 1) / 2)
        precision = n / len(hyp)
    bp = min(1.0, math.exp(1.0 - len(ref) / len(hyp)))
    return nkt * precision ** 0.25 * bp ** 0.10


def ribes_scores(hyps, refsets, lowercase):
    scores = []
    for k, hyp in enumerate(hyps):
        fold = (lambda t: t.lower()) if lowercase else (lambda t: t)
        h = fold(hyp).split()
        best = None
        for refs in refsets:
            r = fold(refs[k]).split()
            if r:
                value = ribes_segment(h, r)
                best = value if best is None else max(best, value)
        scores.append(best)
    kept = [s for s in scores if s is not None]
    return scores, sum(kept) / len(kept)


# --- comparison --------------------------------------------------------------------------------

def read_lines(path):
    with open(path, encoding='utf-8-sig', newline='\n') as f:
        return f.read().split('\n')[:-1]


def run_scorer(scorer, metric, cand, refs):
    out = subprocess.run([scorer, metric, cand, *refs], check=True, capture_output=True,
                         text=True).stdout.split('\n')
    segments = [float(x) for x in out if x and not x.startswith('total')]
    total = float(next(x for x in out if x.startswith('total')).split()[1])
    return segments, total


def relative(a, b):
    if a == b:
        return 0.0
    return abs(a - b) / max(abs(a), abs(b))


def as_f32(x):
    return struct.unpack('f', struct.pack('f', x))[0]


def expected(metric, hyps, refsets):
    pairs = list(zip(hyps, refsets[0]))
    if metric in ('WER_j', 'MER', 'WIL', 'WIP', 'CER'):
        segments, total = jiwer_scores(pairs, metric == 'CER')
        return [s[metric] for s in segments], total[metric]
    if metric == 'CharacTER':
        segments = [character_segment(h, r) for h, r in pairs]
        return segments, sum(segments) / len(segments)
    if metric == 'EED':
        segments = eed_batch(pairs)
        return segments, sum(segments) / len(segments)
    scores, total = ribes_scores(hyps, refsets, lowercase=False)
    return [s if s is not None else 0.0 for s in scores], total


def compare(job):
    scorer, metric, cand, refs, label = job
    hyps = read_lines(cand)
    refsets = [read_lines(r) for r in refs]
    got_segments, got_total = run_scorer(scorer, metric, cand, refs)
    want_segments, want_total = expected(metric, hyps, refsets)
    assert len(got_segments) == len(want_segments), (metric, label)
    if metric == 'EED':
        worst = sum(1 for g, w in zip(got_segments, want_segments) if as_f32(g) != g or g != w)
        text = f'{worst} segments differ in any bit'
        bad = worst > 0 or relative(got_total, want_total) > 1e-12
    else:
        worst = max([relative(g, w) for g, w in zip(got_segments, want_segments)] + [0.0])
        text = f'largest segment difference {worst:.3g}'
        bad = worst > 1e-12 or relative(got_total, want_total) > 1e-12
    text += f', corpus {relative(got_total, want_total):.3g} ({want_total:.12g})'
    return bad, f'{metric:10} {label:28} {text}'


def generated(work):
    """Hard cases: ties, empty lines, repeated words, lone no-break spaces and tabs, titles,
    long segments, random permutations over a small vocabulary."""
    rng = random.Random(28)
    vocabulary = ['a', 'b', 'c', 'the', 'the', 'Dr', 'Mrs', 'e', 'g', '.', ',', '3', '5']
    fixed = [('', ''), ('', 'a b'), ('a b', ''), ('a\u00a0b', 'a b'), ('a\tb c', 'a b c'),
             ('  a   b  ', 'a b'), ('\u00a0', ''), ('a a a a', 'a a'), ('b a', 'a b'),
             ('Dr Ellen met Mrs Smith , e . g . at 3 . 5 !', 'Dr. Ellen met Mrs. Smith e.g.'),
             ('i . e . U . S . 1 , 2 , 3', 'i.e. U.S. 1,2,3'), ('x y z', 'x y z')]
    hyps, refs = [], []
    for h, r in fixed:
        hyps.append(h)
        refs.append(r)
    for _ in range(600):
        n = rng.choice([0, 1, 2, 3, 5, 8, 13, 21])
        ref = [rng.choice(vocabulary) for _ in range(n)]
        hyp = list(ref)
        rng.shuffle(hyp)
        for _ in range(rng.randrange(3)):
            if hyp:
                hyp[rng.randrange(len(hyp))] = rng.choice(vocabulary)
        if rng.random() < 0.3 and hyp:
            del hyp[rng.randrange(len(hyp))]
        joiner = rng.choice([' ', ' ', '  ', '\t'])
        hyps.append(joiner.join(hyp))
        refs.append(' '.join(ref))
    for _ in range(4):
        ref = [rng.choice(vocabulary) for _ in range(120)]
        hyp = list(ref)
        for _ in range(20):
            k = rng.randrange(len(hyp))
            hyp.insert(rng.randrange(len(hyp)), hyp.pop(k))
        hyps.append(' '.join(hyp))
        refs.append(' '.join(ref))
    cand, ref = os.path.join(work, 'hyp.txt'), os.path.join(work, 'ref.txt')
    with open(cand, 'w', encoding='utf-8') as f:
        f.write(''.join(h + '\n' for h in hyps))
    with open(ref, 'w', encoding='utf-8') as f:
        f.write(''.join(r + '\n' for r in refs))
    return cand, ref


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    scorer = os.path.abspath(sys.argv[1])
    only = sys.argv[3:]
    corpora = sys.argv[2] if len(sys.argv) > 2 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), '..', '..', 'shared', 'corpora')
    single = ['WER_j', 'MER', 'WIL', 'WIP', 'CER', 'CharacTER', 'EED', 'RIBES']
    work = tempfile.mkdtemp()
    try:
        cand, ref = generated(work)
        # Empty references are refused, so RIBES sees the lines with a reference.
        jobs = [(scorer, 'RIBES-skip' if m == 'RIBES' else m, cand, [ref], 'generated')
                for m in single]
        wmt = os.path.join(corpora, 'wmt17-en-de')
        for system in sorted(os.listdir(os.path.join(wmt, 'systems'))):
            jobs += [(scorer, m, os.path.join(wmt, 'systems', system),
                      [os.path.join(wmt, 'ref.de')], 'wmt17/' + system) for m in single]
        one = os.path.join(corpora, 'single-1999')
        jobs += [(scorer, m, os.path.join(one, 'out.en'), [os.path.join(one, 'ref.en')],
                  'single-1999') for m in single]
        multi = os.path.join(corpora, 'multiref-4')
        refs = sorted(os.path.join(multi, 'refs', r)
                      for r in os.listdir(os.path.join(multi, 'refs')))
        jobs += [(scorer, 'RIBES', os.path.join(multi, 'systems', system), refs,
                  'multiref-4/' + system)
                 for system in sorted(os.listdir(os.path.join(multi, 'systems')))]
        if only:
            jobs = [j for j in jobs if j[1] in only or j[1].split('-')[0] in only]
        with multiprocessing.Pool() as pool:
            report = pool.map(compare, jobs, chunksize=1)
    finally:
        shutil.rmtree(work)
    for bad, line in report:
        print(('DIFF ' if bad else '') + line)
    sys.exit(1 if any(bad for bad, _ in report) else 0)


if __name__ == '__main__':
    main()
