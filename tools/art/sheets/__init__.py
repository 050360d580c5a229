"""Sheet modules: every module in this folder registers the sprite sheets and pictures of one screen or one
part of the game with kit.sheet (see ../README.md). make_art.py imports them all, in name order."""
import importlib
import os


def load_all():
    here = os.path.dirname(os.path.abspath(__file__))
    for name in sorted(os.listdir(here)):
        if name.endswith(".py") and not name.startswith("_"):
            importlib.import_module("sheets." + name[:-3])
