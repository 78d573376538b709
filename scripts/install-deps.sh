#!/usr/bin/env bash
# Installs, from Debian's packages, whatever this machine lacks to build and test the project.
set -euo pipefail
packages=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev
          libbenchmark-dev binutils srecord tmux libsixel-dev libsixel-bin
          libpng-dev xterm xvfb xdotool
          # the waveform tests and the screenshots: viewers, image tools; manual pages; the
          # Debian package's library dependencies
          sigrok-cli gtkwave x11-apps imagemagick fonts-dejavu-core man-db groff-base
          dpkg-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}" >&2
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
