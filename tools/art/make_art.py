#!/usr/bin/python3
"""Draws every picture of Ostrovel: the sprite sheets (plist + PNG) and loose pictures that the sheet modules in
tools/art/sheets/ register, and (unless --sheets-only) the battle maps with their tilesets, by running
tools/maps/generate.py. Run with /usr/bin/python3 (it has PIL):

    tools/art/make_art.py [RESOURCE_ROOT] [--sheets-only] [--only NAME ...] [--jobs N] [--list]

RESOURCE_ROOT defaults to resources/. The output is deterministic (the same code gives byte-identical files)
and committed; a test compares the committed pictures with a fresh run. See tools/art/README.md.
"""
import argparse
import concurrent.futures
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)

from kit import sheet  # noqa: E402
import sheets  # noqa: E402


def _build(job):
    kind, name, root = job
    started = time.time()
    if kind == "sheet":
        _, fn = sheet.REGISTRY.sheets[name]
        sheet.build_sheet(root, name, fn())
    elif kind == "picture":
        _, fn = sheet.REGISTRY.pictures[name]
        sheet.save_png(fn(), os.path.join(root, name))
    else:
        out = os.path.join(root, "GameLayer", "tiledmaps")
        result = subprocess.run([sys.executable, os.path.join(ROOT, "tools", "maps", "generate.py"), "--out", out],
                                capture_output=True, text=True)
        if result.returncode != 0:
            raise RuntimeError("tools/maps/generate.py failed:\n" + result.stdout + result.stderr)
    return kind, name, time.time() - started


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root", nargs="?", default=os.path.join(ROOT, "resources"), help="resource root to write")
    parser.add_argument("--sheets-only", action="store_true", help="leave the battle maps alone")
    parser.add_argument("--only", nargs="+", metavar="NAME", help="only these sheets or pictures")
    parser.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1), help="parallel workers")
    parser.add_argument("--list", action="store_true", help="list the families, sheets and pictures, draw nothing")
    parser.add_argument("--verbose", action="store_true", help="print the time of every job")
    args = parser.parse_args()

    sheets.load_all()
    registry = sheet.REGISTRY
    if args.list:
        for family, items in registry.families().items():
            print(family)
            for name in items["sheets"]:
                print("  sheet   %s" % name)
            for name in items["pictures"]:
                print("  picture %s" % name)
        return 0
    # Frame names are global in the game: refuse one drawn by two sheets before drawing anything.
    sheet.check_frame_names({name: list(fn()) for name, (_, fn) in registry.sheets.items()})

    jobs = [("sheet", n, args.root) for n in sorted(registry.sheets)]
    jobs += [("picture", n, args.root) for n in sorted(registry.pictures)]
    if args.only:
        unknown = set(args.only) - {n for _, n, _ in jobs}
        if unknown:
            parser.error("no sheet or picture named %s (see --list)" % ", ".join(sorted(unknown)))
        jobs = [j for j in jobs if j[1] in args.only]
    elif not args.sheets_only:
        jobs.insert(0, ("maps", "battle maps", args.root))
    started = time.time()
    if args.jobs > 1:
        with concurrent.futures.ProcessPoolExecutor(max_workers=args.jobs) as pool:
            results = list(pool.map(_build, jobs))
    else:
        results = [_build(j) for j in jobs]
    if args.verbose:
        for kind, name, seconds in sorted(results, key=lambda r: -r[2]):
            print("%6.2f s  %s %s" % (seconds, kind, name))
    print("drew %d sheets and %d pictures%s into %s in %.1f s" % (
        sum(1 for k, _, _ in results if k == "sheet"), sum(1 for k, _, _ in results if k == "picture"),
        " and the battle maps" if any(k == "maps" for k, _, _ in results) else "", args.root,
        time.time() - started))
    return 0


if __name__ == "__main__":
    sys.exit(main())
