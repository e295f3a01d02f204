#!/usr/bin/env bash
# Makes the Debian package from the build tree into a temporary folder and checks it: the files
# it installs, its dependencies, its desktop entry and AppStream metainfo, and lintian's verdict.
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; exit 1; }
deb=$(find "$out" -maxdepth 1 -name 'videvuva_*.deb' | head -1)
[ -n "$deb" ] || { echo "no package made"; cat "$out/cpack.log"; exit 1; }
fail=0
listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/videvuva ./usr/share/applications/videvuva.desktop \
         ./usr/share/metainfo/io.github.videvuva.Videvuva.metainfo.xml \
         ./usr/share/icons/hicolor/scalable/apps/videvuva.svg \
         ./usr/share/icons/hicolor/16x16/apps/videvuva.png ./usr/share/icons/hicolor/256x256/apps/videvuva.png \
         ./usr/share/man/man1/videvuva.1.gz ./usr/share/doc/videvuva/copyright ./usr/share/doc/videvuva/changelog.gz; do
  grep -qxF "$f" <<<"$listing" || { echo "missing from the package: $f"; fail=1; }
done
# Nothing outside /usr, nothing of the build tree.
if grep -v '^\./usr/\|^\./$' <<<"$listing"; then echo "files outside /usr"; fail=1; fi
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins fonts-ipafont-gothic; do
  grep -q "$d" <<<"$depends" || { echo "Depends lacks $d: $depends"; fail=1; }
done
dpkg-deb -x "$deb" "$out/root"
desktop-file-validate "$out/root/usr/share/applications/videvuva.desktop" || fail=1
grep -qx 'Exec=videvuva --from-menu' "$out/root/usr/share/applications/videvuva.desktop" || { echo "Exec"; fail=1; }
appstreamcli validate --no-net "$out/root/usr/share/metainfo/io.github.videvuva.Videvuva.metainfo.xml" || fail=1
file "$out/root/usr/bin/videvuva" | grep -q ', stripped' || { echo "/usr/bin/videvuva is not stripped"; fail=1; }
lint=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v 'running with root privileges' || true)
if [ -n "$lint" ]; then echo "lintian: $lint"; fail=1; fi
exit $fail
