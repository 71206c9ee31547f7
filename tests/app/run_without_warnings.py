#!/usr/bin/env python3
"""Runs the program headless on a scene and fails on any warning in its log.

usage: run_without_warnings.py CAPTIVE SCENE PREFAB_DIR [captive args...]
(PREFAB_DIR is accepted for the callers' sake; the program finds its templates itself.)
"""
import subprocess
import sys
import tempfile


def main():
    captive, scene, _prefab_dir, *args = sys.argv[1:]
    with tempfile.TemporaryDirectory() as user:
        run = subprocess.run([captive, "--headless", "--scene", scene, "--user-dir", user, *args],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    bad = [l for l in run.stdout.splitlines() if l.startswith("[warning] ")]
    for l in bad:
        print(l)
    if run.returncode != 0:
        print(run.stdout[-4000:])
        print("exit code", run.returncode)
    return 1 if bad or run.returncode != 0 else 0


if __name__ == "__main__":
    sys.exit(main())
