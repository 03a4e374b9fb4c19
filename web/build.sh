#!/usr/bin/env bash
# Builds the browser version into build/web/site (index.html, korvane.js, .wasm, .data and
# their .gz copies). Needs Debian's emscripten; Bullet is built from Debian's source package,
# fetched once through apt (scripts/fetch-bullet) and kept under build/deps, as the desktop
# build does.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
deps="$root/build/deps"
out="$root/build/web"

command -v emcc >/dev/null || { echo "web build: emcc is missing (apt-get install emscripten)" >&2; exit 1; }
# Debian's emcc finds its node modules only here.
export NODE_PATH=/usr/share/nodejs

bullet_src="$("$root/scripts/fetch-bullet" "$deps")"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
emcmake cmake -S "$root/web" -B "$out" -DCMAKE_BUILD_TYPE=Release -DBULLET_SOURCE_DIR="$bullet_src" \
  "${launcher[@]}" >/dev/null
cmake --build "$out" -j "${WEB_BUILD_JOBS:-$(nproc)}"
echo "web build: $out/site"
