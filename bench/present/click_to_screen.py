"""Time from a click to the changed X screen, on each step of the user's
road: the demo build of the program in a Wine session of its own (the
end-to-end test's RoadCase), and beside it a minimal Win32 window under the
same Wine that answers a click with a changed picture. The click is a real
X press and release (XTest); the clock runs from the moment the X server
has it until the screen, read straight from the server as fast as it
answers, shows the change: for the program both the tab bar (the main
window's own paint) and the page below it (a child window's) differ from
the picture before the click. Nothing is asserted about time.

    click_to_screen.py     (run by bench/present/run.sh)

Prints one line per step: clicks, median and maximum in ms; then the
peer's, and a line "figures: ..." that run.sh reads.
"""

import os
import signal
import statistics
import subprocess
import sys
import threading
import time
import unittest

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools", "lib"))
sys.path.insert(0, os.path.join(ROOT, "tests", "road"))
import road_driver as rd  # noqa: E402
from road_test import CHOSEN, PORT, RoadCase  # noqa: E402
from x_screen import XScreen  # noqa: E402

CLICKS = int(os.environ.get("BRENVOX_BENCH_CLICKS", "20"))
# The start button's click is the first showing of the tabbed layout: one
# sample a program start, so the program is started this many times more.
STARTS = int(os.environ.get("BRENVOX_BENCH_STARTS", "5"))
# A person reads the start page before the click: its line of text and the
# button take a first-time user a second or two. The click comes once the
# program's own idle work for the pages ahead is done and this long after
# the page appeared, whichever is later.
READING_S = 1.5
# Longer than any wait a person would sit through: a click whose change
# does not come within it counts as this long.
LONGEST_S = 10.0
TAB_BAR_HEIGHT = 120
# How long the shell (Wine's explorer, which keeps the tray) stays busy at
# each click of the busy-shell step.
SHELL_BUSY_S = 1.0
PEER = os.environ.get("BRENVOX_BENCH_PEER", "")


