#!/bin/sh
# Redraws the screenshots of the first battle guide in docs/screenshots with the game itself, headless, in English
# and in Chinese: the first battle of map 0 on a fresh data directory at the guide's first step. Run after
# building.
set -e
cd "$(dirname "$0")/../../.."
out=docs/screenshots
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
for lang in en zh; do
  build/ostrovel --headless --lang "$lang" --data-dir "$data/$lang" --screenshot-dir "$data/shots-$lang" \
    --script tools/trees/shots/battle_guide_1.txt
  cp "$data/shots-$lang/battle_guide1_step1.png" "$out/battle_guide1_step1_$lang.png"
done
echo "wrote $out/battle_guide1_step1_en.png and _zh.png"
