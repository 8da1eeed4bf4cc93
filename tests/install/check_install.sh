#!/usr/bin/env bash
# Installs the build into a scratch root (DESTDIR, prefix /usr) as make install
# does (stripped) and uses what was installed as a user would: the console
# program from another folder, the window program offscreen until it has read
# its pictures from share/tarvex, and the desktop files through the desktop's
# own validators. Then what must not happen: a build path in any installed
# file, a program or module built without hardening, the PDF module opened
# from anywhere but lib/tarvex, a missing resource folder said more than
# once or without naming where it was looked for.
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
# Long outputs are searched in files, not pipes: grep -q stops reading at its
# first match, and the writer's broken pipe would fail the pipeline
# (pipefail), a match counted as none.

rm -rf "$root"
DESTDIR="$root" cmake --install "$build" --prefix /usr --strip > "$work/install.log"

for file in bin/tarvex bin/tarvex-cli lib/tarvex/libtarvex_pdf_outline.so \
    share/tarvex/brand/app-icon.ico share/tarvex/brand/splash.png share/tarvex/icons \
    share/applications/tarvex.desktop share/mime/packages/tarvex.xml \
    share/metainfo/com.korvane.Tarvex.metainfo.xml \
    share/icons/hicolor/scalable/apps/tarvex.svg \
    share/icons/hicolor/48x48/mimetypes/application-x-tarvex-project.png \
    share/tarvex/examples/driven.tvxp share/tarvex/examples/drilled.tvxp \
    share/tarvex/examples/downdrag.tvxp share/tarvex/examples/driven.tvxs \
    share/tarvex/examples/sounding.csv \
    share/man/man1/tarvex.1.gz share/man/man1/tarvex-cli.1.gz \
    share/doc/tarvex/copyright share/doc/tarvex/changelog.gz; do
  [ -e "$prefix/$file" ] || fail "$file was not installed"
done
for size in 16 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/tarvex.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  file -b "$icon" | grep -q "PNG image data, $size x $size" || fail "$icon is not $size x $size"
done
# One program under two names, and one manual page.
[ "$(readlink "$prefix/bin/tarvex")" = tarvex-cli ] || fail "bin/tarvex is not a link to tarvex-cli"
[ "$(readlink "$prefix/share/man/man1/tarvex-cli.1.gz")" = tarvex.1.gz ] \
  || fail "tarvex-cli.1.gz is not a link to tarvex.1.gz"
for elf in bin/tarvex-cli lib/tarvex/libtarvex_pdf_outline.so; do
  file -b "$prefix/$elf" | grep -q ', stripped' || fail "$elf is not stripped"
done

# Nothing installed names the folders it was built from: no run path, no
# source file name, no debug path, no module path.
folders=("$source" "$build" "$(realpath "$source")" "$(realpath "$build")")
while IFS= read -r -d '' file; do
  LC_ALL=C strings -a "$file" > "$work/strings"
  for folder in "${folders[@]}"; do
    if grep -F -q -- "$folder" "$work/strings"; then
      fail "${file#"$root"} names $folder: $(grep -F -m 1 -- "$folder" "$work/strings")"
    fi
  done
done < <(find "$root" -type f -print0)
LC_ALL=C readelf -d "$prefix/bin/tarvex-cli" > "$work/dynamic"
if grep -q -E 'RPATH|RUNPATH' "$work/dynamic"; then fail "the program has a run path"; fi

# Hardened as Debian builds (dpkg-buildflags, hardening=+all).
bash "$source/tests/install/check_hardened.sh" "$build" "$prefix/bin/tarvex-cli" \
  "$prefix/lib/tarvex/libtarvex_pdf_outline.so" > "$work/hardening.log" \
  || { cat "$work/hardening.log"; fail "hardening"; }

# The console program, from a folder of its own.
cd "$work"
[ "$("$prefix/bin/tarvex-cli" --version)" = "Tarvex $version" ] || fail "--version"
[ "$("$prefix/bin/tarvex" --version)" = "Tarvex $version" ] || fail "--version of the window's name"
"$prefix/bin/tarvex-cli" --check-run "$source/examples/driven.tvxp" result.json \
  || fail "--check-run ended with $?"
python3 - result.json <<'PY' || fail "the check run's result"
import json, sys
result = json.load(open(sys.argv[1]))
assert result["capacity"] and result["cases"], "no capacity or load cases"
PY

export XDG_DATA_HOME="$work/data" APPDATA="" QT_QPA_PLATFORM=offscreen
log="$work/data/Korvane/Tarvex/logs/tarvex.log"
opened() {
  strace -f -qq -e trace=openat -o "$work/trace" timeout -s TERM 6 "$@" 2> "$work/stderr" || true
}
# A PDF report from the console: the installed module adds its outline.
printf 'open %s\nrun\nexport report.pdf\n' "$source/examples/driven.tvxp" > report.txt
strace -f -qq -e trace=openat -o "$work/trace" "$prefix/bin/tarvex-cli" --script report.txt \
  > report.log 2>&1 || { cat report.log; fail "the PDF export"; }
grep -q "lib/tarvex/libtarvex_pdf_outline.so\", O_RDONLY.* = [0-9]" "$work/trace" \
  || fail "the outline module was not opened from lib/tarvex"
