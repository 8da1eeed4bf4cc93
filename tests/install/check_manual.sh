#!/usr/bin/env bash
# The manual page as the build makes it: groff, man and mandoc read it
# without a warning, and the options of its OPTIONS section are exactly the
# options of tarvex-cli --help.
#   check_manual.sh <build folder> <console program>
set -euo pipefail
build=$1
cli=$2
page="$build/packaging/tarvex.1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$page" ] || fail "no $page"

groff -man -wall -z "$page" 2> "$work/groff.log"
[ ! -s "$work/groff.log" ] || { cat "$work/groff.log"; fail "groff -wall"; }
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" > "$work/page.txt" 2> "$work/man.log"
[ ! -s "$work/man.log" ] || { cat "$work/man.log"; fail "man --warnings"; }
mandoc -T lint -W warning "$page" > "$work/mandoc.log" 2>&1 || { cat "$work/mandoc.log"; fail "mandoc -T lint"; }
[ ! -s "$work/mandoc.log" ] || { cat "$work/mandoc.log"; fail "mandoc -T lint"; }

# The option words (-h, --word) of a text, one a line, sorted.
options() { grep -o -E '(^|[^[:alnum:]-])--?[[:alpha:]][[:alnum:]-]*' | sed 's/^[^-]*//' | LC_ALL=C sort -u; }
# Their tags: the manual's at 7 blanks, the help's at 2, each up to the
# first two blanks (the text after them may name other options).
sed -n '/^OPTIONS$/,/^[A-Z][A-Z ]*$/p' "$work/page.txt" | sed '1d;$d' | grep -E '^       [^ ]' \
  | sed 's/^       //; s/  .*//' | options > "$work/page.options"
"$cli" --help | sed -n '/^options:$/,/^$/p' | grep -E '^  [^ ]' | sed 's/^  //; s/  .*//' \
  | options > "$work/help.options"
[ -s "$work/page.options" ] || fail "no options found in the manual page"
diff -u "$work/page.options" "$work/help.options" > "$work/diff" \
  || { cat "$work/diff"; fail "the manual page and --help name different options"; }
# Each option with the names of what it takes, as both list them (a manual
# page writes them in lower case, the help in capitals), and a description
# in both.
tags() { grep -E '^-' | tr '[:upper:]' '[:lower:]' | tr -s ' ' | LC_ALL=C sort -u; }
sed -n '/^OPTIONS$/,/^[A-Z][A-Z ]*$/p' "$work/page.txt" | sed '1d;$d' | grep -E '^       [^ ]' \
  | sed 's/^       //; s/  .*//' | tags > "$work/page.tags"
"$cli" --help | sed -n '/^options:$/,/^$/p' | grep -E '^  [^ ]' | sed 's/^  //; s/  .*//' \
  | tags > "$work/help.tags"
diff -u "$work/page.tags" "$work/help.tags" > "$work/diff" \
  || { cat "$work/diff"; fail "the manual page and --help name what the options take differently"; }
# An option line of the help without a description: its name alone.
undescribed=$("$cli" --help | sed -n '/^options:$/,/^$/p' | sed '1d;$d' \
  | awk '/^  -/ { if (tag != "" && !described) print tag; tag = $0; described = ($0 ~ /[^ ]  +[^ ]/) ; next }
         /^      / { described = 1 }
         END { if (tag != "" && !described) print tag }')
[ -z "$undescribed" ] || fail "--help describes no: $undescribed"
echo "manual page: $(tr '\n' ' ' < "$work/page.options")"
