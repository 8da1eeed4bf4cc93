#!/usr/bin/env bash
# hardening-check on an installed or packaged program and the PDF module,
# with the one check that cannot pass on Debian 12 left out and shown some
# other way: control flow marks. Debian 12's C start files carry none, so the
# linker marks no program (Debian's own /usr/bin/ls has none either); our
# objects still get -fcf-protection's instructions (the build's compile
# commands, checked below).
#   check_hardened.sh <build folder> <program> <module>
set -euo pipefail
build=$1
program=$2
module=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

hardening-check --nocfprotection "$program" || fail "hardening-check on $program"
hardening-check --nocfprotection "$module" || fail "hardening-check on $module"
python3 - "$build/compile_commands.json" <<'PY' || fail "a source compiled without the hardening flags"
import json, sys
wanted = ["-fstack-protector-strong", "-D_FORTIFY_SOURCE=2", "-fstack-clash-protection",
          "-fcf-protection"]
for entry in json.load(open(sys.argv[1])):
    if "/src/" not in entry["file"]:
        continue
    missing = [flag for flag in wanted if flag not in entry["command"].split()]
    assert not missing, f"{entry['file']}: no {' '.join(missing)}"
PY
