#!/bin/bash
# Builds the web folder and node's velo-replay (preset `web`), then checks
# them against the native velo-replay given: traces and pictures in node,
# and the page in headless chromium, with keys, with pads and by touch on
# a phone and a tablet, the editor page as a player uses it, with a mouse
# and on a phone by touch, and the page as an app (installed, offline,
# updated, keeping a player's packs). Prints how long each part took.
set -euo pipefail
cd "$(dirname "$0")/../.."
native="$(realpath "${1:?usage: tests/web/run.sh NATIVE_VELO_REPLAY}")"
seconds() { echo $(( $(date +%s) - $1 )); }

start=$(date +%s)
cmake --preset web >/dev/null
cmake --build --preset web -j"$(nproc)"
build_s=$(seconds "$start")

start=$(date +%s)
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
npm_s=$(seconds "$start")

start=$(date +%s)
node tests/web/node-replays.mjs "$native" build-web/velo-replay.js
node_s=$(seconds "$start")

start=$(date +%s)
node tests/web/browser.mjs build-web/web "$native" build-web/velo-replay.js build-web/browser-test
browser_s=$(seconds "$start")

start=$(date +%s)
node tests/web/pads.mjs build-web/web
pads_s=$(seconds "$start")

start=$(date +%s)
node tests/web/touch.mjs build-web/web "$native" build-web/velo-replay.js build-web/touch-test
touch_s=$(seconds "$start")

start=$(date +%s)
node tests/web/editor.mjs build-web/web "$native" build-web/velo-replay.js build-web/editor-test
editor_s=$(seconds "$start")

start=$(date +%s)
node tests/web/editor-touch.mjs build-web/web "$native" build-web/editor-touch-test
editor_touch_s=$(seconds "$start")

start=$(date +%s)
node tests/web/app.mjs build-web/web build-web/web-tools/node_modules "$native" build-web/app-test
app_s=$(seconds "$start")

echo "web tests took: build ${build_s} s, npm ${npm_s} s, node replays ${node_s} s, browser ${browser_s} s, pads ${pads_s} s, touch ${touch_s} s, editor ${editor_s} s, editor by touch ${editor_touch_s} s, app ${app_s} s"
ls -l build-web/web | awk 'NR > 1 { printf "  %10d  %s\n", $5, $9 }'
