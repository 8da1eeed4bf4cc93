#!/usr/bin/env bash
# Installs the build into a scratch root (DESTDIR, prefix /usr) and uses what
# was installed as a user would: the console program from another folder, the
# window program offscreen until it has read its pictures from share/tarvex,
# and the desktop files through the desktop's own validators.
#   check_install.sh <build folder> <source folder> <version>
set -euo pipefail
build=$1
source=$2
version=$3
root="$build/install-root"
prefix="$root/usr"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$root"
DESTDIR="$root" cmake --install "$build" --prefix /usr > "$work/install.log"

for file in bin/tarvex bin/tarvex-cli lib/tarvex/libtarvex_pdf_outline.so \
    share/tarvex/brand/app-icon.ico share/tarvex/brand/splash.png share/tarvex/icons \
    share/applications/tarvex.desktop share/mime/packages/tarvex.xml \
    share/metainfo/com.korvane.Tarvex.metainfo.xml \
    share/icons/hicolor/scalable/apps/tarvex.svg; do
  [ -e "$prefix/$file" ] || fail "$file was not installed"
done
for size in 16 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/tarvex.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  file -b "$icon" | grep -q "PNG image data, $size x $size" || fail "$icon is not $size x $size"
done
# Nothing of the build folder is needed any more.
if grep -a -q "$build/src/tarvex-data" "$prefix/bin/tarvex-cli"; then fail "the program names the build folder"; fi

# The console program, from a folder of its own.
cd "$work"
[ "$("$prefix/bin/tarvex-cli" --version)" = "Tarvex $version" ] || fail "--version"
"$prefix/bin/tarvex-cli" --check-run "$source/examples/driven.tvxp" result.json \
  || fail "--check-run ended with $?"
python3 - result.json <<'PY' || fail "the check run's result"
import json, sys
result = json.load(open(sys.argv[1]))
assert result["capacity"] and result["cases"], "no capacity or load cases"
PY

# The window program offscreen: it must read its icon, splash and stylesheet
# pictures from share/tarvex. It runs until it is stopped.
export XDG_DATA_HOME="$work/data" APPDATA="" QT_QPA_PLATFORM=offscreen
opened() {
  strace -f -qq -e trace=openat -o "$work/trace" timeout -s TERM 6 "$1" || true
}
# A PDF report from the console: the installed module adds its outline.
printf 'open %s\nrun\nexport report.pdf\n' "$source/examples/driven.tvxp" > report.txt
strace -f -qq -e trace=openat -o "$work/trace" "$prefix/bin/tarvex-cli" --script report.txt \
  > report.log 2>&1 || { cat report.log; fail "the PDF export"; }
grep -q "lib/tarvex/libtarvex_pdf_outline.so\", O_RDONLY.* = [0-9]" "$work/trace" \
  || fail "the outline module was not opened from lib/tarvex"
pdfinfo -dests report.pdf | grep -q '"section-1"' || fail "the PDF has no outline destinations"

opened "$prefix/bin/tarvex"
grep -q "share/tarvex/brand/splash.png\", O_RDONLY.* = [0-9]" "$work/trace" || fail "the splash was not read"
grep -q "share/tarvex/brand/app-icon.ico\", O_RDONLY.* = [0-9]" "$work/trace" || fail "the icon was not read"
grep -q "share/tarvex/icons/.*\.svg\", O_RDONLY.* = [0-9]" "$work/trace" || fail "no stylesheet or toolbar picture was read"
if grep "share/tarvex.* = -1 ENOENT" "$work/trace"; then fail "a picture is missing from share/tarvex"; fi

# The same program without its resources reads none: the check above can fail.
mkdir -p "$work/bare/bin"
cp "$prefix/bin/tarvex" "$work/bare/bin/"
opened "$work/bare/bin/tarvex"
if grep -q "brand/splash.png\", O_RDONLY.* = [0-9]" "$work/trace"; then fail "the bare copy found a splash"; fi

# The desktop's validators, and the project type's pattern.
desktop-file-validate "$prefix/share/applications/tarvex.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/com.korvane.Tarvex.metainfo.xml" > "$work/appstream.log" \
  || { cat "$work/appstream.log"; fail "appstreamcli"; }
python3 - "$prefix/share/mime/packages/tarvex.xml" "$prefix/share/applications/tarvex.desktop" <<'PY' \
  || fail "the project file type"
import sys, xml.etree.ElementTree as ET
ns = {"m": "http://www.freedesktop.org/standards/shared-mime-info"}
types = ET.parse(sys.argv[1]).getroot().findall("m:mime-type", ns)
assert [t.get("type") for t in types] == ["application/x-tarvex-project"], types
assert [g.get("pattern") for g in types[0].findall("m:glob", ns)] == ["*.tvxp"]
entry = open(sys.argv[2], encoding="utf-8").read()
assert "MimeType=application/x-tarvex-project;" in entry and "Exec=tarvex %f" in entry
PY
echo "installed and used: $prefix"
