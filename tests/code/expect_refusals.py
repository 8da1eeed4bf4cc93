#!/usr/bin/env python3
"""Runs a code check on a fixture tree that breaks its rules and fails unless
the check fails too and prints every expected line. A line given as
"not:<text>" is one no printed line may hold (what the check must let be).
  expect_refusals.py <check script> <fixture tree> [--then <check argument>] <expected line>..."""
import subprocess, sys

check, tree, expected = sys.argv[1], sys.argv[2], sys.argv[3:]
more = []
if expected[:1] == ['--then']:
    more, expected = expected[1:2], expected[2:]
denied = [line[4:] for line in expected if line.startswith('not:')]
expected = [line for line in expected if not line.startswith('not:')]
run = subprocess.run([sys.executable, check, tree] + more, capture_output=True, text=True)
printed = run.stdout.splitlines()
missing = [line for line in expected if not any(line in p for p in printed)]
if run.returncode == 0 or missing:
    print(run.stdout + run.stderr)
    for line in missing:
        print('not refused: ' + line)
    sys.exit(1)
unexpected = [p for p in printed if any(d in p for d in denied)]
if unexpected:
    print('refused what it must let be: ' + unexpected[0])
    sys.exit(1)
print(f'{len(expected)} refusals found')
