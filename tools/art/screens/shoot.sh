#!/bin/sh
# Redraws docs/screenshots with the game itself, offscreen: the start-up screen (a headless script), the
# warning box and the first, middle and last battle maps (render_screens), the tutorial's guides (render_guides).
# Run after building.
set -e
cd "$(dirname "$0")/../../.."
out=docs/screenshots
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
build/ostrovel --headless --lang en --data-dir "$data" --screenshot-dir "$out" --script tools/art/screens/startup.txt
build/tools/art/screens/render_screens --out "$out" --maps 0,22,44
build/tools/trees/shots/render_guides --out "$out"
echo "wrote $out"
