"""The demo's walk along the user's road, for a machine with no display to
show the windows on (tools/demo.sh runs it on its own Xvfb, with a
compositing manager so that the screen shows the windows' shadows as a
desktop does). It starts the demo build with its agent, clicks through the
road with the real mouse, says what each step shows, takes a picture of
the screen at each, puts the pictures on one review sheet and prints its
path, and prints the statistics the catalogue server received.

    road_walk.py --testbed DIR --display :N --program EXE --out DIR
                 --server-port PORT --report-name NAME
"""

import argparse
import json
import os
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import road_driver as rd  # noqa: E402
from x_screen import XScreen, read_bmp  # noqa: E402

FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
# Around the main window: its shadow and a little of the screen.
MARGIN = 40
DOWNLOAD_SPEED = 31253
# Where the agent writes the window's own picture, on the prefix's D:.
SHOT = "D:\\road\\walk-window.bmp"


class Walk:
    def __init__(self, args):
        self.args = args
        self.bed = rd.Bed(args.testbed, args.display)
        self.screen = rd.Screen(args.display)
        self.pictures = []
        self.step = 0
        os.makedirs(args.out, exist_ok=True)
        for name in os.listdir(args.out):
            if name.endswith(".png"):
                os.remove(os.path.join(args.out, name))

    def say(self, text):
        print("walk: " + text, flush=True)

    def wait_screen(self, layout):
        """Until the X screen shows the window of the layout as the window
        paints itself: the program has put the step there, and the
        compositing manager has put that on the screen."""
        agent = self.road.agent

        def shown():
            agent.settle()
            left, top = agent.freeze(layout, SHOT)
            try:
                own = read_bmp(self.bed.host_path(SHOT))
                seen = self.x.grab(left, top, own.width, own.height)
            finally:
                agent.thaw()
            return own.pixels == seen.pixels
        self.road.wait(shown, "the screen showing the window of layout %d as it paints itself" % layout)

    def picture(self, title, layout=rd.MAIN):
        """The screen around the main window, once it shows the step (the
        window of the layout as it paints itself)."""
        self.wait_screen(layout)
        self.step += 1
        window = self.road.agent.window(rd.MAIN)
        left, top = max(0, window["left"] - MARGIN), max(0, window["top"] - MARGIN)
        width = window["right"] - window["left"] + 2 * MARGIN
        height = window["bottom"] - window["top"] + 2 * MARGIN
        path = os.path.join(self.args.out, "%02d.png" % self.step)
        screen = subprocess.run(["import", "-window", "root", "png:-"], env=self.screen.env, check=True,
                                stdout=subprocess.PIPE).stdout
        subprocess.run([convert(), "png:-", "-crop", "%dx%d+%d+%d" % (width, height, left, top), "+repage", path],
                       input=screen, check=True)
        self.pictures.append((path, "%d  %s" % (self.step, title)))
        self.say("    picture %d: %s" % (self.step, title))

    def run(self):
        road = self.road = rd.UserRoad(self.bed.start(self.args.program, "walk", {
            "BRENVOX_MACHINE_FILE": "T:\\demo\\machine.ini"}), self.screen)
        agent = road.agent
        self.x = XScreen(self.args.display)
        road.wait_host(rd.MAIN)
        road.wait(lambda: agent.visible(rd.MAIN, 3000), "the start page")
        self.say("the program's window is open on its start page")
        self.picture("start page")

        road.start_install()
        road.wait(lambda: agent.skin(rd.CHECK, road.CHECK_ITEMS[0]) != "empty_circle", "the check's first item")
        self.say("clicked the start button: the machine is checked item by item")
        self.picture("check")
        road.wait_check_end()
        self.say("the check has ended; the suggested system: %s; the machine: %s"
                 % (agent.text(rd.CHECK, rd.SUGGESTED_TITLE), agent.text(rd.MAIN, rd.SYSTEM_TEXT)))
        self.picture("suggestion")

        road.open_list()
        rows = agent.rows()
        self.say("the list of the catalogue's systems: %d, the suggestion first and ticked" % len(rows))
        self.picture("list")
        road.choose(rows[0]["image"])

        road.start_download()
        # The speed is known after the first second.
        road.wait(lambda: percent(agent.text(rd.DOWNLOAD, rd.DOWNLOAD_PERCENT)) >= 10 and
                  agent.text(rd.DOWNLOAD, DOWNLOAD_SPEED) != "0.00 MB/s", "the download under way", 120)
        self.say("downloading %s: %s, %s at %s" % (agent.text(rd.DOWNLOAD, rd.DOWNLOAD_TITLE),
                                                  agent.text(rd.DOWNLOAD, rd.DOWNLOAD_PERCENT),
                                                  agent.text(rd.DOWNLOAD, rd.DOWNLOAD_DONE),
                                                  agent.text(rd.DOWNLOAD, DOWNLOAD_SPEED)))
        self.picture("download in progress")

        road.wait_state(step=rd.STEP_REBOOT, timeout=300)
        road.wait(lambda: agent.text(rd.MAIN, rd.ACTION_BUTTON).startswith("立即重启("), "the restart countdown")
        self.say("the image is verified and the boot prepared on C:; the restart counts down")
        self.picture("verified")
        road.wait(lambda: countdown(agent.text(rd.MAIN, rd.ACTION_BUTTON)) <= 57, "three seconds of the countdown")
        self.say("the countdown: %s" % agent.text(rd.MAIN, rd.ACTION_BUTTON))
        self.picture("reboot countdown")

        road.click(rd.REBOOT, rd.REBOOT_TO_BACKUP)
        road.wait_state(page=1)
        self.say("to the backup page from the reboot step: the countdown stops (%s)"
                 % agent.text(rd.MAIN, rd.ACTION_BUTTON))
        road.tick_kinds(rd.BACKUP_KINDS)
        road.click(rd.BACKUP, rd.BACKUP_BUTTON)
        road.wait_state(copying=1)
        self.say("backing up the favourites, the desktop and the documents to %s"
                 % agent.text(rd.BACKUP, 312414))
        self.picture("backup page during a copy")
        ended = road.wait_box(timeout=300)
        self.say("the copy has ended: %s" % ended.replace("\n", " "))
        self.picture("backup page after the copy", rd.MESSAGE_BOX)
        road.answer_box(ok=True)

        road.click(rd.MAIN, rd.TAB_SOFTWARE)
        road.wait_state(page=2)
        self.say("the software page: the catalogue's programs with their pictures")
        self.picture("software grid")

        road.click(rd.MAIN, rd.TAB_HELP)
        road.wait_state(page=3)
        self.say("the help page")
        self.picture("help")

        road.click(rd.MAIN, rd.CLOSE_BUTTON)
        text = road.wait_box()
        self.say("the close button asks: %s" % text)
        self.picture("message box", rd.MESSAGE_BOX)
        road.answer_box(ok=False)

        road.click(rd.MAIN, rd.TAB_INSTALL)
        road.wait_state(page=0, step=rd.STEP_REBOOT)
        self.say("back on the reboot step; clicking %s" % agent.text(rd.MAIN, rd.ACTION_BUTTON))
        road.click(rd.MAIN, rd.ACTION_BUTTON)
        code = road.program.wait(60)
        for line in road.program.output().splitlines():
            if line.startswith("restart:"):
                self.say("the program: " + line)
        self.say("the program has ended with code %d" % code)
        return code

    def sheet(self):
        path = os.path.join(os.path.dirname(self.args.out), "review_sheet.png")
        command = [montage(), "-font", FONT, "-pointsize", "16"]
        for picture, label in self.pictures:
            command += ["-label", label, picture]
        command += ["-tile", "3x", "-geometry", "+10+10", "-background", "#E1E6ED", path]
        subprocess.run(command, check=True)
        return path


