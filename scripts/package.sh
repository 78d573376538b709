#!/usr/bin/env bash
# Builds the Debian package of cipovar, cipmenu, cipovar-wave, the help file and the manual
# pages (CPack), in BUILD_DIR (default build-package), and prints the package's path. Install it
# with `sudo apt install ./<package>.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh package
build=${BUILD_DIR:-build-package}
# The optimisation the tests run at; CPack strips the debugging information.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCIPOVAR_TESTS=OFF \
  -DCIPOVAR_BENCH=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}"
(cd "$build" && cpack -G DEB >/dev/null)
package=$(ls -t "$build"/cipovar_*.deb | head -n1)
dpkg-deb --field "$package" Package Version Depends >&2
echo "$package"