class ClickToScreen(RoadCase):
    def setUp(self):
        super().setUp()
        self.x = XScreen(self.session.display)
        self.addCleanup(self.x.close)
        self.figures = {}
        if os.environ.get("BRENVOX_BENCH_COMPOSITOR"):
            compositor = subprocess.Popen(["xcompmgr"], env=dict(os.environ, DISPLAY=self.session.display),
                                          stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.addCleanup(compositor.wait)
            self.addCleanup(compositor.terminate)

    def timed_click(self, road, layout, item, tab_bar, body):
        """Seconds from the click on the element to the screen showing both
        rectangles changed, with the pointer already resting on it."""
        x, y = road.agent.centre(layout, item)
        self.x.move(x, y)
        # What the pointer's arrival changed (a hover mark) is on the
        # screen before the clock starts.
        road.agent.settle()
        before_bar, before_body = self.x.grab_raw(*tab_bar), self.x.grab_raw(*body)
        self.x.click()
        start = time.monotonic()
        while True:
            now = time.monotonic()
            if self.x.grab_raw(*tab_bar) != before_bar and self.x.grab_raw(*body) != before_body:
                return now - start
            if now - start > LONGEST_S:
                return LONGEST_S

    def start_click(self, road, at_once=False):
        """The start button's click: the start page fills the window, so any
        change of it is the click's. at_once: clicked the moment the page is
        on the screen, quicker than any person."""
        road.wait(lambda: road.agent.visible(rd.MAIN, 3000), "the start page")
        shown = time.monotonic()
        if not at_once:
            road.wait_state(ahead=0)
            time.sleep(max(0.0, shown + READING_S - time.monotonic()))
        window = road.agent.window(rd.MAIN)
        whole = (window["left"], window["top"] + 60, window["right"] - window["left"], 200)
        return self.timed_click(road, rd.MAIN, rd.START_BUTTON, whole, whole)

    def clicks_between(self, road, step, tabs, rects, shell_busy=False):
        """CLICKS clicks, taking turns between the two tabs (page numbers);
        with shell_busy the shell is stopped at each click and goes on a
        second later."""
        samples = []
        for n in range(CLICKS):
            tab, page = tabs[n % 2]
            release = self.busy_shell() if shell_busy else None
            samples.append(self.timed_click(road, rd.MAIN, tab, *rects))
            if release:
                release.join()
            road.wait_state(page=page)
        self.figures[step] = samples

    def busy_shell(self):
        """Stops the session's explorer; the timer that lets it go on."""
        wanted = b"WINEPREFIX=" + os.fsencode(os.path.join(self.session.folder, "p64"))
        shell = []
        for entry in os.listdir("/proc"):
            try:
                with open("/proc/%s/comm" % entry) as comm:
                    if not comm.read().startswith("explorer"):
                        continue
                with open("/proc/%s/environ" % entry, "rb") as environ:
                    if wanted in environ.read().split(b"\0"):
                        shell.append(int(entry))
            except (OSError, ValueError):
                continue
        self.assertTrue(shell, "no explorer in the session")
        for pid in shell:
            os.kill(pid, signal.SIGSTOP)
        release = threading.Timer(SHELL_BUSY_S, go_on, (shell,))
        release.start()
        # The shell ends with the session's last program (the starts after
        # the road's): one already gone needs nothing.
        self.addCleanup(go_on, shell)
        return release

    def rects(self, road):
        window = road.agent.window(rd.MAIN)
        left, top = window["left"], window["top"]
        width = window["right"] - left
        height = window["bottom"] - top
        return (left, top, width, TAB_BAR_HEIGHT), (left, top + TAB_BAR_HEIGHT, width, height - TAB_BAR_HEIGHT - 60)

    def test_bench(self):
        self.serve("good.GHO", self.unique + "-b.GHO")
        self.road_catalogue("/fault/hold/%s/road/%s-b.GHO" % (self.hold, self.unique))
        road = self.start()
        agent = road.agent
        road.wait_host(rd.MAIN)
        install, backup = (rd.TAB_INSTALL, 0), (rd.TAB_BACKUP, 1)

        self.figures["start"] = [self.start_click(road)]
        road.wait_host(rd.CHECK)
        road.wait_check_end()
        rects = self.rects(road)
        self.clicks_between(road, "check", (backup, install), rects)

        road.open_list()
        self.clicks_between(road, "list", (backup, install), rects)
        road.choose(CHOSEN)

        road.start_download()
        road.wait_state(downloading=1)
        road.wait(lambda: "waiting=1" in rd.http_get(PORT, "/holds/" + self.hold).decode(), "the transfer held")
        self.clicks_between(road, "download", (backup, install), rects)

        rd.release_hold(PORT, self.hold)
        road.wait_reboot_step()
        # The first click leaves the countdown; the rest go between the
        # pages the user visits before the restart.
        self.figures["reboot step"] = [self.timed_click(road, rd.MAIN, rd.TAB_BACKUP, *rects)]
        road.wait_state(page=1)
        self.clicks_between(road, "after the reboot step", (install, backup), rects)
        self.clicks_between(road, "the same, shell busy", (install, backup), rects, shell_busy=True)
        self.assertEqual("确定要退出程序吗？", road.close())
        self.expect_ended(road)

        for n in range(STARTS + 1):
            road = self.start(name="start-%d" % n)
            road.wait_host(rd.MAIN)
            # The last start is clicked at once: shown beside the figures,
            # not one of them.
            if n == STARTS:
                at_once = self.start_click(road, at_once=True)
            else:
                self.figures["start"].append(self.start_click(road))
            road.wait_host(rd.CHECK)
            self.assertEqual("确定要退出程序吗？", road.close())
            self.expect_ended(road)

        peer = self.peer_figures()
        report(self.figures, peer)
        print("  %-22s clicks  1  %.1f ms (the moment the page shows, before its idle work; no person's click)"
              % ("start, at once", at_once * 1000))

    def peer_figures(self):
        """CLICKS clicks on the minimal window, each until its picture turned."""
        env = dict(os.environ, BRENVOX_TESTBED=self.session.folder, BRENVOX_PREFIX_NAME="p64",
                   BRENVOX_NEEDS_DISPLAY="1", BRENVOX_XVFB_DISPLAY=self.session.display)
        process = subprocess.Popen([os.path.join(ROOT, "tools", "wine-run.sh"), PEER], env=env,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            area = (200, 200, 400, 300)      # inside the window at (100, 100), 650 x 450
            screen = rd.Screen(self.session.display)
            rd.wait_until(lambda: screen.windows_named("^minimal click window$"), 60, "the minimal window")
            self.x.move(425, 325)
            rd.wait_until(lambda: self.x.grab_raw(*area)[:3] == b"\xff\xff\xff", 30, "the minimal window painted")
            samples = []
            for _ in range(CLICKS):
                before = self.x.grab_raw(*area)
                self.x.click()
                start = time.monotonic()
                while self.x.grab_raw(*area) == before:
                    if time.monotonic() - start > LONGEST_S:
                        break
                samples.append(time.monotonic() - start)
            return samples
        finally:
            process.terminate()
            process.wait(30)


def go_on(processes):
    for pid in processes:
        try:
            os.kill(pid, signal.SIGCONT)
        except ProcessLookupError:
            pass


def report(figures, peer):
    def ms(samples):
        return statistics.median(samples) * 1000, max(samples) * 1000

    print("click to changed screen (ms):")
    worst = 0
    for step, samples in figures.items():
        median, maximum = ms(samples)
        worst = max(worst, maximum)
        each = "  (%s)" % " ".join("%.0f" % (v * 1000) for v in samples) if len(samples) <= 10 else ""
        print("  %-22s clicks %2d  median %7.1f  max %7.1f%s" % (step, len(samples), median, maximum, each))
    peer_median, peer_max = ms(peer)
    print("  %-22s clicks %2d  median %7.1f  max %7.1f" % ("minimal Win32 window", len(peer), peer_median, peer_max))
    medians = [ms(samples)[0] for samples in figures.values()]
    print("figures: lowest_median=%.1f highest_median=%.1f program_max=%.1f peer_median=%.1f peer_max=%.1f"
          % (min(medians), max(medians), worst, peer_median, peer_max))


if __name__ == "__main__":
    unittest.main(verbosity=1)
