"""JSON corpus for the document tests, with Python's json module as the
reference reader and writer.

For every corpus_<n>.json (UTF-8, formatted in various ways) it writes
corpus_<n>.compact: the document as Python's json.dumps writes it with sorted
keys and no blanks, in the program's escaping (which also escapes '/' and the
characters 0x7F to 0xFF), and corpus_<n>.pretty: the indented form with a step
of 4 (members "name" : value, CR LF line ends, arrays of more than one element
or with a container broken into lines).
"""
import json
import os
import random
import sys

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
rnd = random.Random(4242)

WORDS = ["velmarch", "系统", "下载", "a/b", "tab\there", "quote\"d", "back\\slash",
         "line\nend", "\u00e9t\u00e9", "\x7f\x80\xff", "\x01\x1f", "\b\f\r",
         "\U0001F600 smile", "\u0100\u07ff\u0800\uffff", "", "plain text",
         "http://example.invalid/x?y=1&z=2"]
KEYS = ["code", "errmsg", "params", "tablename", "tabledata", "a", "B", "b",
        "中文键", "key/with/slash", "_", "zz", "Z", "\u00e9", "k\u0101"]


def scalar():
    kind = rnd.randrange(5)
    if kind == 0:
        return rnd.choice([True, False, None])
    if kind == 1:
        return rnd.choice([0, 1, -1, 7, 123, 2147483647, -2147483648,
                           rnd.randrange(-2**31, 2**31)])
    return rnd.choice(WORDS) + ("" if rnd.random() < 0.5 else str(rnd.randrange(1000)))


def value(depth):
    if depth > 4 or rnd.random() < 0.35:
        return scalar()
    if rnd.random() < 0.5:
        return [value(depth + 1) for _ in range(rnd.randrange(4))]
    return {rnd.choice(KEYS): value(depth + 1) for _ in range(rnd.randrange(5))}


def root():
    return value(0) if rnd.random() < 0.3 else {k: value(1) for k in rnd.sample(KEYS, rnd.randrange(1, 6))}


documents = [
    {},
    [],
    {"code": 0, "errmsg": "success"},
    {"params": {"tabledata": {"os": "Windows XP", "mem": "2048"}, "tablename": "public"}},
    [1, [2, [3, [4, []]]], {"x": {"y": {}}}],
    {"dup": 1, "dup": 2},
]
while len(documents) < 60:
    r = root()
    if isinstance(r, (dict, list)):
        documents.append(r)


def program_escaping(text):
    # json.dumps(ensure_ascii=False) already writes the short escapes and
    # \u00XX (lower case) for the other control characters.
    out = []
    for ch in text:
        if ch == "/":
            out.append("\\/")
        elif 0x7F <= ord(ch) <= 0xFF:
            out.append("\\u%04x" % ord(ch))
        else:
            out.append(ch)
    return "".join(out)


def pretty(v, indent, step):
    if isinstance(v, dict):
        lines = "{\r\n"
        items = sorted(v.items())
        for i, (k, x) in enumerate(items):
            lines += " " * (indent + step) + compact(k) + " : " + pretty(x, indent + step, step)
            lines += ("," if i + 1 < len(items) else "") + "\r\n"
        return lines + " " * indent + "}"
    if isinstance(v, list):
        if len(v) > 1 or any(isinstance(x, (dict, list)) for x in v):
            text = "[\r\n"
            for i, x in enumerate(v):
                text += " " * (indent + step) + pretty(x, indent + step, step)
                text += (", " if i + 1 < len(v) else "") + "\r\n"
            return text + " " * indent + "]"
        return "[" + "".join(pretty(x, indent + step, step) for x in v) + "]"
    return compact(v)


def compact(v):
    return program_escaping(json.dumps(v, ensure_ascii=False, sort_keys=True, separators=(",", ":")))


for n, doc in enumerate(documents):
    style = n % 4
    if n == 5:
        text = '{"dup": 1, "dup": 2}'
    elif style == 0:
        text = json.dumps(doc, ensure_ascii=False)
    elif style == 1:
        text = json.dumps(doc, ensure_ascii=True, indent=2)
    elif style == 2:
        text = json.dumps(doc, ensure_ascii=False, indent="\t", separators=(" ,", " : "))
    else:
        text = "\r\n  " + json.dumps(doc, ensure_ascii=True) + "  \n"
    # The reference is what Python itself reads back from the text.
    parsed = json.loads(text)
    base = os.path.join(out, "corpus_%02d" % n)
    with open(base + ".json", "w", encoding="utf-8", newline="") as f:
        f.write(text)
    with open(base + ".compact", "w", encoding="utf-8", newline="") as f:
        f.write(compact(parsed))
    with open(base + ".pretty", "w", encoding="utf-8", newline="") as f:
        f.write(pretty(parsed, 0, 4))
with open(os.path.join(out, "count.txt"), "w") as f:
    f.write("%d\n" % len(documents))
