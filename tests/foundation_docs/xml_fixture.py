"""A catalogue-like XML document and xml.etree's reading of it:

  catalogue.xml   UTF-8, with a declaration, comments and Chinese attributes
  elements.txt    path TAB index TAB attribute TAB value for every attribute
                  of every element named by path (index: the n-th element of
                  that name under its parent, from 0)
"""
import os
import sys
import xml.etree.ElementTree as ET

out = sys.argv[1]
os.makedirs(out, exist_ok=True)

document = """<?xml version="1.0" encoding="UTF-8"?>
<root>
  <!-- the catalogue -->
  <systems recommend="2">
    <system id="1" title="Windows XP 专业版" url="http://img.example.invalid/xp.gho" md5="00AB" size="4294967296"/>
    <note text="not a system"/>
    <system id="2" title="Windows 7 旗舰版 &amp; more" url="http://img.example.invalid/w7.gho" md5="" size="123"/>
    <system id="3" title="Windows 10" tinyTitle="Win10" url="http://img.example.invalid/w10.gho" md5="ffee"/>
  </systems>
  <softs>
    <soft id="11" title="浏览器" url="http://soft.example.invalid/a.exe" pic="http://soft.example.invalid/a.png"/>
    <soft id="12" title="输入法" url="http://soft.example.invalid/b.exe" pic=""/>
  </softs>
  <report url="http://stat.example.invalid/post" enable="1"/>
  <control md5check="0" engine="xl"/>
</root>
"""
with open(os.path.join(out, "catalogue.xml"), "w", encoding="utf-8", newline="\n") as f:
    f.write(document)

tree = ET.fromstring(document.encode("utf-8"))
rows = []
for path in ["root/systems", "root/systems/system", "root/softs/soft", "root/report", "root/control"]:
    parts = path.split("/")[1:]
    parents = [tree]
    for part in parts[:-1]:
        parents = [c for p in parents for c in p if c.tag == part][:1]
    for index, element in enumerate(c for p in parents for c in p if c.tag == parts[-1]):
        for name, value in element.attrib.items():
            rows.append((path, str(index), name, value))
with open(os.path.join(out, "elements.txt"), "w", encoding="utf-8", newline="\n") as f:
    for row in rows:
        f.write("\t".join(row) + "\n")
