#!/usr/bin/env bash
# Builds the screenshot tool and makes docs/screenshot.png: the real window on the offscreen
# platform, on a generated data folder with a fixed today.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh vv_screenshot
QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 build/tools/screenshot/vv_screenshot docs/screenshot.png
