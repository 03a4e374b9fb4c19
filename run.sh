#!/usr/bin/env bash
# Installs what is missing, builds the game in Release and starts it. Arguments go to the game.
#   ./run.sh --web [--lan]   builds the browser version and serves it on http://127.0.0.1:8080/
#                            (--lan: on every address of this machine, for a phone on the network)
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
if [ "${1:-}" = "--web" ]; then
  web/build.sh
  bind=127.0.0.1
  [ "${2:-}" = "--lan" ] && bind=0.0.0.0
  exec python3 web/serve.py build/web/site --bind "$bind" --port "${PORT:-8080}"
fi
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release -j "$(nproc)" --target korvane
exec build-release/src/korvane "$@"
