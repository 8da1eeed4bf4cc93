#!/usr/bin/env python3
"""Writes the golden vectors of the number texts and the JSON dialects.

Run once from this folder; the outputs are committed and the tests read them
(the tests never run Python). Reference behaviour: Python 3's json module and
float repr / printf-style formatting.

Files:
  shortest.tsv   bits<TAB>repr(x)
  printf.tsv     bits<TAB>conv<TAB>text      conv: g<p>, #g<p>, f<p>, e<p>
  round.tsv      bits<TAB>n<TAB>bits of round(x, n)
  reader.tsv     hex(input)<TAB>OK<TAB>json.dumps(value)
                 hex(input)<TAB>ERR<TAB>msg<TAB>line<TAB>column
  writers.dat    records "@@ <case> <dialect> <byte count>\\n<bytes>\\n",
                 dialect in input, project, fingerprint, export, history
"""
import json
import math
import random
import struct


def bits(x):
    return struct.pack(">d", x).hex()


def from_bits(h):
    return struct.unpack(">d", bytes.fromhex(h))[0]


def floats():
    vals = [
        0.0, -0.0, 5e-324, -5e-324, 1e-323, 2.2250738585072014e-308, 2.225073858507201e-308,
        1.7976931348623157e308, -1.7976931348623157e308, 1e300, -1e300, 1e-300, 1e308,
        1e21, 1e22, 1e23, -1e22, 1e15, 1e16, -1e16, 1e17, 9999999999999998.0,
        999999999999999.9, 999999999999999.0, 1234567890123456.0, 123456789012345.6,
        1e-4, 1e-5, -1e-4, -1e-5, 0.0001, 0.00011, 0.000099, 9.999999999999999e-05,
        1.0, 2.0, 10.0, 100.0, 1000.0, 20.0, -100.0, 0.1, 0.2, 0.3, 0.1 + 0.2, 1 / 3, 2 / 3,
        math.pi, math.e, 2.0 ** 53, 2.0 ** 53 + 2, 2.0 ** 63, 2.0 ** 64, 2.0 ** -1074 * 3,
        0.5, 1.5, 2.5, 3.5, 0.125, 0.375, 0.625, 1.005, 2.675, 1.45, 0.045, 0.055, 123.456,
        5e-7, 2.5e-07, 1.2345678901234567e-05, 9.5, 99.5, 999.5, 0.05, 0.25, 0.35, 0.15,
        1e15 + 0.5, 5e-5, 1.5e-5, 123456.789, 0.000123456789, 12345678.9, 1e100, 1.1e-100,
        299792458.0, 6.02214076e23, 6.62607015e-34, 9.80665, 101325.0, 0.3048, 4.4482216152605,
        14593.902937206362, 47.88025898033584, 6894.757293168361, 1000000.0, 1e7, 1e-7,
        4.35, 8.675, 1.25, 0.0625, 2.5e-5, 7.5e-5, 15.0, 25.0, 5000.0, 15000.0, 45.0, 55.0,
        1e-320, 4.9e-322, 2.0 ** 52 + 0.5, 4503599627370497.0,
    ]
    for k in range(-25, 26):
        x = 10.0 ** k
        vals += [x, math.nextafter(x, 0), math.nextafter(x, math.inf)]
    for x in (1e16, 1e-4, 1e-5, 1e15):
        vals += [math.nextafter(x, 0), math.nextafter(x, math.inf)]
    rnd = random.Random(20240611)
    for _ in range(120):
        while True:
            x = struct.unpack(">d", rnd.getrandbits(64).to_bytes(8, "big"))[0]
            if math.isfinite(x):
                break
        vals.append(x)
    for _ in range(100):
        vals.append(rnd.randint(-10 ** 9, 10 ** 9) / 10 ** rnd.randint(0, 12))
    for _ in range(40):
        vals.append(rnd.uniform(-1e6, 1e6))
    seen, out = set(), []
    for x in vals:
        if bits(x) not in seen:
            seen.add(bits(x))
            out.append(x)
    return out


