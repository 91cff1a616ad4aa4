"""One scorer called from several Python threads at once, and the interpreter lock."""

import random
import threading
import time
from concurrent.futures import ThreadPoolExecutor

import numpy as np
import quorvan
from support import EXAMPLE

SETTINGS = ["bleu", "nist", "chrf++", "ter", "gtm:2", "per"]


def synthetic(segments, seed):
    words = [f"w{i}" for i in range(300)]
    draw = random.Random(seed)
    return [" ".join(draw.choices(words, k=draw.randint(0, 40))) for _ in range(segments)]


def test_calls_from_several_threads_give_the_results_of_one():
    scorer = quorvan.Scorer(SETTINGS)
    scorer.fit_references(EXAMPLE.refs)
    refs = EXAMPLE.refs
    expected_tables = scorer.statistics(EXAMPLE.systems, refs)
    expected_scores = scorer.sentences(EXAMPLE.systems, refs)
    expected_corpus = {s: [r.score for r in rs] for s, rs in scorer.corpus(EXAMPLE.systems, refs).items()}
    pairs = [(h, [r[i] for r in refs]) for hyps in EXAMPLE.systems.values() for i, h in enumerate(hyps)]
    expected_pairs = [scorer.sentence(h, r) for h, r in pairs]

    def task(k):
        kind = k % 5
        if kind == 0:
            tables = scorer.statistics(EXAMPLE.systems, refs)
            return all(np.array_equal(tables[s], expected_tables[s]) for s in tables)
        if kind == 1:
            scores = scorer.sentences(EXAMPLE.systems, refs)
            return all(np.array_equal(scores[s], expected_scores[s]) for s in scores)
        if kind == 2:
            results = scorer.corpus(EXAMPLE.systems, refs)
            return {s: [r.score for r in rs] for s, rs in results.items()} == expected_corpus
        if kind == 3:
            return [scorer.sentence(h, r) for h, r in pairs] == expected_pairs
        # Fitting again with the same references changes no weight.
        scorer.fit_references(refs)
        return True

    with ThreadPoolExecutor(max_workers=8) as pool:
        assert all(pool.map(task, range(80)))


def test_threads_change_no_result():
    systems = {name: synthetic(600, seed) for seed, name in enumerate("abc")}
    refs = [synthetic(600, 10), synthetic(600, 11)]
    tables = []
    for threads in (1, 3, None):
        scorer = quorvan.Scorer(SETTINGS, threads=threads)
        scorer.fit_references(refs)
        tables.append((scorer.statistics(systems, refs), scorer.sentences(systems, refs),
                       scorer.corpus(systems, refs)))
    for statistics, sentences, corpus in tables[1:]:
        for name in systems:
            assert np.array_equal(statistics[name], tables[0][0][name])
            assert np.array_equal(sentences[name], tables[0][1][name])
            assert [r.score for r in corpus[name]] == [r.score for r in tables[0][2][name]]


def test_the_interpreter_runs_other_threads_while_a_call_works():
    # One long call on one thread; the main thread wakes every millisecond meanwhile, which
    # it could not while the call held the interpreter lock.
    scorer = quorvan.Scorer(["ter"], threads=1)
    hypotheses = synthetic(12000, 1)
    refs = [synthetic(12000, 2)]
    started = time.perf_counter()
    scorer.sentences(hypotheses, refs)
    alone = time.perf_counter() - started
    worker = threading.Thread(target=scorer.sentences, args=(hypotheses, refs))
    wakeups = 0
    worker.start()
    while worker.is_alive():
        time.sleep(0.001)
        wakeups += 1
    worker.join()
    assert alone > 0.05
    assert wakeups > 10
