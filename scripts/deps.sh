#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Videvuva need, when missing.
set -euo pipefail

# qt6-translations-l10n: Qt's own Japanese texts (buttons, the edits' menus); libxcb-xkb-dev:
# the keyboard's lock indicators under X; xvfb: the test of those runs an X server of its own.
# fonts-ipafont-gothic: the diary's faces; fonts-noto-cjk: the faces used without them (the font
# test runs the window without the IPA faces); libfontconfig-dev: the faces looked up by name;
# dpkg-dev, lintian, appstream, file: the Debian package is made and checked by a test.
# poppler-utils: the print tests read their PDFs back with pdftotext and pdffonts.
# syncthing: the test of one diary on two devices runs two instances of it.
packages=(cmake make g++ pkg-config qt6-base-dev qt6-qpa-plugins libgl-dev
          libgtest-dev libbenchmark-dev ncal fonts-ipafont-gothic fonts-noto-cjk libfontconfig-dev
          qt6-translations-l10n libxcb-xkb-dev xvfb desktop-file-utils libglib2.0-bin poppler-utils
          syncthing dpkg-dev lintian appstream file)

missing=()
for p in "${packages[@]}"; do
  # "triggers-pending" or "triggers-awaited": unpacked and configured while another apt job
  # still runs the triggers; the package is there.
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -Eq '^install ok (installed|triggers-pending|triggers-awaited)$'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
# Another apt or dpkg job (an unattended upgrade, a software centre) holds the locks for a while:
# wait for them instead of stopping.
lock_wait=(-o DPkg::Lock::Timeout=900)
if [ "$(id -u)" -eq 0 ]; then
  apt-get "${lock_wait[@]}" update
  DEBIAN_FRONTEND=noninteractive apt-get "${lock_wait[@]}" install -y "${missing[@]}"
elif command -v sudo >/dev/null 2>&1; then
  sudo apt-get "${lock_wait[@]}" update
  sudo DEBIAN_FRONTEND=noninteractive apt-get "${lock_wait[@]}" install -y "${missing[@]}"
else
  echo "Neither root nor sudo: please run, as root:" >&2
  echo "  apt-get -o DPkg::Lock::Timeout=900 install -y ${missing[*]}" >&2
  exit 1
fi
