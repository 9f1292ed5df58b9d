#!/usr/bin/env bash
# Configures and builds one build folder: build.sh <folder> [cmake options...]
# JOBS sets the parallel jobs (all cores by default).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
folder="$1"
shift
cmake -S "$root" -B "$root/$folder" -G Ninja "$@" >/dev/null
cmake --build "$root/$folder" -j "${JOBS:-$(nproc)}"
