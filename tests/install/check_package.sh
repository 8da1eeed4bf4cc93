#!/usr/bin/env bash
# Builds the Debian packages as make package does, twice from nothing, side
# by side in two build folders and without the compiler cache: the two
# builds give the same bytes, so neither where a build is made nor anything
# one compile leaves differently goes into the package. Reads the packages'
# files and control fields, runs lintian (which must find no error and no
# warning) and hardening-check on them, unpacks the program into a scratch
# root with dpkg -x and runs it, and finds the debug information of each
# program and module in the debug package.
#   check_package.sh <build folder> <source folder> <version>
set -euo pipefail
build=$1
source=$2
version=$3
work=$(mktemp -d)
package_build="$build/package-check-1"
trap 'rm -rf "$work" "$build/package-check-1" "$build/package-check-2"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
arch=$(dpkg --print-architecture)

# Each build compiles everything itself: a compiler cache would hand the
# second the first one's objects (and one set up to rewrite paths makes
# objects of its own). Not the make of make test: its job server is not
# this make's. The two share the machine, half its cores each.
jobs=$(( ($(nproc) + 1) / 2 ))
# What make package installs first, once: two package managers at a time
# would wait for each other's lock.
bash "$source/scripts/install-deps" --package > "$work/deps.log" 2>&1 \
  || { tail -n 40 "$work/deps.log"; fail "scripts/install-deps --package"; }
pids=()
for run in 1 2; do
  rm -rf "$build/package-check-$run"
  mkdir -p "$work/out$run"
  env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL CCACHE_DISABLE=1 \
    make -s -C "$source" package PACKAGE_BUILD="$build/package-check-$run" JOBS="$jobs" \
    > "$work/build$run.log" 2>&1 &
  pids+=($!)
done
for run in 1 2; do
  wait "${pids[$((run - 1))]}" || { tail -n 40 "$work/build$run.log"; fail "make package ($run)"; }
done
for run in 1 2; do
  if grep -q 'cmake_pch' "$build/package-check-$run/build.ninja"; then
    fail "make package built with precompiled headers"
  fi
  cp "$build/package-check-$run/tarvex_${version}_${arch}.deb" \
    "$build/package-check-$run/tarvex-dbgsym_${version}_${arch}.deb" "$work/out$run/"
done
rm -f "$build/install.package.sha256"
deb="$work/out1/tarvex_${version}_${arch}.deb"
dbgsym="$work/out1/tarvex-dbgsym_${version}_${arch}.deb"
[ -f "$deb" ] || fail "no tarvex_${version}_${arch}.deb"
[ -f "$dbgsym" ] || fail "no tarvex-dbgsym_${version}_${arch}.deb"
for name in "$(basename "$deb")" "$(basename "$dbgsym")"; do
  first=$(sha256sum < "$work/out1/$name")
  second=$(sha256sum < "$work/out2/$name")
  if [ "$first" != "$second" ]; then
    kept="$build/package-differ"
    rm -rf "$kept" && mkdir -p "$kept" && cp -r "$work/out1" "$work/out2" "$kept/"
    fail "two builds of $name differ: $first, $second (both kept in $kept)"
  fi
  echo "reproducible: $name ${first%% *}" | tee -a "$work/sums"
done

dpkg-deb -c "$deb" | awk '{print $6}' > "$work/files"
for file in ./usr/bin/tarvex ./usr/bin/tarvex-cli ./usr/lib/tarvex/libtarvex_pdf_outline.so \
    ./usr/share/tarvex/brand/splash.png \
    ./usr/share/applications/tarvex.desktop ./usr/share/mime/packages/tarvex.xml \
    ./usr/share/metainfo/com.korvane.Tarvex.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/tarvex.svg ./usr/share/icons/hicolor/48x48/apps/tarvex.png \
    ./usr/share/man/man1/tarvex.1.gz ./usr/share/man/man1/tarvex-cli.1.gz \
    ./usr/share/doc/tarvex/copyright ./usr/share/doc/tarvex/changelog.gz; do
  grep -qx -- "$file" "$work/files" || fail "the package lacks $file"
done
grep -q "^./usr/share/tarvex/resources" "$work/files" && fail "resources under share/tarvex/resources"

[ "$(dpkg-deb -f "$deb" Package)" = tarvex ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version"
dpkg-deb -f "$deb" Maintainer | grep -q -E '^[^<]+ <[^@> ]+@[^@> ]+>$' || fail "Maintainer without an address"
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 libqcustomplot2.1-qt6 libqpdf29; do
  grep -q "\b$package\b" <<<"$depends" || fail "Depends does not name $package: $depends"
done
# No maintainer scripts: only the control fields and the sums.
for package in "$deb" "$dbgsym"; do
  scripts=$(dpkg-deb --ctrl-tarfile "$package" | tar -t | grep -v -x -e './' -e './control' -e './md5sums' || true)
  [ -z "$scripts" ] || fail "$(basename "$package") has maintainer files: $scripts"
done

# What a distribution checks. lintian is one of the packaging tools
# (scripts/install-deps); where it is missing, say so rather than pass
# silently.
if command -v lintian > /dev/null; then
  lintian --fail-on error,warning --tag-display-limit 0 "$deb" "$dbgsym" > "$work/lintian.log" 2>&1 \
    || { cat "$work/lintian.log"; fail "lintian"; }
  echo "lintian $(lintian --version | sed 's/^Lintian v//'): no error, no warning"
else
  echo "lintian is not installed: the package was not checked by it"
fi

# Unpacked into a root of its own, the programs run from anywhere.
dpkg -x "$deb" "$work/root"
dpkg -x "$dbgsym" "$work/debug"
bash "$source/tests/install/check_hardened.sh" "$package_build" "$work/root/usr/bin/tarvex-cli" \
  "$work/root/usr/lib/tarvex/libtarvex_pdf_outline.so" > "$work/hardening.log" \
  || { cat "$work/hardening.log"; fail "hardening"; }
for elf in usr/bin/tarvex-cli usr/lib/tarvex/libtarvex_pdf_outline.so; do
  id=$(LC_ALL=C readelf -n "$work/root/$elf" | sed -n 's/^ *Build ID: *//p')
  debug="$work/debug/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug"
  [ -f "$debug" ] || fail "no debug information for $elf ($id)"
  # Through a file: grep -q would break readelf's pipe (pipefail).
  LC_ALL=C readelf -S "$debug" > "$work/sections" 2> /dev/null || true
  grep -q '\.debug_info' "$work/sections" || fail "$debug holds no .debug_info"
  # The debug information names the sources from the top of the tree, never
  # the folders the build was made in.
  objcopy --decompress-debug-sections "$debug" "$work/plain.debug"
  LC_ALL=C strings -a "$work/plain.debug" > "$work/strings"
  for folder in "$source" "$build" "$(realpath "$source")" "$(realpath "$build")" package-check; do
    if grep -F -q -- "$folder" "$work/strings"; then
      fail "the debug information of $elf names $folder"
    fi
  done
  rm "$work/plain.debug" "$work/strings"
  file -b "$work/root/$elf" | grep -q ', stripped' || fail "$elf is not stripped"
done
cd "$work"
[ "$("$work/root/usr/bin/tarvex-cli" --version)" = "Tarvex $version" ] || fail "--version"
"$work/root/usr/bin/tarvex-cli" --check-run "$source/examples/drilled.tvxp" drilled.json || fail "check run"
[ -s drilled.json ] || fail "no result"
# The sums of the two identical builds, for whoever wants to compare.
cp "$work/sums" "$build/install.package.sha256"
echo "packaged: $(basename "$deb") $(basename "$dbgsym")"
