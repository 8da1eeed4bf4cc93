#!/usr/bin/env python3
"""Writes the CSV exports of one analysis result in SI and US units, the
reference copies the export test compares against. Independent of the
program's own number formatting: numbers go through printf's %.6g.

    build/src/tarvex-cli --check-run examples/driven.tvxp /tmp/driven.json
    python3 tests/data/script/make_export_csv.py /tmp/driven.json tests/data/script/driven_export
"""
import json
import sys

UNITS = {
    "SI": {"force": ("kN", 1.0), "movement": ("mm", 1000.0)},
    "US": {"force": ("kip", 0.2248089430997105), "movement": ("in", 39.37007874015748)},
}


def g(x):
    return "%.6g" % x


def csv_text(result, system):
    fu, F = UNITS[system]["force"]
    mu, M = UNITS[system]["movement"]
    lines = ["head load (%s),head movement (%s),tip load (%s),tip movement (%s)" % (fu, mu, fu, mu)]
    for p in result["load_settlement"]:
        lines.append(",".join([g(p["head_load"] * F), g(p["head_movement"] * M),
                               g(p["tip_load"] * F), g(p["tip_movement"] * M)]))
    if result["capacity"]:
        lines.append("")
        lines.append("method,shaft (%s),tip,weight,nominal,design" % fu)
        for entry in result["capacity"]:
            tip = entry["tip"]
            lines.append(",".join([entry["method"]] + [g(tip[k] * F) for k in
                                                       ("shaft", "tip", "weight", "nominal", "design")]))
    return "".join(line + "\n" for line in lines)


def main():
    result = json.load(open(sys.argv[1], encoding="utf-8"))
    for system in UNITS:
        with open("%s_%s.csv" % (sys.argv[2], system.lower()), "w", encoding="utf-8", newline="\n") as out:
            out.write(csv_text(result, system))


main()
