#!/bin/sh
# Redraws docs/screenshots/layout: every screen and popup the layout check looks at, in English and Chinese, as
# the check drew it (build/tests/test_layout with OSTROVEL_LAYOUT_SHOTS), kept as 256-colour PNGs, and the page
# that lists them (README.md there). Run after building.
set -e
cd "$(dirname "$0")/../../.."
out=docs/screenshots/layout
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
OSTROVEL_LAYOUT_SHOTS="$shots" build/tests/test_layout --gtest_filter='Layout/*' > "$shots/run.log" 2>&1 ||
  { tail -n 40 "$shots/run.log"; echo "the layout check failed: its pictures are not kept"; exit 1; }
rm -rf "$out"
mkdir -p "$out"
/usr/bin/python3 - "$shots" "$out" <<'EOF'
import glob
import os
import sys

from PIL import Image

shots, out = sys.argv[1], sys.argv[2]
names = sorted({os.path.basename(p)[:-len("_en.png")] for p in glob.glob(os.path.join(shots, "*_en.png"))})
for path in sorted(glob.glob(os.path.join(shots, "*.png"))):
    picture = Image.open(path).convert("RGB")
    picture = picture.quantize(colors=256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    picture.save(os.path.join(out, os.path.basename(path)), optimize=True)
with open(os.path.join(out, "README.md"), "w", encoding="utf-8") as index:
    index.write("# Every screen in both languages\n\n")
    index.write("Drawn by the layout check (`tests/layout`), which found no text leaving its box, its background "
                "or the screen, and none over another; `tools/trees/shots/shoot_layout.sh` redraws them.\n\n")
    index.write("| screen | English | Chinese |\n|---|---|---|\n")
    for name in names:
        index.write("| %s | [en](%s_en.png) | [zh](%s_zh.png) |\n" % (name, name, name))
print("wrote %d pictures into %s" % (len(glob.glob(os.path.join(out, "*.png"))), out))
EOF
