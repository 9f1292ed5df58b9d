#!/usr/bin/env bash
# A long run of the Release program under Xvfb against the loopback bridge peer and a local weather
# server that misbehaves on a schedule; prints a table every minute and ends with PASS or FAIL.
#   scripts/soak.sh MINUTES
# The Release build goes to build-rel (or SOAK_BUILD), built with JOBS parallel jobs (3); with
# SOAK_NO_BUILD=1 the build is taken as it is. SOAK_DISPLAY picks the Xvfb display (:99),
# SOAK_PORT_BASE the first of three loopback ports (free ones when unset). SOAK_FAIL_AFTER_OUTAGE=1
# makes every download fail once fresh weather came after the outage, SOAK_STALE_AFTER_OUTAGE=1
# makes every download bring the same 4-day-old bundle from then on: the run must then FAIL, and
# one too short to judge that is refused before the build. SOAK_FAILED_IN_ROW=N: N failed downloads
# in a row fail the run (3).
set -euo pipefail
if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]] || [ "$1" -lt 1 ]; then
  echo "usage: $0 MINUTES" >&2
  exit 2
fi
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
switches=(--failed-in-row "${SOAK_FAILED_IN_ROW:-3}")
on() { [ -n "$1" ] && [ "$1" != "0" ]; }
if on "${SOAK_FAIL_AFTER_OUTAGE:-}"; then switches+=(--fail-after-outage); fi
if on "${SOAK_STALE_AFTER_OUTAGE:-}"; then switches+=(--stale-after-outage); fi
python3 "$root/scripts/soak.py" "$1" "${switches[@]}" --check
build="${SOAK_BUILD:-$root/build-rel}"
if [ "${SOAK_NO_BUILD:-0}" != "1" ]; then
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNIMBRAVA_BUILD_TESTS=OFF \
          -DNIMBRAVA_BUILD_BENCH=OFF
  fi
  cmake --build "$build" -j "${JOBS:-3}" --target nimbrava nimbrava-bridgepeer nimbrava-grib2csv
fi
exec python3 "$root/scripts/soak.py" "$1" --build "$build" --display "${SOAK_DISPLAY:-:99}" \
  --port-base "${SOAK_PORT_BASE:-0}" "${switches[@]}"
