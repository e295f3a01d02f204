#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Videvuva need, when missing.
set -euo pipefail

# qt6-translations-l10n: Qt's own Japanese texts (buttons, the edits' menus); libxcb-xkb-dev:
# the keyboard's lock indicators under X; xvfb: the test of those runs an X server of its own;
# poppler-utils: the print tests read their PDFs back with pdftotext and pdffonts.
packages=(cmake make g++ pkg-config qt6-base-dev qt6-qpa-plugins libgl-dev
          libgtest-dev libbenchmark-dev ncal fonts-ipafont-gothic qt6-translations-l10n
          libxcb-xkb-dev xvfb desktop-file-utils libglib2.0-bin poppler-utils)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
elif command -v sudo >/dev/null 2>&1; then
  sudo apt-get update
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
else
  echo "Neither root nor sudo: please run, as root:" >&2
  echo "  apt-get install -y ${missing[*]}" >&2
  exit 1
fi
