#!/bin/sh
# Redraws docs/screenshots/play with the game itself, offscreen: the level banner, a stream of soldiers after a
# drag, a drag's arrow and the pause dialog on map 6 (the headless script tools/trees/shots/battle_play.txt), and the
# rate prompt and result screen after map 7 played to its end (tools/trees/shots/battle_result.txt). Run after building.
set -e
cd "$(dirname "$0")/../../.."
out=docs/screenshots/play
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
mkdir -p "$out"
build/ostrovel --headless --lang en --data-dir "$data" --screenshot-dir "$out" --script tools/trees/shots/battle_play.txt
rm -rf "$data"/*
build/ostrovel --headless --lang en --data-dir "$data" --screenshot-dir "$out" --script tools/trees/shots/battle_result.txt
echo "wrote $out"
