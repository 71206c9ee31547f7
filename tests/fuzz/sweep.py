#!/usr/bin/env python3
"""Mutation sweep of the program's data and user files, one process a run.

Each run edits one file (or the command line) of a private copy of data/ and a fresh user
folder, then runs the program headless for a few frames under a 20 s and 1 GB bound. A run
ends as: ok (exit 0), error (a clear message and a non-zero exit), crash (a signal), hang
(the time bound), memory (the memory bound) or report (a sanitizer's, with --sanitized).

usage: sweep.py CAPTIVE DATA_DIR [--runs N] [--seed S] [--only PARSER,...] [--jobs J] [--sanitized]
"""
import argparse
import collections
import json
import os
import random
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

TIME_LIMIT = 20
MEMORY_LIMIT = 1 << 30

NUMBER = re.compile(r"-?\d+(\.\d+)?([eE][-+]?\d+)?")
STRING = re.compile(r'"(?:[^"\\]|\\.)*"')


def mutate_text(text, rng, self_name=None):
    """One of the edits a damaged file or a scene author's typo makes."""
    kind = rng.choice(["truncate", "bytes", "number", "type", "nan", "deep", "long", "dotdot", "cycle"])
    if kind == "truncate":
        return text[: rng.randrange(len(text) + 1)]
    if kind == "bytes":
        b = bytearray(text.encode())
        for _ in range(rng.randint(1, 8)):
            if b:
                b[rng.randrange(len(b))] = rng.randrange(256)
        return b.decode("latin-1")
    if kind in ("number", "nan"):
        spans = [m.span() for m in NUMBER.finditer(text)]
        if not spans:
            return text + "1e400"
        a, z = rng.choice(spans)
        new = "NaN" if kind == "nan" else rng.choice(["1e400", "-1e400", "1e300", "1e39", "4294967297",
                                                     "18446744073709551615", "-2147483649", "1e-50", "0"])
        return text[:a] + new + text[z:]
    if kind == "type":
        spans = [m.span() for m in STRING.finditer(text)] + [m.span() for m in NUMBER.finditer(text)]
        if not spans:
            return text
        a, z = rng.choice(spans)
        # Only values, not keys: a value follows a colon.
        return text[:a] + rng.choice(["true", "5", "null", "[]", "{}", '"x"', "-1"]) + text[z:]
    if kind == "deep":
        n = rng.choice([1000, 150000])
        spans = [m.span() for m in NUMBER.finditer(text)]
        if not spans:
            return "[" * n + "]" * n
        a, z = rng.choice(spans)
        return text[:a] + "[" * n + text[a:z] + "]" * n + text[z:]
    if kind == "long":
        spans = [m.span() for m in STRING.finditer(text)]
        if not spans:
            return text
        a, z = rng.choice(spans)
        return text[:a] + '"' + "x" * rng.choice([70000, 2000000]) + '"' + text[z:]
    if kind == "dotdot":
        spans = [m.span() for m in re.finditer(r'"(template|controller|clip|name)"\s*:\s*"[^"]*"', text)]
        if not spans:
            return text
        a, z = rng.choice(spans)
        key = text[a:z].split(":")[0]
        return text[:a] + key + ': "' + rng.choice(["../../../../etc/passwd", "..", "/dev/zero", "a/../../b"]) + '"' + text[z:]
    # cycle: a child that uses this very template (prefabs), else a duplicated subtree
    if self_name:
        i = text.find('"children"')
        if i >= 0:
            j = text.find("[", i)
            return text[: j + 1] + '{"name": "Again", "template": "%s"}, ' % self_name + text[j + 1:]
        i = text.rfind("}")
        return text[:i] + ', "children": [{"template": "%s"}]' % self_name + text[i:]
    return text + text


SANITIZED = False  # a sanitizer build reserves far more address space than it uses


def limit():
    if not SANITIZED:
        resource.setrlimit(resource.RLIMIT_AS, (MEMORY_LIMIT, MEMORY_LIMIT))
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def run(cmd, cwd):
    try:
        p = subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=TIME_LIMIT,
                           preexec_fn=limit)
    except subprocess.TimeoutExpired:
        return "hang", b""
    full, out = p.stdout, p.stdout[-3000:]
    if b"AddressSanitizer" in full or b"LeakSanitizer" in full or b"runtime error:" in full:
        return "report", out
    if p.returncode < 0:
        memory = b"bad_alloc" in out or b"std::length_error" in out or b"out of memory" in out
        return ("memory" if memory else "crash"), out
    if p.returncode == 0:
        return "ok", out
    # A non-zero exit must say why.
    return ("error" if b"[error]" in full or b"captive:" in full else "silent"), out


