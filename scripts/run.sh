#!/usr/bin/env bash
# Builds and starts the diary in its data folder (VIDEVUVA_DATA, default ~/Videvuva/Diary).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh videvuva
data=${VIDEVUVA_DATA:-$HOME/Videvuva/Diary}
mkdir -p "$data"
program=$(pwd)/build/diary/shell/videvuva
cd "$data"
exec "$program"
