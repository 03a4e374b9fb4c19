#!/usr/bin/env bash
# Builds the browser version into build/web/site (index.html, korvane.js, .wasm, .data and
# their .gz copies). Needs Debian's emscripten; Bullet is built from Debian's source package,
# fetched once through apt and kept under build/web-deps.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
deps="$root/build/web-deps"
out="$root/build/web"

# Pinned: the same version as the desktop build's libbullet-dev.
bullet_version="3.24+dfsg-2"
bullet_orig_sha256="43c1edae2024ba18bb5d7bfd3bb2394b066a79151a29789504a2d8efcdc333d7"
bullet_dir="$deps/bullet-$bullet_version"

command -v emcc >/dev/null || { echo "web build: emcc is missing (apt-get install emscripten)" >&2; exit 1; }
# Debian's emcc finds its node modules only here.
export NODE_PATH=/usr/share/nodejs

fetch_bullet() {
  [ -f "$bullet_dir/src/btBulletDynamicsCommon.h" ] && return
  echo "web build: fetching Debian's bullet $bullet_version source"
  local apt="$deps/apt"
  mkdir -p "$apt/lists/partial" "$apt/download"
  # A private source list, so the machine's own apt setup is left alone.
  echo "deb-src http://deb.debian.org/debian bookworm main" >"$apt/sources.list"
  local opts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=/nonexistent"
              -o "Dir::State::Lists=$apt/lists" -o "APT::Sandbox::User=root")
  apt-get -qq "${opts[@]}" update
  (cd "$apt/download" && apt-get -qq "${opts[@]}" source --download-only "bullet=$bullet_version")
  echo "$bullet_orig_sha256  $apt/download/bullet_${bullet_version%-*}.orig.tar.xz" | sha256sum -c --quiet
  rm -rf "$bullet_dir"
  # dpkg-source checks the files against the signed .dsc and applies Debian's patches.
  dpkg-source -q -x "$apt/download/bullet_$bullet_version.dsc" "$bullet_dir"
}

fetch_bullet
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
emcmake cmake -S "$root/web" -B "$out" -DCMAKE_BUILD_TYPE=Release -DBULLET_SOURCE_DIR="$bullet_dir/src" \
  "${launcher[@]}" >/dev/null
cmake --build "$out" -j "${WEB_BUILD_JOBS:-$(nproc)}"
echo "web build: $out/site"
