#!/usr/bin/env bash
# The README's set-up commands need nothing but bash (a fresh Debian 12 has no make): each is
# "bash scripts/NAME.sh" with that script present, and .ci/run runs exactly the README's test
# command.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t commands < <(sed -n '/^## Set-up/,/^## /p' README.md | sed -n 's/^    \(.*\)$/\1/p')
[ "${#commands[@]}" -eq 2 ] || { echo "README set-up: expected two commands, found ${#commands[@]}"; exit 1; }
for c in "${commands[@]}"; do
  [[ "$c" =~ ^bash\ (scripts/[a-z_]+\.sh)$ ]] || { echo "README set-up: not a bash script: $c"; exit 1; }
  [ -f "${BASH_REMATCH[1]}" ] || { echo "README set-up: no ${BASH_REMATCH[1]}"; exit 1; }
done
[ "${commands[1]}" = "bash scripts/test.sh" ] || { echo "README set-up: the second command is not the tests'"; exit 1; }
[ "$(tail -n 1 .ci/run)" = "${commands[1]}" ] || { echo ".ci/run does not run: ${commands[1]}"; exit 1; }
echo "ok: ${commands[*]}"
