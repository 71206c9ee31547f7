#!/usr/bin/env python3
"""Runs the program headless on a scene and fails on any warning in its log.

The footstep logic reports each trigger volume the player's body enters (its name, and the floor
tag when it is a floor volume) at warning level by design; those reports are the only warnings a
healthy run may print, so they are told apart by matching them against the scene's own trigger
volumes (templates included) rather than by any blanket pattern.

usage: run_without_warnings.py CAPTIVE SCENE PREFAB_DIR [captive args...]
"""
import json
import os
import subprocess
import sys
import tempfile

FLOOR_TAGS = {"TileFloor", "WoodFloor", "DirtFloor"}


def trigger_names(obj, prefab_dir, seen, out):
    if not isinstance(obj, dict):
        return
    if any(isinstance(c, dict) and c.get("isTrigger") for c in obj.get("components", [])):
        out.add(obj.get("name", ""))
    t = obj.get("template")
    if isinstance(t, str) and t not in seen:
        seen.add(t)
        with open(os.path.join(prefab_dir, t + ".json")) as f:
            trigger_names(json.load(f), prefab_dir, seen, out)
    for c in obj.get("children", []):
        trigger_names(c, prefab_dir, seen, out)


def main():
    captive, scene, prefab_dir, *args = sys.argv[1:]
    with open(scene) as f:
        doc = json.load(f)
    allowed = set(FLOOR_TAGS)
    seen = set()
    for o in doc.get("objects", []):
        trigger_names(o, prefab_dir, seen, allowed)
    with tempfile.TemporaryDirectory() as user:
        run = subprocess.run([captive, "--headless", "--scene", scene, "--user-dir", user, *args],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    bad = [l for l in run.stdout.splitlines()
           if l.startswith("[warning] ") and l[len("[warning] "):] not in allowed]
    for l in bad:
        print(l)
    if run.returncode != 0:
        print(run.stdout[-4000:])
        print("exit code", run.returncode)
    return 1 if bad or run.returncode != 0 else 0


if __name__ == "__main__":
    sys.exit(main())
