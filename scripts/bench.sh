#!/usr/bin/env bash
# Builds the benchmarks and runs them all, each figure against its floor measured in the same
# run. Not part of the tests; the machine should be otherwise idle.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh caldate_bench pages_bench settings_bench search_bench widget_daychange_bench \
  widget_longline_bench widget_bigpage_bench widget_folderdlg_bench widget_journal_bench widget_follow_bench widget_help_bench \
  widget_nexthit_bench \
  startup_bench six_edit_window videvuva transfer_bench print_bench
export LC_ALL=C.UTF-8 TZ=UTC
for b in caldate_bench pages_bench settings_bench widget_daychange_bench widget_longline_bench widget_bigpage_bench \
  widget_folderdlg_bench widget_journal_bench widget_help_bench; do
  echo "== $b"
  build/bench/$b
done
echo "== widget_follow_bench"
build/bench/widget_follow_bench --runs=200 --idle-seconds=60
echo "== widget_nexthit_bench"
build/bench/widget_nexthit_bench
echo "== search_bench"
build/bench/search_bench --cold
echo "== startup_bench"
build/bench/startup/startup_bench --runs=30
# Their aims hold under X: with a display (Xvfb and a window manager will do), there as well.
if [ -n "${DISPLAY:-}" ]; then
  echo "== startup_bench under X"
  build/bench/startup/startup_bench --runs=30 --platform=xcb
  echo "== widget_help_bench under X"
  QT_QPA_PLATFORM=xcb build/bench/widget_help_bench --rounds=21
fi
echo "== transfer_bench"
build/bench/transfer/transfer_bench --runs=9
echo "== print_bench"
build/bench/print/print_bench --runs=9