PRINTF_CONVERSIONS = ["g1", "g2", "g3", "g5", "g6", "g10", "g15", "g17", "g0", "#g1", "#g3", "#g6",
                "f0", "f1", "f2", "f3", "f6", "e0", "e2", "e6", "e16"]


def printf(x, conv):
    alt = conv.startswith("#")
    kind = conv[1] if alt else conv[0]
    prec = int(conv[2:] if alt else conv[1:])
    return ("%" + ("#" if alt else "") + "." + str(prec) + kind) % x


def reader_cases():
    return [
        "", " ", "[", "[1,", '{"a":1,}', '{"a" 1}', '{"a":}', "[1 2]", '"abc', '"a\\x"',
        '"\\u12"', '"\\u12', '"a\x01"', '"a\x1f"', '"tab\tin"', "1 2", "[1.]", "01", "-", "1e", "nul", "{1:2}",
        "[1,]", '{"a":1', '"\\ud800"', '"\\udc00"', '"\\ud800\\udc00"', '"\\ud800\\u0041"',
        '"\\ud800\\uzz"', '"\\ud83d\\ude00x"', "tru", '"\\', '"\\u1234', '{"a":1}\n  x',
        '[\n "é", x]', '{"a":1 , "b"', "-0", "-0.0", "1E+2", "1.5e-3", "1e400", "-1e400",
        "1e-400", '{"a": 1, "b": 2, "a": 3}', '{"k": 1, "k": {"x": 1}, "j": 2, "k": [1]}',
        " \t\r\n[1, 2.0, -3, 4.5e1, true, false, null] \n", '{"é": "日本語", "😀": "\\u00e9"}',
        "[\n  1,\n  2\n", '{\n  "a": [\n    1,\n    2\n  ],\n  "b": "😀😀', '"\x7f\u2028"',
        "9223372036854775807", "-9223372036854775808", "18446744073709551615",
        "12345678901234567890.5", "0.1e1", "-", "--1", "+1", ".5", "1.e5", "1e+", "1e-5x",
        "[1]]", "{}}", "{} ", "[] x", "\"\\/\\b\\f\\n\\r\\t\\\"\\\\\"", '["\\u00E9\\u00e9"]',
        "nullx", "truefalse", "[nul]", '{"a" : 1 ,\n "b":\n\n ]}', "é", "[é]", '"é\nx"',
        "[\"\\q\"]", '{"\\ud800": 1}', "[1e5, 1E-5, 0.000, -0e0, 0e+1]",
    ]


def dumps_export(v):
    return json.dumps(v)


def writer_docs():
    fl = floats()
    return {
        "floats": {"floats": fl, "negated": [-x for x in fl[:60]], "ints": [0, -1, 1, 7, 2 ** 63 - 1, -2 ** 63, 2 ** 64 - 1, 10 ** 12, -10 ** 12]},
        "strings": {
            "ascii": "plain text",
            "controls": "".join(chr(i) for i in range(32)),
            "quotes": 'a"b\\c/d\'e',
            "del": "x\x7fy",
            "latin": "é ü ñ ß ° ²",
            "cjk": "日本語",
            "astral": "😀𝄞\U0010ffff",
            "edges": "\x80\u07ff\u0800\uffff\U00010000",
            "lone high": "a\ud800b",
            "lone low": "\udc80",
            "reversed pair": "\udc00\ud800",
            "bom": "\ufeffx",
            "separators": "\u2028\u2029\x85",
            "Reese & O’Neill (1987)": "Open · plugged",
            "": "empty key",
        },
        "nested": {
            "format": "tarvex-project", "version": 2, "zeta": None, "alpha": True, "beta": False,
            "options": {"units": "SI", "mode": "combined", "empty_block": {}, "empty_list": [],
                        "nested_empty": [[], {}, [[]], [{}]]},
            "sections": [{"id": "0a1b2c3d4e5f", "length": 12.0, "shape": "Circular", "diameter": 0.6},
                         {"id": "ffffffffffff", "length": 1e-05, "shape": "Pipe", "n": 3}],
            "é": 1, "z": 2, "A": 3, "a": 4, "😀": 5, "\uffff": 6, "\ud800": 7, "\ue000": 8, "B": [1, [2, [3, [4, {"deep": [5.5]}]]]],
        },
        "scalar_string": "just text",
        "scalar_float": 1.5,
        "scalar_int": -42,
        "scalar_null": None,
        "scalar_true": True,
        "empty_list": [],
        "empty_object": {},
        "list_of_empties": [[], {}],
        "deep": [[[[[[[[[["ten"]]]]]]]]]],
    }


