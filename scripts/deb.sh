#!/usr/bin/env bash
# Builds the Debian package into build/deb (the program first, when needed). Install it with
#   sudo apt install ./build/deb/videvuva_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh videvuva package_docs
(cd build && cpack -B deb)
ls build/deb/*.deb
