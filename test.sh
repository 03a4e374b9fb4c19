#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; prints the output of failures.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
jobs=$(nproc)

# --- Sanitizers. KORVANE_SANITIZE=1 builds and runs the suite under AddressSanitizer and
# UndefinedBehaviorSanitizer (preset "sanitize", folder build-sanitize) instead of the plain
# build; KORVANE_SANITIZE_PROGRAMS="engine game ..." narrows it to those test programs
# ("readers": the engine's file readers on the engine's core alone). ---
if [ "${KORVANE_SANITIZE:-0}" = 1 ]; then
  build=build-sanitize
  cmake --preset sanitize -DKORVANE_READER_TESTS=ON >/dev/null
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  if [ -n "${KORVANE_SANITIZE_PROGRAMS:-}" ]; then
    read -r -a programs <<<"$KORVANE_SANITIZE_PROGRAMS"
    cmake --build "$build" -j "$jobs" --target "${programs[@]/%/_tests}"
    labels=$(IFS='|'; echo "^(${programs[*]})\$")
    ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 900 -L "$labels"
    exit 0
  fi
  cmake --build "$build" -j "$jobs"
  ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 900
  exit 0
fi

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

# --- Fuzzing: every fuzz target (the room messages too) for a bounded time when clang is
# installed (fuzz/run.sh). ---
fuzz/run.sh "${KORVANE_FUZZ_SECONDS:-10}"
