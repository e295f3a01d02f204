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
# locales: the Japanese locale (ja_JP.UTF-8) the window is tried under, made below when missing.
packages=(cmake make g++ pkg-config qt6-base-dev qt6-qpa-plugins libgl-dev
          libgtest-dev libbenchmark-dev ncal fonts-ipafont-gothic fonts-noto-cjk libfontconfig-dev
          qt6-translations-l10n libxcb-xkb-dev xvfb desktop-file-utils libglib2.0-bin poppler-utils
          syncthing dpkg-dev lintian appstream file locales)

missing=()
for p in "${packages[@]}"; do
  # "triggers-pending" or "triggers-awaited": unpacked and configured while another apt job
  # still runs the triggers; the package is there.
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -Eq '^install ok (installed|triggers-pending|triggers-awaited)$'; then
    missing+=("$p")
  fi
done
# As root, through sudo, or not at all: then it says what to run, and the script fails at its end.
unrun=0
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    [ $unrun -eq 0 ] && echo "Neither root nor sudo: please run, as root:" >&2
    echo "  $*" >&2
    unrun=1
  fi
}

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  # Another apt or dpkg job (an unattended upgrade, a software centre) holds the locks for a
  # while: wait for them instead of stopping.
  lock_wait=(-o DPkg::Lock::Timeout=900)
  as_root apt-get "${lock_wait[@]}" update
  as_root env DEBIAN_FRONTEND=noninteractive apt-get "${lock_wait[@]}" install -y "${missing[@]}"
fi

# Without the locale, the C library falls back to C and Qt to C.UTF-8 under LANG=ja_JP.UTF-8.
if ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
  echo "Making the locale ja_JP.UTF-8"
  as_root localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi
exit $unrun
