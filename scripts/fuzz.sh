#!/usr/bin/env bash
# Builds the fuzz targets with clang, AddressSanitizer and UBSan, and fuzzes each over its seed corpus.
#
#   scripts/fuzz.sh [-j JOBS] [--keep] [SECONDS] [TARGET...]
#
# SECONDS per target (default 60); JOBS targets at a time (default 1); without TARGETs, every target.
# Prints one line per target: executions, new inputs, findings. A finding is a crash, a sanitizer
# report, one input running over 1 s, or one input growing the memory by more than 256 MB; its
# input is kept under build-fuzz/fuzz-runs/<target>/findings/. --keep adds the new inputs that
# widen coverage (minimised with -merge=1) to fuzz/corpus/<target>/, up to FUZZ_KEEP_MAX files
# (default 300) per target. The exit code is 1 when anything was found.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

jobs=1
keep=0
seconds=60
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    -j) jobs="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    *[!0-9]*) targets+=("$1"); shift ;;
    *) seconds="$1"; shift ;;
  esac
done
keep_max="${FUZZ_KEEP_MAX:-300}"

bash "$root/scripts/setup-deps.sh" --fuzz
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNIMBRAVA_FUZZ=ON \
  -DNIMBRAVA_BUILD_TESTS=OFF -DNIMBRAVA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_all -j "${BUILD_JOBS:-$(nproc)}"

if [ ${#targets[@]} -eq 0 ]; then
  for source in "$root"/fuzz/targets/*.cpp; do
    targets+=("$(basename "$source" .cpp)")
  done
fi

export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# A small quarantine keeps the resident memory a measure of what the inputs hold. Freed memory stays
# with the process: handing it back to the system could take over a second on a busy machine, and
# the run took that for an input that hangs.
export ASAN_OPTIONS="quarantine_size_mb=64:detect_stack_use_after_return=0:allocator_release_to_os_interval_ms=-1"
quarantine_mb=64
runs="$build/fuzz-runs"

# One target's run; its table line goes to $runs/<target>/result.
fuzz_target() {
  local name="$1"
  local program="$build/fuzz/fuzz_$name"
  local seeds="$root/fuzz/corpus/$name"
  local work="$runs/$name"
  rm -rf "$work"
  mkdir -p "$work/new" "$work/findings" "$seeds"
  # Plan files are read up to 4 MB, and their XML can nest deeper than 64 KB of input can show.
  local max_len=65536
  case "$name" in
    planfsx | planfs9) max_len=524288 ;;
  esac
  local options=(-timeout=1 -malloc_limit_mb=256 -max_len="$max_len" -print_final_stats=1)
  if [ -f "$root/fuzz/dict/$name.dict" ]; then
    options+=("-dict=$root/fuzz/dict/$name.dict")
  fi
  # What the target holds once its seeds have run is the base the 256 MB are counted from.
  local base
  base="$("$program" -runs=0 "${options[@]}" "$seeds" 2>&1 | sed -n 's/.*INITED.*rss: \([0-9]*\)Mb.*/\1/p' | tail -1)"
  local limit=$(( ${base:-0} + 256 + quarantine_mb ))
  "$program" "${options[@]}" -rss_limit_mb="$limit" -max_total_time="$seconds" \
    -artifact_prefix="$work/findings/" "$work/new" "$seeds" >"$work/log" 2>&1 || true
  local executions
  executions="$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1)"
  local added findings
  added="$(find "$work/new" -type f | wc -l)"
  findings="$(find "$work/findings" -type f | wc -l)"
  if [ "$keep" = 1 ] && [ "$findings" = 0 ] && [ "$added" != 0 ]; then
    # Only what widens the coverage of the seeds, each input under its own hash.
    rm -rf "$work/merged"
    cp -r "$seeds" "$work/merged"
    "$program" -merge=1 "${options[@]}" "$work/merged" "$work/new" >"$work/merge.log" 2>&1 || true
    local room=$(( keep_max - $(find "$seeds" -type f | wc -l) ))
    local file
    for file in $(cd "$work/merged" && ls -S -r); do
      [ -e "$seeds/$file" ] && continue
      [ "$room" -le 0 ] && break
      cp "$work/merged/$file" "$seeds/$file"
      room=$(( room - 1 ))
    done
  fi
  printf '%-18s %14s %10s %9s\n' "$name" "${executions:-?}" "$added" "$findings" >"$work/result"
}

mkdir -p "$runs"
for name in "${targets[@]}"; do
  if [ ! -x "$build/fuzz/fuzz_$name" ]; then
    echo "no fuzz target $name" >&2
    exit 2
  fi
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n || true
  done
  fuzz_target "$name" &
done
wait

printf '%-18s %14s %10s %9s\n' target executions "new inputs" findings
found=0
for name in "${targets[@]}"; do
  cat "$runs/$name/result"
  for finding in "$runs/$name"/findings/*; do
    [ -e "$finding" ] || continue
    echo "  finding: $finding (log: $runs/$name/log)"
    found=1
  done
done
exit "$found"
