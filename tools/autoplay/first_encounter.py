#!/usr/bin/env python3
"""Seconds of free play before the guard's first chase (or catch) of each day, read off autoplay traces.

Runs the autoplay headless over a range of seeds (at most --jobs at once) and, for every day,
measures from the day's "controllable" line to the first "enemy_state" line whose state is
"chasing" (and, separately, "heard"). Prints a line a day and the median and quartiles.

usage: first_encounter.py [--captive BIN] [--difficulty Normal] [--route gate] [--seeds 1-20]
                          [--skill plain|careful] [--sim-seconds 900] [--jobs 4]
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

here = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ap = argparse.ArgumentParser()
ap.add_argument("--captive", default=os.path.join(here, "build/app/captive"))
ap.add_argument("--difficulty", default="Normal")
ap.add_argument("--mode", default="Classic")
ap.add_argument("--routes", default="gate heli sewer")
ap.add_argument("--seeds", default="1-20")
ap.add_argument("--skill", default="plain")
ap.add_argument("--sim-seconds", type=float, default=900)
ap.add_argument("--jobs", type=int, default=4)
ap.add_argument("--data-dir", default=None)
a = ap.parse_args()
first, last = (int(x) for x in a.seeds.split("-"))
work = tempfile.mkdtemp()


def run(route, seed):
    user = os.path.join(work, f"{route}-{seed}")
    os.makedirs(user)
    trace = os.path.join(user, "trace.jsonl")
    subprocess.run([a.captive, "--headless", "--scene", "1", "--seed", str(seed), "--sim-seconds", str(a.sim_seconds),
                    "--autoplay", route, "--autoplay-skill", a.skill, "--pref", "Difficulty=" + a.difficulty,
                    "--pref", "GameMode=" + a.mode, "--pref", "Language=EN", "--user-dir", user, "--trace", trace]
                   + (["--data-dir", a.data_dir] if a.data_dir else []),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    days = []
    start = None
    chase = heard = None
    for line in open(trace):
        r = json.loads(line)
        e = r.get("event")
        if e == "controllable":
            if start is not None:
                days.append((start, chase, heard))
            start, chase, heard = r["t"], None, None
        elif e == "enemy_state" and start is not None:
            if r.get("state") == "chasing" and chase is None:
                chase = r["t"] - start
            if r.get("state") == "heard" and heard is None:
                heard = r["t"] - start
        elif e == "captured" and start is not None:
            if chase is None:  # caught from behind, without a chase
                chase = r["t"] - start
    if start is not None:
        days.append((start, chase, heard))
    return route, seed, days


jobs = [(r, s) for r in a.routes.split() for s in range(first, last + 1)]
with ThreadPoolExecutor(max_workers=min(a.jobs, 4)) as pool:
    results = list(pool.map(lambda j: run(*j), jobs))
chases, firstDay = [], []
for route, seed, days in results:
    for i, (_, chase, heard) in enumerate(days):
        fmt = lambda v: "-" if v is None else f"{v:6.1f}"
        print(f"{route:6} seed {seed:3} day {i + 1}  chase after {fmt(chase)} s  heard after {fmt(heard)} s")
        if chase is not None:
            chases.append(chase)
            if i == 0:
                firstDay.append(chase)
def summary(name, v):
    if not v:
        print(f"{name}: no chase")
        return
    q = statistics.quantiles(v, n=4) if len(v) > 1 else [v[0]] * 3
    print(f"{name}: {len(v)} days with a chase, median {statistics.median(v):.1f} s, quartiles {q[0]:.1f} / {q[2]:.1f} s, min {min(v):.1f} s")
summary("every day", chases)
summary("day 1", firstDay)
