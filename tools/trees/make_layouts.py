#!/usr/bin/python3
"""Writes the node-tree files (".csb", docs/csb-format.md) of the menu screens and their effects from the layout
modules in tools/trees/screens/: each module registers its files with @layout("Name.csb") and returns the tree
as plain data. The output is deterministic and committed; a test compares the committed files with a fresh run.

    tools/trees/make_layouts.py [RESOURCE_ROOT] [--only FILE ...] [--list]

RESOURCE_ROOT defaults to resources/.
"""
import argparse
import importlib
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)

import registry  # noqa: E402


def load_all():
    folder = os.path.join(HERE, "screens")
    for name in sorted(os.listdir(folder)):
        if name.endswith(".py") and not name.startswith("_"):
            importlib.import_module("screens." + name[:-3])


def write(root, name, tree):
    path = os.path.join(root, name)
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write(json.dumps(tree, indent=1, ensure_ascii=False))
        out.write("\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root", nargs="?", default=os.path.join(ROOT, "resources"), help="resource root to write")
    parser.add_argument("--only", nargs="+", metavar="FILE", help="only these files")
    parser.add_argument("--list", action="store_true", help="list the files, write nothing")
    args = parser.parse_args()
    load_all()
    names = sorted(registry.LAYOUTS)
    if args.list:
        for name in names:
            print(name)
        return 0
    if args.only:
        unknown = set(args.only) - set(names)
        if unknown:
            parser.error("no layout named %s (see --list)" % ", ".join(sorted(unknown)))
        names = [n for n in names if n in args.only]
    for name in names:
        write(args.root, name, registry.LAYOUTS[name]())
    print("wrote %d node-tree files into %s" % (len(names), args.root))
    return 0


if __name__ == "__main__":
    sys.exit(main())
