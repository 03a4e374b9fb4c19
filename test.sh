#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; prints the output of failures.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600

# The browser build and its phone test, where the machine has emcc and Chromium.
if command -v emcc >/dev/null && command -v chromium >/dev/null; then
  WEB_BUILD_JOBS="$jobs" web/build.sh
  node tests/web/phone_test.mjs build/web/site build/web/test-output
else
  echo "SKIPPED: the browser test needs emcc and chromium (scripts/install-deps installs them)"
fi

# The room-message decoder under libFuzzer for 30 s, where clang is installed.
scripts/fuzz-room-messages 30
