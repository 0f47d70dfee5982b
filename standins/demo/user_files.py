#!/usr/bin/env python3
"""Puts the demo user's files into the demo prefix's user folders, so that
the backup page has something to copy: notes and a picture on the desktop,
a few documents and a folder of 1,500 small photos in the documents, two
favourites. Made anew on every run (only these files; the folders stay).

    user_files.py <prefix>/drive_c/users
"""
import os
import random
import shutil
import sys


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as handle:
        handle.write(data)


def main():
    users = sys.argv[1]
    user = [name for name in sorted(os.listdir(users)) if name != "Public"][0]
    home = os.path.join(users, user)
    generator = random.Random("demo user files")
    desktop, documents, favourites = (os.path.join(home, name) for name in ("Desktop", "Documents", "Favorites"))
    for folder in (os.path.join(documents, "照片"), os.path.join(documents, "工作")):
        if os.path.isdir(folder):
            shutil.rmtree(folder)
    write(os.path.join(desktop, "待办事项.txt"), "周一：备份照片\r\n周二：重装系统\r\n".encode("utf-8"))
    write(os.path.join(desktop, "壁纸.jpg"), generator.randbytes(400000))
    write(os.path.join(documents, "工作", "季度报告.doc"), generator.randbytes(150000))
    write(os.path.join(documents, "工作", "预算.xls"), generator.randbytes(90000))
    for number in range(1500):
        write(os.path.join(documents, "照片", "2026-%02d" % (number // 125 + 1), "IMG_%04d.jpg" % number),
              generator.randbytes(4096))
    write(os.path.join(favourites, "新闻.url"), b"[InternetShortcut]\r\nURL=http://news.example/\r\n")
    write(os.path.join(favourites, "地图.url"), b"[InternetShortcut]\r\nURL=http://map.example/\r\n")


if __name__ == "__main__":
    main()
