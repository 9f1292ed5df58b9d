#!/usr/bin/env bash
# Installs, with apt-get and only when missing, everything Nimbrava needs to build, run and test.
# With --fuzz also clang and its fuzzer runtime, which only the fuzz targets need.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config git
  qtbase5-dev qtbase5-dev-tools libqt5sql5-sqlite qtdeclarative5-dev libqt5quickwidgets5
  qtlocation5-dev qtpositioning5-dev qml-module-qtlocation qml-module-qtpositioning
  qml-module-qtquick2 qttools5-dev-tools qttools5-dev qtkeychain-qt5-dev
  libshp-dev zlib1g-dev libssl-dev libbenchmark-dev
  libeccodes-dev
  xvfb xauth gnome-keyring dbus libsecret-tools
  locales python3
  poppler-utils
  ccache
)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
