#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UBSan, runs the tests:
# every test, or those its arguments pick, which go to ctest as they are
# (bash scripts/test.sh -R '^core/tst_weathercycle$').
# JOBS sets the parallel jobs of the build and of ctest (all cores by default).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup-deps.sh"
bash "$root/scripts/build.sh" build-test -DCMAKE_BUILD_TYPE=Debug -DNIMBRAVA_SANITIZE=ON -DNIMBRAVA_SHARED_LIBS=ON
cd "$root/build-test"
export JOBS="${JOBS:-$(nproc)}"
# Keychain tests need a Secret Service: run the tests inside a private D-Bus session with an
# unlocked keyring, as a desktop session would have.
exec dbus-run-session -- sh -c 'eval "$(printf x | gnome-keyring-daemon --unlock --components=secrets)" >/dev/null; exec ctest --output-on-failure -j "$JOBS" "$@"' sh "$@"
