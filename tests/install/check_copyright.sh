#!/usr/bin/env bash
# The copyright file covers what the programs link: every shared library
# that an ELF file of the build needs (readelf -d) is named in it, and it
# names no library that none of them needs. The licence is one in the
# copyright file, the AppStream record and COPYING.
#   check_copyright.sh <build folder> <source folder>
set -euo pipefail
build=$1
source=$2
copyright="$source/packaging/deb/copyright"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

for elf in "$build/src/tarvex-cli" "$build"/lib/tarvex/*.so; do
  [ -f "$elf" ] || fail "no $elf: build the programs first"
  LC_ALL=C readelf -d "$elf" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'
done | LC_ALL=C sort -u > "$work/needed"
[ -s "$work/needed" ] || fail "readelf found no needed library"
grep -o -E '\blib[A-Za-z0-9_+-]*\.so(\.[0-9]+)*|\bld-linux[A-Za-z0-9_-]*\.so(\.[0-9]+)*' "$copyright" \
  | LC_ALL=C sort -u > "$work/named"
missing=$(LC_ALL=C comm -23 "$work/needed" "$work/named")
[ -z "$missing" ] || fail "the copyright file does not name what the programs link: $missing"
stale=$(LC_ALL=C comm -13 "$work/needed" "$work/named")
[ -z "$stale" ] || fail "the copyright file names libraries the programs do not link: $stale"

grep -q -x ' SPDX-License-Identifier: GPL-3.0-or-later' "$copyright" || fail "no SPDX line"
grep -q -x 'License: GPL-3+' "$copyright" || fail "the copyright file's licence is not GPL-3+"
if grep -q -i 'proprietary' "$copyright"; then fail "the copyright file speaks of a proprietary licence"; fi
grep -q '<project_license>GPL-3.0-or-later</project_license>' \
  "$source/packaging/com.korvane.Tarvex.metainfo.xml" || fail "the AppStream licence"
cmp -s "$source/COPYING" /usr/share/common-licenses/GPL-3 || fail "COPYING is not the GPL version 3"
echo "copyright covers: $(tr '\n' ' ' < "$work/needed")"
