"""INI files in the three encodings the program reads (1 ANSI code page 936,
2 UTF-8 with byte-order mark, 3 UTF-16LE with byte-order mark), written by
Python's codecs from a known model, and the reference results:

  values.txt     file TAB section TAB key TAB value, one line per value the
                 program must find (names in any case, as the caller asks)
  <file>.saved   the bytes SaveFile must write for the unchanged document in
                 the same encoding: sections and keys lower-cased in ordinal
                 order, repeated keys in file order, "k=v" CR LF
  boot_edited.saved  boot.ini after the boot entry edits, in ANSI
"""
import os
import sys

out = sys.argv[1]
os.makedirs(out, exist_ok=True)

ENCODINGS = {1: ("cp936", b""), 2: ("utf-8", b"\xef\xbb\xbf"), 3: ("utf-16-le", b"\xff\xfe")}

# (section, key, value) in file order; repeated keys stay separate entries.
boot = [
    ("boot loader", "timeout", "30"),
    ("boot loader", "default", r"multi(0)disk(0)rdisk(0)partition(1)\WINDOWS"),
    ("operating systems", r"multi(0)disk(0)rdisk(0)partition(1)\WINDOWS",
     '"Microsoft Windows XP Professional" /noexecute=optin /fastdetect'),
    ("operating systems", r"multi(0)disk(0)rdisk(0)partition(1)\WINDOWS",
     '"Microsoft Windows XP 安全模式" /safeboot:minimal /sos'),
    ("operating systems", r"C:\CMDCONS\BOOTSECT.DAT", '"Microsoft Windows Recovery Console" /cmdcons'),
]
boot_text = (
    "[Boot Loader]\r\n"
    "; written by the installer\r\n"
    "Timeout=30\r\n"
    "Default=multi(0)disk(0)rdisk(0)partition(1)\\WINDOWS\r\n"
    "[Operating Systems]\r\n"
    "# one entry per line\r\n"
    "multi(0)disk(0)rdisk(0)partition(1)\\WINDOWS=\"Microsoft Windows XP Professional\" /noexecute=optin /fastdetect\r\n"
    "multi(0)disk(0)rdisk(0)partition(1)\\WINDOWS=\"Microsoft Windows XP 安全模式\" /safeboot:minimal /sos\r\n"
    "C:\\CMDCONS\\BOOTSECT.DAT=\"Microsoft Windows Recovery Console\" /cmdcons\r\n"
)

config = [
    ("svrconfig", "url", "http://cfg.example.invalid/conf.dat?t=%I64d"),
    ("svrconfig", "name", "重装系统 助手"),
    ("svrconfig", "key", "a=b"),
    ("skin", "alpha", "200"),
    ("\u00e4rger", "\u00e4", "umlaut"),
    ("中文节", "键", "值"),
]
config_text = (
    "\ufeff"  # stays before the first '[' and is passed over
    "[svrConfig]\n"
    "URL = http://cfg.example.invalid/conf.dat?t=%I64d\n"
    "Name=重装系统 助手\n"
    "key = a=b\n"
    "\n"
    "[ Skin ]\r\n"
    "Alpha=200\r\n"
    "[\u00c4rger]\n"
    "\u00c4=umlaut\n"
    "[中文节]\n"
    "键=值"  # the last line has no line end
)


def saved(model, encoding):
    sections = {}
    for s, k, v in model:
        sections.setdefault(s.lower(), []).append((k.lower(), v))
    text = ""
    for s in sorted(sections):
        text += "[" + s + "]\r\n"
        # sorted() is stable: repeated keys keep their file order
        for k, v in sorted(sections[s], key=lambda kv: kv[0]):
            text += k + "=" + v + "\r\n"
    codec, bom = ENCODINGS[encoding]
    return bom + text.encode(codec)


def write(name, text, encoding):
    codec, _ = ENCODINGS[encoding]
    data = text.encode(codec)
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)


values = []
write("boot_ansi.ini", boot_text, 1)
with open(os.path.join(out, "boot_ansi.ini.saved"), "wb") as f:
    f.write(saved(boot, 1))
values += [("boot_ansi.ini", s.upper(), k, v) for s, k, v in boot if k != boot[2][1]]
# Of a repeated key the last one read is the answer.
values.append(("boot_ansi.ini", "operating systems", boot[3][1], boot[3][2]))

edited = [e for e in boot if not (e[0] == "boot loader" and e[1] in ("timeout", "default"))]
edited += [("operating systems", "C:\\tqldr", "RerOra Rorudura"),
           ("boot loader", "default", "C:\\tqldr"), ("boot loader", "timeout", "3")]
with open(os.path.join(out, "boot_edited.saved"), "wb") as f:
    f.write(saved(edited, 1))

for encoding, name in ((1, "config_ansi.ini"), (2, "config_utf8.ini"), (3, "config_utf16.ini")):
    model, text = config, config_text
    if encoding == 1:
        # code page 936 has no a-umlaut; the ANSI file leaves that section out
        model = [e for e in config if not e[0].startswith("\u00e4")]
        text = "".join(l for l in config_text.splitlines(True) if "\u00c4" not in l)
        text = text.replace("\ufeff", "")
    write(name, text, encoding)
    with open(os.path.join(out, name + ".saved"), "wb") as f:
        f.write(saved(model, encoding))
    values += [(name, s, k.upper(), v) for s, k, v in model]

with open(os.path.join(out, "values.txt"), "w", encoding="utf-8", newline="\n") as f:
    for row in values:
        assert all("\t" not in c and "\n" not in c for c in row)
        f.write("\t".join(row) + "\n")
