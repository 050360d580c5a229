#!/usr/bin/python3
"""Screenshots of the props in battle, drawn by the game itself with the headless script props_battle.txt: a fire
and a freeze on a tower, a lightning strike under the sky's flash, the horn over the player's towers and the prop
shop after a purchase. They go to docs/screenshots/props/.

Run after building:  /usr/bin/python3 tools/props/shoot_props.py [--game build/ostrovel] [--out DIR]
The script needs a data directory with one of each prop: a fresh one is made in a temporary folder.
"""
import argparse
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SHOTS = ["props_fire", "props_freeze", "props_lightning", "props_horn", "props_shop"]


def play(game, data, shots, script):
    command = [game, "--headless", "--lang", "en", "--data-dir", data, "--screenshot-dir", shots, "--script", script]
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit("%s failed (%d):\n%s%s" % (" ".join(command), result.returncode, result.stdout, result.stderr))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "ostrovel"))
    parser.add_argument("--out", default=os.path.join(ROOT, "docs", "screenshots", "props"))
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        data, shots = os.path.join(tmp, "data"), os.path.join(tmp, "shots")
        os.makedirs(shots)
        start = os.path.join(tmp, "start.txt")
        with open(start, "w") as out:
            out.write("frames 60\nquit\n")
        play(args.game, data, shots, start)
        with sqlite3.connect(os.path.join(data, "KelvarinDB.db")) as db:
            db.execute("UPDATE Prop SET currCount = 1")
        play(args.game, data, shots, os.path.join(HERE, "props_battle.txt"))
        os.makedirs(args.out, exist_ok=True)
        for name in SHOTS:
            shutil.copyfile(os.path.join(shots, name + ".png"), os.path.join(args.out, name + ".png"))
    print("wrote %s" % args.out)


if __name__ == "__main__":
    main()