class Sweep:
    def __init__(self, captive, data, root):
        self.captive, self.data, self.root = captive, data, root

    def case(self, parser, index, rng):
        work = os.path.join(self.root, "%s-%d" % (parser, index))
        data = os.path.join(work, "data")
        user = os.path.join(work, "user")
        os.makedirs(user)
        shutil.copytree(self.data, data, ignore=shutil.ignore_patterns("fonts"))
        os.symlink(os.path.join(self.data, "fonts"), os.path.join(data, "fonts"))
        scene = "0"
        base = [self.captive, "--headless", "--data-dir", data, "--user-dir", user, "--frames", "5"]

        def edit(path, self_name=None):
            with open(path, encoding="latin-1") as f:
                text = f.read()
            with open(path, "w", encoding="latin-1") as f:
                f.write(mutate_text(text, rng, self_name))

        if parser == "scene":
            edit(os.path.join(data, "scenes", rng.choice(["menu.json", "sandbox.json"])))
            scene = rng.choice(["0", "3"])
        elif parser == "prefab":
            name = rng.choice(["crate", "barrel", "houseDoor", "helicopter", "enemy", "scorpionRig", "keypad"])
            edit(os.path.join(data, "prefabs", name + ".json"), name)
            scene = "1"
        elif parser == "anim":
            files = ["enemy.json", "player.json", "scorpion.json"] + ["clips/" + c for c in
                                                                       os.listdir(os.path.join(data, "anim", "clips"))]
            edit(os.path.join(data, "anim", rng.choice(files)))
            scene = "1"
        elif parser == "settings":
            shutil.copy(os.path.join(data, "settings.json"), os.path.join(user, "settings.json"))
            edit(os.path.join(user, "settings.json"))
        elif parser == "prefs":
            with open(os.path.join(user, "prefs.json"), "w") as f:
                json.dump({"format": 1, "int": {"Difficulty": 2, "LanguageIndex": 1},
                           "float": {"Sensitivity": 0.75, "MasterVolume": 1.0},
                           "string": {"Language": "FR", "GameMode": "Classic"}}, f, indent=1)
            edit(os.path.join(user, "prefs.json"))
        elif parser == "language":
            edit(os.path.join(data, "MV_Language.json"))
        elif parser == "analytics":
            os.makedirs(os.path.join(user, "analytics"))
            line = json.dumps({"ts": "2027-01-04T20:00:00.000Z", "session": "0123456789abcdef", "event": "Day",
                               "params": {"Day": "day_1"}})
            with open(os.path.join(user, "analytics", "events.jsonl"), "w") as f:
                f.write((line + "\n") * 3)
            edit(os.path.join(user, "analytics", "events.jsonl"))
            return run([self.captive, "--analytics-report", "--user-dir", user], work)
        elif parser == "command line":
            args = ["--sim-seconds", "2", "--dt", "0.02", "--seed", "7", "--pref", "Difficulty=int:2",
                    "--set", "web.timeoutSeconds=5", "--scene", "0"]
            i = rng.randrange(len(args) // 2) * 2 + 1
            args[i] = mutate_text(args[i], rng).replace("\0", "")[:100000]
            return run([self.captive, "--headless", "--data-dir", data, "--user-dir", user] + args, work)
        return run(base + ["--scene", scene], work)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("captive")
    ap.add_argument("data")
    ap.add_argument("--runs", type=int, default=200)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--only", default="scene,prefab,anim,settings,prefs,language,analytics,command line")
    ap.add_argument("--sanitized", action="store_true", help="CAPTIVE is an ASan/UBSan build")
    a = ap.parse_args()
    global SANITIZED
    SANITIZED = a.sanitized
    parsers = a.only.split(",")
    with tempfile.TemporaryDirectory(prefix="captive_sweep_") as root:
        sweep = Sweep(os.path.abspath(a.captive), os.path.abspath(a.data), root)
        jobs = [(p, i, random.Random("%d/%s/%d" % (a.seed, p, i))) for p in parsers for i in range(a.runs)]

        def one(job):
            p, i, rng = job
            outcome, out = sweep.case(p, i, rng)
            shutil.rmtree(os.path.join(root, "%s-%d" % (p, i)), ignore_errors=True)
            return p, i, outcome, out

        table = collections.defaultdict(collections.Counter)
        bad = []
        with ThreadPoolExecutor(a.jobs) as pool:
            for p, i, outcome, out in pool.map(one, jobs):
                table[p][outcome] += 1
                if outcome in ("crash", "hang", "memory", "silent", "report"):
                    tail = out.decode("utf-8", "replace").strip().splitlines()[-2:]
                    bad.append((p, i, outcome, [line[:160] for line in tail]))
    kinds = ["ok", "error", "crash", "hang", "memory", "silent", "report"]
    print("%-13s %5s " % ("parser", "runs") + " ".join("%6s" % k for k in kinds))
    total = collections.Counter()
    for p in parsers:
        total.update(table[p])
        print("%-13s %5d " % (p, sum(table[p].values())) + " ".join("%6d" % table[p][k] for k in kinds))
    print("%-13s %5d " % ("all", sum(total.values())) + " ".join("%6d" % total[k] for k in kinds))
    for p, i, outcome, tail in bad[:40]:
        print("  %s #%d: %s %s" % (p, i, outcome, " | ".join(tail)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