pdfinfo -dests report.pdf > "$work/dests"
grep -q '"section-1"' "$work/dests" || fail "the PDF has no outline destinations"

# The installed module moved away, and a library planted where a program
# could be tempted to look instead (beside it, the working folder; the
# build's own module stays where the build made it): none is loaded, the
# PDF is written without its outline, and the log says why.
mv "$prefix/lib/tarvex/libtarvex_pdf_outline.so" "$work/module-away.so"
printf '#include <fcntl.h>\n__attribute__((constructor)) static void planted(void) {\n  creat("%s", 0600);\n}\n' \
  "$work/planted-ran" > planted.c
gcc -shared -fPIC -o "$work/libtarvex_pdf_outline.so" planted.c
cp "$work/libtarvex_pdf_outline.so" "$prefix/bin/"
rm -f report.pdf
strace -f -qq -e trace=openat -o "$work/trace" "$prefix/bin/tarvex-cli" --script report.txt \
  > report.log 2>&1 || { cat report.log; fail "the PDF export without the module"; }
rm "$prefix/bin/libtarvex_pdf_outline.so"
mv "$work/module-away.so" "$prefix/lib/tarvex/libtarvex_pdf_outline.so"
[ ! -e "$work/planted-ran" ] || fail "a planted library ran"
if grep "libtarvex_pdf_outline.so\", O_RDONLY.* = [0-9]" "$work/trace"; then
  fail "a module was opened outside lib/tarvex"
fi
[ -s report.pdf ] || fail "no PDF without the module"
pdfinfo -dests report.pdf > "$work/dests"
if grep -q '"section-1"' "$work/dests"; then fail "an outline without the module"; fi
# Said in the log and beside "Exported", naming where the module was looked for.
why="The PDF report is written without its outline and links: libtarvex_pdf_outline.so could not be opened from $(realpath "$prefix")/lib/tarvex."
grep -q -F -- "$why" "$log" || { cat "$log"; fail "the log does not say why the outline is missing"; }
grep -A1 -E -- "^Exported .*report\.pdf\.$" report.log | grep -q -F -- "$why" \
  || { cat report.log; fail "the console does not say why the outline is missing"; }

# The window program offscreen: it must read its icon, splash and stylesheet
# pictures from share/tarvex. It runs until it is stopped.
opened "$prefix/bin/tarvex"
grep -q "share/tarvex/brand/splash.png\", O_RDONLY.* = [0-9]" "$work/trace" || fail "the splash was not read"
grep -q "share/tarvex/brand/app-icon.ico\", O_RDONLY.* = [0-9]" "$work/trace" || fail "the icon was not read"
grep -q "share/tarvex/icons/.*\.svg\", O_RDONLY.* = [0-9]" "$work/trace" || fail "no stylesheet or toolbar picture was read"
if grep "share/tarvex.* = -1 ENOENT" "$work/trace"; then fail "a picture is missing from share/tarvex"; fi
# An example is read from the installed examples.
opened "$prefix/bin/tarvex" --example downdrag
grep -q "share/tarvex/examples/downdrag.tvxp\", O_RDONLY.* = [0-9]" "$work/trace" \
  || fail "--example did not read share/tarvex/examples/downdrag.tvxp"

# The same program without its resources reads none, and says so once, on
# the error stream and in the log, naming where it looked.
mkdir -p "$work/bare/bin"
cp -L "$prefix/bin/tarvex" "$work/bare/bin/"
rm -f "$log"
opened "$work/bare/bin/tarvex"
if grep -q "brand/splash.png\", O_RDONLY.* = [0-9]" "$work/trace"; then fail "the bare copy found a splash"; fi
missing="The program's resources (pictures, icons, guides) are missing: neither $(realpath "$work")/bare/share/tarvex nor $(realpath "$work")/bare/bin/tarvex-data/resources is a folder. The installation is incomplete."
[ "$(grep -c -F -- "$missing" "$work/stderr")" = 1 ] || { cat "$work/stderr"; fail "the missing resources not said once on the error stream"; }
[ "$(grep -c -F -- "$missing" "$log")" = 1 ] || { cat "$log"; fail "the missing resources not said once in the log"; }
if grep -q "bare/bin/tarvex-data/resources/" "$work/stderr"; then
  cat "$work/stderr"; fail "a missing picture was said on its own"
fi
# The console without its resources says so the same way, once, and its
# reports are still written (without the logo).
rm -f "$log" bare.pdf bare.docx bare.html
printf 'open %s\nrun\nexport bare.pdf\nexport bare.docx\nexport bare.html\n' \
  "$source/examples/driven.tvxp" > bare.txt
"$work/bare/bin/tarvex" --script bare.txt > bare.log 2> "$work/stderr" \
  || { cat bare.log "$work/stderr"; fail "the exports without resources"; }
for report in bare.pdf bare.docx bare.html; do [ -s "$report" ] || fail "no $report without resources"; done
[ "$(grep -c -F -- "$missing" "$work/stderr")" = 1 ] \
  || { cat "$work/stderr"; fail "the console did not say the missing resources once on the error stream"; }
[ "$(grep -c -F -- "$missing" "$log")" = 1 ] \
  || { cat "$log"; fail "the console did not say the missing resources once in the log"; }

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
