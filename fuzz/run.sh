#!/usr/bin/env bash
# Builds the fuzz targets (clang preset "fuzz") and runs each for a bounded time, several at
# once, starting from its committed seeds. New inputs go to a scratch folder, never into the
# seed corpus. A crash, a sanitizer report or a hang fails the run and keeps the input under
# build-fuzz/findings/.
#   fuzz/run.sh [SECONDS_PER_TARGET]      default 10, or $KORVANE_FUZZ_SECONDS
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-${KORVANE_FUZZ_SECONDS:-10}}
jobs=${KORVANE_FUZZ_JOBS:-$(nproc)}

if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is not installed; skipping the fuzz targets"
  exit 0
fi
cmake --preset fuzz >/dev/null
cmake --build build-fuzz --target fuzzers -j "$(nproc)"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p build-fuzz/findings
targets=()
for seeds in fuzz/corpus/*/; do
  name=$(basename "$seeds")
  [ -x "build-fuzz/fuzz/$name" ] && targets+=("$name")
done

run_one() {
  name=$1
  mkdir -p "$scratch/$name"
  # A fixed seed, so a run in CI explores the same inputs each time.
  if build-fuzz/fuzz/"$name" -seed=1 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=8192 -artifact_prefix="build-fuzz/findings/$name-" "$scratch/$name" "fuzz/corpus/$name" \
      >"$scratch/$name.log" 2>&1; then
    echo "fuzz: $name: $(grep -Eo '^Done [0-9]+ runs' "$scratch/$name.log" || echo done)"
  else
    echo "fuzz: $name FAILED"
    tail -n 40 "$scratch/$name.log"
    return 1
  fi
}
export -f run_one
export seconds scratch
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'
