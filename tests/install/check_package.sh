#!/usr/bin/env bash
# Builds the Debian package from the build folder (as make package does) into
# a scratch folder, reads its file list and control fields, unpacks it into a
# scratch root with dpkg -x and runs the unpacked console program.
#   check_package.sh <build folder> <source folder> <version>
set -euo pipefail
build=$1
source=$2
version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" > "$work/cpack.log") || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/tarvex_"$version"_*.deb) || fail "no tarvex_${version}_*.deb"

dpkg-deb -c "$deb" | awk '{print $NF}' > "$work/files"
for file in ./usr/bin/tarvex ./usr/bin/tarvex-cli ./usr/lib/tarvex/libtarvex_pdf_outline.so \
    ./usr/share/tarvex/brand/splash.png \
    ./usr/share/applications/tarvex.desktop ./usr/share/mime/packages/tarvex.xml \
    ./usr/share/metainfo/com.korvane.Tarvex.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/tarvex.svg ./usr/share/icons/hicolor/48x48/apps/tarvex.png; do
  grep -qx -- "$file" "$work/files" || fail "the package lacks $file"
done
grep -q "^./usr/share/tarvex/resources" "$work/files" && fail "resources under share/tarvex/resources"

[ "$(dpkg-deb -f "$deb" Package)" = tarvex ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version"
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 libqcustomplot2.1-qt6 libqpdf29; do
  grep -q "\b$package\b" <<<"$depends" || fail "Depends does not name $package: $depends"
done

# Unpacked into a root of its own, the programs run from anywhere.
dpkg -x "$deb" "$work/root"
cd "$work"
[ "$("$work/root/usr/bin/tarvex-cli" --version)" = "Tarvex $version" ] || fail "--version"
"$work/root/usr/bin/tarvex-cli" --check-run "$source/examples/drilled.tvxp" drilled.json || fail "check run"
[ -s drilled.json ] || fail "no result"
echo "packaged: $(basename "$deb")"
