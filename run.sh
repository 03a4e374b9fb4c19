#!/usr/bin/env bash
# Installs what is missing, builds the game in Release and starts it. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release -j "$(nproc)" --target korvane
exec build-release/src/korvane "$@"
