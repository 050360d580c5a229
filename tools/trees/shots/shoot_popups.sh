#!/bin/sh
# Redraws docs/screenshots/popups with the game itself, offscreen: the battle's popups and the result screen in
# English, and a few of them in Chinese (render_battle_popups). Run after building.
set -e
cd "$(dirname "$0")/../../.."
out=docs/screenshots/popups
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
for lang in en zh; do
  build/tools/trees/shots/render_battle_popups --out "$shots" --lang $lang > /dev/null
done
mkdir -p "$out"
for name in leveltip pause rate luckbox_chest luckbox_reward result_cards result_revealed result_win3 result_hero \
            result_lost_video result_guide; do
  cp "$shots/${name}_en.png" "$out/"
done
for name in leveltip rate luckbox_chest result_cards result_lost_video; do
  cp "$shots/${name}_zh.png" "$out/"
done
echo "wrote $out"
