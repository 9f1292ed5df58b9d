#!/usr/bin/env bash
# A long run of the Release program under Xvfb against the loopback bridge peer and a local weather
# server that misbehaves on a schedule; prints a table every minute and ends with PASS or FAIL.
#   scripts/soak.sh MINUTES
# The Release build goes to build-rel (or SOAK_BUILD); SOAK_DISPLAY picks the Xvfb display (:99).
set -euo pipefail
if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]] || [ "$1" -lt 1 ]; then
  echo "usage: $0 MINUTES" >&2
  exit 2
fi
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SOAK_BUILD:-$root/build-rel}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNIMBRAVA_BUILD_TESTS=OFF \
        -DNIMBRAVA_BUILD_BENCH=OFF
fi
cmake --build "$build" -j3 --target nimbrava nimbrava-bridgepeer nimbrava-grib2csv
exec python3 "$root/scripts/soak.py" "$1" --build "$build" --display "${SOAK_DISPLAY:-:99}"
