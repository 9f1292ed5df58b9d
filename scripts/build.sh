#!/usr/bin/env bash
# Configures and builds one build folder: build.sh <folder> [cmake options...]
# JOBS sets the parallel jobs (all cores by default).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
folder="$1"
shift
# A compiler cache makes rebuilds and second checkouts quick; paths are taken relative to the
# checkout so that two checkouts of the same sources share it.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$root/$folder" -G Ninja "${launcher[@]}" "$@" >/dev/null
cmake --build "$root/$folder" -j "${JOBS:-$(nproc)}"