def wtf8(s):
    return s.encode("utf-8", "surrogatepass")


def history_text(doc):
    """The history dialect: every byte that is not UTF-8 (lone surrogates
    included) written as the escape \\udc80 to \\udcff of its value."""
    text = wtf8(json.dumps(doc, ensure_ascii=False)).decode("utf-8", "surrogateescape")
    return "".join("\\udc%02x" % (ord(c) - 0xDC00) if 0xDC80 <= ord(c) <= 0xDCFF else c
                   for c in text).encode("utf-8")


def main():
    fl = floats()
    with open("shortest.tsv", "w", newline="\n") as f:
        for x in fl:
            f.write(f"{bits(x)}\t{x!r}\n")
    with open("printf.tsv", "w", newline="\n") as f:
        for x in fl + [math.inf, -math.inf, math.nan, -math.nan]:
            for conv in PRINTF_CONVERSIONS:
                f.write(f"{bits(x)}\t{conv}\t{printf(x, conv)}\n")
    with open("round.tsv", "w", newline="\n") as f:
        extra = [(0.125, 2), (0.375, 2), (2.675, 2), (1.005, 2), (0.5, 0), (1.5, 0), (2.5, 0),
                 (-0.5, 0), (-0.4, 0), (15.0, -1), (25.0, -1), (5000.0, -4), (15000.0, -4),
                 (4999.999999999999, -4), (5000.000000000001, -4), (95.0, -1), (-95.0, -1),
                 (1.7976931348623157e308, -300), (1e300, -299), (123.456, -5), (0.045, 3),
                 (1e-320, 323), (1e-320, 322), (5e-324, 323), (1.5, 400), (1.5, -400)]
        for x, n in extra:
            f.write(f"{bits(x)}\t{n}\t{bits(round(x, n))}\n")
        for x in fl:
            for n in (-3, -1, 0, 1, 2, 3, 5, 10):
                try:
                    r = round(x, n)
                except OverflowError:
                    continue
                f.write(f"{bits(x)}\t{n}\t{bits(r)}\n")
    with open("reader.tsv", "w", newline="\n") as f:
        for text in reader_cases():
            h = wtf8(text).hex()
            try:
                v = json.loads(text)
                f.write(f"{h}\tOK\t{dumps_export(v)}\n")
            except json.JSONDecodeError as e:
                f.write(f"{h}\tERR\t{e.msg}\t{e.lineno}\t{e.colno}\n")
    with open("writers.dat", "wb") as f:
        for name, doc in writer_docs().items():
            outs = {
                "input": json.dumps(doc).encode("ascii"),
                "project": wtf8(json.dumps(doc, indent=2, ensure_ascii=False)),
                "fingerprint": json.dumps(doc, sort_keys=True, separators=(",", ":"),
                                          ensure_ascii=True, allow_nan=False).encode("ascii"),
                "export": json.dumps(doc).encode("ascii"),
                "history": history_text(doc),
            }
            for dialect, data in outs.items():
                f.write(f"@@ {name} {dialect} {len(data)}\n".encode("ascii"))
                f.write(data)
                f.write(b"\n")


if __name__ == "__main__":
    main()
