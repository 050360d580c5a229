#!/usr/bin/python3
"""Writes the two string tables, configs/english.xml and configs/chinese.xml under a resource root (resources/).

Every text the game shows is here once, in English and in Chinese (the progression screens' texts, with the
per-item texts of tasks, heroes, skills, talents, props and tower levels, in texts_progression.py). Texts of one
screen or area may also stand in a module of their own beside this file, named texts_<area>.py,
with a dict TEXTS of key -> (English, Chinese); a key given twice anywhere is an error. Run it after changing a
text:

    /usr/bin/python3 tools/strings/make_string_tables.py [RESOURCE_ROOT]
"""

import glob
import importlib.util
import os
import sys
from xml.sax.saxutils import quoteattr

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.join(HERE, "..", "..", "resources")

# Fixed texts: key -> (English, Chinese).
FIXED = {
    "STR_INITSCENE_LOADINGTEXT1": ("Raising the towers...", "正在筑起塔楼……"),
    "STR_INITSCENE_LOADINGTEXT2": ("Mustering the garrisons...", "正在集结守军……"),
    "STR_INITSCENE_LOADINGTEXT3": ("Opening the roads...", "正在开辟道路……"),
    "STR_WARNBOXLAYER_BUTTONCANCLE": ("Cancel", "取消"),
    "STR_WARNBOXLAYER_BUTTONYES": ("Get coins", "获取金币"),
    "STR_WARNBOXLAYER_MESSAGE": ("You do not have enough coins.\nVisit the coin shop?", "金币不足，是否前往金币商店？"),
    "STR_WARNBOXLAYER_TITLE": ("Not enough coins", "金币不足"),
}

def all_texts():
    """key -> (English, Chinese), in the order the files list them."""
    texts = dict(FIXED)
    for key, value in area_texts().items():
        if key in texts:
            raise SystemExit("text key %s is given twice" % key)
        texts[key] = value
    return texts


def area_texts():
    """key -> (English, Chinese) from every texts_<area>.py module beside this file."""
    texts = {}
    for path in sorted(glob.glob(os.path.join(HERE, "texts_*.py"))):
        found = importlib.util.spec_from_file_location(os.path.basename(path)[:-3], path)
        module = importlib.util.module_from_spec(found)
        found.loader.exec_module(module)
        for key, value in module.TEXTS.items():
            if key in texts:
                raise SystemExit("text key %s is given twice (%s)" % (key, os.path.basename(path)))
            if not (isinstance(value, tuple) and len(value) == 2):
                raise SystemExit("text %s in %s is not an (English, Chinese) pair" % (key, os.path.basename(path)))
            texts[key] = value
    return texts


def write(path, language, texts):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<gametexts language=\"%s\">" % language]
    for key in sorted(texts):
        value = texts[key][0 if language == "en" else 1]
        lines.append("    <gametext id=%s str=%s/>" % (quoteattr(key), quoteattr(value)))
    lines.append("</gametexts>")
    with open(path, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")


def main():
    out_dir = os.path.join(sys.argv[1] if len(sys.argv) > 1 else RESOURCES, "configs")
    os.makedirs(out_dir, exist_ok=True)
    texts = all_texts()
    write(os.path.join(out_dir, "english.xml"), "en", texts)
    write(os.path.join(out_dir, "chinese.xml"), "zh", texts)
    print("%d texts in each table" % len(texts))


if __name__ == "__main__":
    main()
