#!/usr/bin/env bash
# Installs, from the distribution's packages, whatever this machine lacks:
#   scripts/install-deps.sh        what building and running the programs needs (run.sh)
#   scripts/install-deps.sh test   that, and every outside tool of the tests, benchmarks,
#                                  fuzzing, screenshots and the Debian package (test.sh)
#   scripts/install-deps.sh package  what building the Debian package needs (package.sh)
set -euo pipefail
group=${1:-run}
build=(cmake ninja-build g++ pkg-config libsixel-dev)
tests=(clang libgtest-dev libgmock-dev libbenchmark-dev binutils srecord git tmux libsixel-bin
       libpng-dev xterm xvfb xdotool
       # the waveform tests and the screenshots: viewers, image tools; manual pages; the
       # Debian package's library dependencies
       sigrok-cli gtkwave tcl x11-apps imagemagick fonts-dejavu-core man-db groff-base dpkg-dev
       lintian
       # the catalogue checks extract the marked texts with xgettext
       gettext)
case $group in
  run) wanted=("${build[@]}") ;;
  test) wanted=("${build[@]}" "${tests[@]}") ;;
  package) wanted=("${build[@]}" dpkg-dev) ;;
  *) echo "usage: $0 [test|package]" >&2; exit 2 ;;
esac

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
updated=false
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
update_once() {
  if ! $updated; then
    $sudo apt-get update -qq
    updated=true
  fi
}
install() {
  local missing=() p
  for p in "$@"; do installed "$p" || missing+=("$p"); done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}" >&2
    update_once
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
  fi
}

install "${wanted[@]}"
if [ "$group" = test ]; then
  # clang's sanitizer and fuzzer runtimes come in a package named after clang's own version:
  # libclang-rt-N-dev, or on older releases libclang-common-N-dev, which held them then.
  major=$(clang --version | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n1)
  runtime=libclang-rt-$major-dev
  if ! installed "$runtime"; then
    update_once
    apt-cache show "$runtime" >/dev/null 2>&1 || runtime=libclang-common-$major-dev
  fi
  install "$runtime"
fi
