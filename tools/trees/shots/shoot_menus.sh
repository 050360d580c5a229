#!/bin/sh
# Redraws the screenshots of the home, campaign and daily screens in docs/screenshots with the game itself,
# headless: a first run with its tutorial guides, a later visit with the gift, the popups, the coin shop and both
# ends of the map selection, and the home hub in Chinese. Run after building.
set -e
cd "$(dirname "$0")/../../.."
out=docs/screenshots
shots=tools/trees/shots
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
build/ostrovel --headless --lang en --data-dir "$data/en" --screenshot-dir "$out" --script "$shots/first_run.txt"
build/ostrovel --headless --lang en --data-dir "$data/en" --screenshot-dir "$out" --script "$shots/later_visit.txt"
build/ostrovel --headless --lang zh --data-dir "$data/zh" --screenshot-dir "$data/zh-first" --script "$shots/first_run.txt"
build/ostrovel --headless --lang zh --data-dir "$data/zh" --screenshot-dir "$out" --script "$shots/home_zh.txt"
echo "wrote $out"
