#!/usr/bin/env python3
"""Opens analysis pages in headless Chromium: the dumped DOM must hold every table with
the JSON report's numbers, no request may leave the file, and a screenshot is written.

Usage: .ci/htmlCheck.py BUILD_DIR OUT_DIR
"""
import html.parser
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading

build, out = sys.argv[1], sys.argv[2]
os.makedirs(out, exist_ok=True)
quorvan = os.path.join(build, "quorvan")
fixture = "tests/writers/fixtures/analysis"
failures = []


class Listener:
    """A proxy that only notes the host of every request the browser sends to it."""

    def __init__(self):
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(16)
        self.port = self.sock.getsockname()[1]
        self.hosts = set()
        threading.Thread(target=self.accept, daemon=True).start()

    def accept(self):
        while True:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            conn.settimeout(5)
            try:
                words = conn.recv(4096).split(b"\r\n")[0].decode("latin-1").split()
                target = words[1] if len(words) > 1 else "?"
                self.hosts.add(target.split("://")[-1].split("/")[0].split(":")[0])
            except OSError:
                self.hosts.add("?")
            conn.close()


def chromium(args, listener):
    profile = tempfile.mkdtemp(prefix="quorvan-chromium-")
    command = ["chromium", "--headless", "--disable-gpu", "--no-first-run",
               "--disable-background-networking", "--user-data-dir=" + profile,
               "--disable-component-update", "--disable-sync", "--no-pings",
               "--proxy-server=http://127.0.0.1:%d" % listener.port,
               "--proxy-bypass-list=<-loopback>"]
    if os.geteuid() == 0:
        command.append("--no-sandbox")
    try:
        return subprocess.run(command + args, capture_output=True, text=True, timeout=120,
                              check=True).stdout
    finally:
        shutil.rmtree(profile, ignore_errors=True)


class Dom(html.parser.HTMLParser):
    """The tables' numbers (data-v), the tables, and the script elements."""

    def __init__(self):
        super().__init__()
        self.numbers = set()
        self.tables = 0
        self.scripts = 0

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "table":
            self.tables += 1
        if tag == "script":
            self.scripts += 1
        if "data-v" in attrs:
            self.numbers.add(float(attrs["data-v"]))


def jsonNumbers(report):
    """Every number of a table in the HTML page: scores, intervals, p-values of the baseline
    and of every pair, analysis."""
    numbers = set()
    for entry in report["results"]:
        numbers.add(entry["score"])
        numbers.update(entry.get("interval", []))
        for test in ("paired_bs", "paired_ar"):
            if test in entry:
                numbers.add(entry[test]["p"])
    for pair in report.get("pairs", []):
        # The heat maps show the p-value that decides, the paired bootstrap's when it ran.
        test = "paired_bs" if "paired_bs" in pair else "paired_ar"
        numbers.add(pair[test]["p_adjusted"])
    analysis = report["analysis"]
    for system in analysis["word_accuracy"]:
        for bucket in system["buckets"]:
            numbers.update(bucket[k] for k in ("reference_words", "candidate_words", "matched",
                                               "recall", "precision", "f"))
    for section in ("reference_length", "length_difference", "sentence_score"):
        for system in analysis[section]:
            for bucket in system["buckets"]:
                numbers.add(bucket["count"])
                for score in bucket.get("scores", {}).values():
                    if score["score"] is not None:
                        numbers.add(score["score"])
                    numbers.update(score.get("interval", []))
    for side in ("highest", "lowest"):
        for ngram in analysis["ngram_differences"][side]:
            numbers.update((ngram["first"], ngram["second"], ngram["salience"]))
    for side in ("first", "second"):
        for scores in analysis["segments"][side].values():
            numbers.update(scores)
    return {float(n) for n in numbers}


def ownHosts():
    """What the browser contacts by itself, on an empty page."""
    listener = Listener()
    chromium(["--dump-dom", "about:blank"], listener)
    return listener.hosts


def detectorSees(browserHosts):
    """The check's own test: a page that loads an image from outside is caught."""
    probe = os.path.join(out, "probe.html")
    with open(probe, "w") as f:
        f.write('<!DOCTYPE html><img src="http://probe.invalid/x.png">')
    listener = Listener()
    chromium(["--dump-dom", "file://" + os.path.abspath(probe)], listener)
    return "probe.invalid" in listener.hosts - browserHosts


def check(name, arguments, browserHosts):
    page = os.path.join(out, name + ".html")
    report = os.path.join(out, name + ".json")
    subprocess.run([quorvan] + arguments + ["--seed", "7", "--html", page, "--format", "json",
                                            "--analysis", "-o", report], check=True)
    listener = Listener()
    url = "file://" + os.path.abspath(page)
    dom = Dom()
    dom.feed(chromium(["--dump-dom", url], listener))
    chromium(["--window-size=1280,4000", "--screenshot=" + os.path.join(out, name + ".png"), url],
             listener)
    with open(report, encoding="utf-8") as f:
        expected = jsonNumbers(json.load(f))
    missing = expected - dom.numbers
    if missing:
        failures.append("%s: %d numbers of the JSON are in no table, e.g. %s"
                        % (name, len(missing), sorted(missing)[:5]))
    if dom.tables < 8:
        failures.append("%s: only %d tables in the DOM" % (name, dom.tables))
    if dom.scripts != 1:
        failures.append("%s: %d script elements, 1 expected" % (name, dom.scripts))
    if listener.hosts - browserHosts:
        failures.append("%s: requests left the file for %s"
                        % (name, sorted(listener.hosts - browserHosts)))
    print("%s: %d tables, %d numbers checked, screenshot %s"
          % (name, dom.tables, len(expected), os.path.join(out, name + ".png")))


browserHosts = ownHosts() | ownHosts()
if not detectorSees(browserHosts):
    failures.append("a page's request to another host went unseen")
check("example", ["-c", "example/system-a.txt", "example/system-b.txt", "-r", "example/ref1.txt",
                  "example/ref2.txt", "-b", "-t", "-conf", "200", "--paired-bs", "200"], browserHosts)
# Sixteen systems with long words, right-to-left text and hostile markup.
systems = os.path.join(out, "systems")
os.makedirs(systems, exist_ok=True)
names = []
for k in range(16):
    source = os.path.join(fixture, "system-a.txt" if k % 2 == 0 else "system-b.txt")
    names.append(os.path.join(systems, "system-%02d-<script>&\"quoted\".txt" % k))
    shutil.copyfile(source, names[-1])
check("fixture", ["-c"] + names + ["-r", os.path.join(fixture, "ref.txt"), "-b", "-p", "-s",
                                   "--source", os.path.join(fixture, "source.txt"),
                                   "--paired-bs", "100", "--paired-all"], browserHosts)
for problem in failures:
    print("FAIL:", problem)
sys.exit(1 if failures else 0)
