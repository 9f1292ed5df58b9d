#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it; JOBS sets the build's parallel jobs
# (all cores by default).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup-deps.sh"
bash "$root/scripts/build.sh" build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNIMBRAVA_BUILD_TESTS=OFF -DNIMBRAVA_BUILD_BENCH=OFF
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  exec xvfb-run -a "$root/build/app/nimbrava" "$@"
fi
exec "$root/build/app/nimbrava" "$@"