def percent(text):
    try:
        return int(text.split()[0])
    except (ValueError, IndexError):
        return 0


def countdown(text):
    """The seconds in "立即重启(N)"; 60 for any other text."""
    inside = text[text.find("(") + 1:text.rfind(")")] if "(" in text else ""
    return int(inside) if inside.isdigit() else 60


def convert():
    return "/usr/bin/convert-im6.q16" if os.path.exists("/usr/bin/convert-im6.q16") else "convert"


def montage():
    return "/usr/bin/montage-im6.q16" if os.path.exists("/usr/bin/montage-im6.q16") else "montage"


def print_statistics(port, name):
    posts = rd.report_posts(port, name)
    print("statistics the server received (%d posts, decoded):" % len(posts))
    for post in posts:
        params = post.get("params", {})
        print("  %s:" % params.get("tablename", "?"))
        for key, value in sorted(params.get("tabledata", {}).items()):
            print("    %-14s %s" % (key, value))


def main():
    parser = argparse.ArgumentParser(description="the demo's walk along the user's road")
    for option in ("--testbed", "--display", "--program", "--out", "--report-name"):
        parser.add_argument(option, required=True)
    parser.add_argument("--server-port", type=int, required=True)
    args = parser.parse_args()
    walk = Walk(args)
    try:
        code = walk.run()
    except rd.RoadError as error:
        print("walk: stopped: %s" % error)
        if getattr(walk, "road", None):
            print(walk.road.program.output())
            walk.road.program.kill()
        return 1
    path = walk.sheet()
    print_statistics(args.server_port, args.report_name)
    print("review sheet: %s" % path)
    return code


if __name__ == "__main__":
    sys.exit(main())
