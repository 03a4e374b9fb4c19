#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; prints the output of failures.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
run() { ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600 "$@"; }
# The layer check: no include runs up the layers (tools/layers.txt).
run -L layers
# Every test in a process of its own. engine_tests is linked against the engine's libraries
# alone, so the engine cannot lean on game code.
run -LE 'layers|shuffled'
# Each test program again in one process, in a shuffled order, so order dependence shows.
run -L shuffled

# The browser build and its phone test, where the machine has emcc and Chromium.
if command -v emcc >/dev/null && command -v chromium >/dev/null; then
  WEB_BUILD_JOBS="$jobs" web/build.sh
  node tests/web/phone_test.mjs build/web/site build/web/test-output
else
  echo "SKIPPED: the browser test needs emcc and chromium (scripts/install-deps installs them)"
fi

# The room-message decoder under libFuzzer for 30 s, where clang is installed.
scripts/fuzz-room-messages 30
