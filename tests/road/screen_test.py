"""What the X screen shows after each click of the user's road, against
what the windows themselves paint: the demo build of the program in a
Wine session of its own (road_test.RoadCase), clicked with the real X
mouse. After each click the test waits for the click's effect (the state
the agent reads), then until the program has worked off its queue (the
agent's settle); then the agent writes the window's own picture and holds
the interface thread still while the test reads the screen straight from
the X server. Every pixel of the window's client area must be on the
screen as the window paints it: a person sees the page they clicked.

The shell (Wine's explorer, which keeps the tray) is busy at every click:
it is stopped from just before the click until the screen has been read,
as a loaded machine leaves it now and then, and the program's screen must
not wait for it.

    screen_test.py <case>     e.g. ScreenFollowsTheClicks

Needs what road_test.py needs (tools/test.sh's environment).
"""

import contextlib
import os
import signal
import subprocess
import sys
import unittest

sys.dont_write_bytecode = True

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "lib"))
sys.path.insert(0, HERE)
import road_driver as rd  # noqa: E402
from road_test import CHOSEN, PORT, RoadCase  # noqa: E402
from x_screen import XScreen, read_bmp  # noqa: E402

SHOT = "D:\\road\\window.bmp"


class ScreenFollowsTheClicks(RoadCase):
    """Start page, check, list, download, the reboot step, and each tab
    after it, then the close question: at each, once the program has taken
    the click, the screen shows what the windows paint."""

    def setUp(self):
        super().setUp()
        self.x = XScreen(self.session.display)
        self.addCleanup(self.x.close)
        self.seen = []

    def expect_screen(self, road, what, layout=rd.MAIN):
        """The window of the layout on the X screen is, pixel for pixel,
        its own picture, once the program has worked off its queue."""
        road.agent.settle()
        left, top = road.agent.freeze(layout, SHOT)
        try:
            own = read_bmp(self.bed.host_path(SHOT))
            seen = self.x.grab(left, top, own.width, own.height)
        finally:
            road.agent.thaw()
        differing = own.differing(seen)
        self.seen.append(what)
        if differing:
            folder = self.bed.host_path("D:\\road")
            stem = "screen-%02d" % len(self.seen)
            for picture, name in ((own, stem + "-own"), (seen, stem + "-screen")):
                picture.write_ppm(os.path.join(folder, name + ".ppm"))
                subprocess.run(["convert", os.path.join(folder, name + ".ppm"), os.path.join(folder, name + ".png")],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.fail("%s: %d of %d pixels on the screen are not the window's own (after %s; pictures %s-*.png in %s)"
                      % (what, differing, own.width * own.height, ", ".join(self.seen[:-1]) or "nothing", stem,
                         folder))

    def shell_processes(self):
        """The session's explorer (the desktop and the tray), by its prefix."""
        wanted = b"WINEPREFIX=" + os.fsencode(os.path.join(self.session.folder, "p64"))
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/comm" % entry) as comm:
                    if not comm.read().startswith("explorer"):
                        continue
                with open("/proc/%s/environ" % entry, "rb") as environ:
                    if wanted in environ.read().split(b"\0"):
                        found.append(int(entry))
            except OSError:
                continue
        return found

    @contextlib.contextmanager
    def shell_busy(self):
        shell = self.shell_processes()
        self.assertTrue(shell, "no explorer in the session")
        for pid in shell:
            os.kill(pid, signal.SIGSTOP)
        try:
            yield
        finally:
            for pid in shell:
                os.kill(pid, signal.SIGCONT)

    def click_and_expect(self, road, layout, item, what, arrived, shown=rd.MAIN):
        """A click while the shell is busy, the click's effect, and the
        screen as the window paints itself."""
        with self.shell_busy():
            road.click(layout, item)
            arrived()
            self.expect_screen(road, what, shown)

    def click_tab(self, road, tab, page, what):
        self.click_and_expect(road, rd.MAIN, tab, what, lambda: road.wait_state(page=page))

    def test_road(self):
        self.serve("good.GHO", self.unique + "-b.GHO")
        # The chosen image is held halfway: the download step stays on the
        # screen while it is looked at.
        self.road_catalogue("/fault/hold/%s/road/%s-b.GHO" % (self.hold, self.unique))
        road = self.start()
        agent = road.agent

        road.wait_host(rd.MAIN)
        road.wait(lambda: agent.visible(rd.MAIN, 3000), "the start page")
        self.expect_screen(road, "the start page")

        self.click_and_expect(road, rd.MAIN, rd.START_BUTTON, "the check", lambda: road.wait_host(rd.CHECK))
        road.wait_check_end()
        self.expect_screen(road, "the check's end")
        self.click_tab(road, rd.TAB_BACKUP, 1, "the backup tab during the check")
        self.click_tab(road, rd.TAB_INSTALL, 0, "the install tab during the check")

        self.click_and_expect(road, rd.CHECK, rd.CHANGE_SYSTEM, "the list",
                              lambda: road.wait_state(step=rd.STEP_CHOICE))
        rows = [row for row in agent.rows() if row["image"] == CHOSEN]
        with self.shell_busy():
            road.click_at(rows[0]["x"], rows[0]["y"])
            road.wait_state(selected=CHOSEN)
            self.expect_screen(road, "the chosen row")

        self.click_and_expect(road, rd.MAIN, rd.ACTION_BUTTON, "the download",
                              lambda: road.wait_state(step=rd.STEP_DOWNLOAD, downloading=1))
        road.wait(lambda: "waiting=1" in rd.http_get(PORT, "/holds/" + self.hold).decode(), "the transfer held")
        self.expect_screen(road, "the download held halfway")
        self.click_tab(road, rd.TAB_SOFTWARE, 2, "the software tab during the download")
        self.click_tab(road, rd.TAB_INSTALL, 0, "the install tab during the download")

        rd.release_hold(PORT, self.hold)
        road.wait_reboot_step()
        self.expect_screen(road, "the reboot step")

        self.click_and_expect(road, rd.REBOOT, rd.REBOOT_TO_BACKUP, "the backup page from the reboot step",
                              lambda: road.wait_state(page=1))
        for tab, page, name in ((rd.TAB_SOFTWARE, 2, "software"), (rd.TAB_HELP, 3, "help"),
                                (rd.TAB_BACKUP, 1, "backup"), (rd.TAB_INSTALL, 0, "install"),
                                (rd.TAB_SOFTWARE, 2, "software")):
            self.click_tab(road, tab, page, "the %s tab after the reboot step" % name)

        self.click_and_expect(road, rd.MAIN, rd.CLOSE_BUTTON, "the close question",
                              lambda: road.wait(lambda: agent.state()["boxes"] > 0, "the close question"),
                              shown=rd.MESSAGE_BOX)
        road.answer_box(ok=False)
        self.expect_screen(road, "the software page after the question")
        self.assertEqual("确定要退出程序吗？", road.close())
        self.expect_ended(road)

if __name__ == "__main__":
    unittest.main(verbosity=2)
