#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; prints the output of failures.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600
