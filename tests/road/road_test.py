"""The user's whole road through the real program, end to end: the demo
build of brenvox (a program of its own under Wine, in a session of its own:
tests/road/road_session.py) against the project's test server, on a
described MBR machine with the stand-in bcdedit. A person's clicks are real
X clicks (xdotool) at the places the program's agent names; what a person
reads off the screen is read through the agent. The checks look at what the
road leaves behind: the image and the boot files on the prefix's drives,
the stand-in's boot store, the backup and its restore against a manifest
of the user's folders, and the statistics as the server decoded them.

    road_test.py <case>     e.g. MainRoad, CloseAtEachStep

Needs the environment that tools/test.sh gives its tests (the test bed, the
test server and its web root, the build tree) and BRENVOX_ROAD_PROGRAM,
the demo build's executable.
"""

import os
import re
import shutil
import sys
import time
import unittest
import uuid

sys.dont_write_bytecode = True

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "lib"))
import road_driver as rd  # noqa: E402
from road_session import RoadSession  # noqa: E402
from x_screen import XScreen  # noqa: E402

PROGRAM = os.environ.get("BRENVOX_ROAD_PROGRAM", "")
BINARY = os.environ.get("BRENVOX_BINARY", "")
PORT = int(os.environ.get("BRENVOX_HTTP_PORT", "0") or 0)
WWW = os.environ.get("BRENVOX_WWW", "")

# The machine: 64-bit Windows 10, one MBR disk with C: and a data disk
# with D:, a network probe that answers here.
MACHINE = """[machine]
probe_host=127.0.0.1
[version]
major=6
minor=2
build=9200
true_version=10.0
[bitness]
native_architecture=9
is_wow64_process=1
[disk]
style=mbr
partitions=1
[volume C:]
device_type=7
device_number=0
partition_number=1
[volume D:]
device_type=7
device_number=1
partition_number=1
[wmi Win32_DiskDrive]
SerialNumber=ROAD0001
Model=Road Disk
Size=512110190592
MediaType=Fixed hard disk media
[wmi Win32_DiskDrive]
SerialNumber=ROAD0002
Model=Data Disk
Size=1000204886016
MediaType=Fixed hard disk media
[wmi Win32_LogicalDisk]
DeviceID=C:
DriveType:i4=3
FileSystem=NTFS
[wmi Win32_LogicalDisk]
DeviceID=D:
DriveType:i4=3
FileSystem=NTFS
[wmi Win32_MemoryDevice]
Name=Memory Device 0
NumberOfBlocks:i8=8388608
"""

SUGGESTED, CHOSEN = 501, 502
IMAGE_BYTES = 6291456
BOOT_FILES = ("tqldr", "tqdos.ima", "tqldr.mbr")
RESTART_LINE = "restart: requested"


def system_entry(image_id, title, url, md5, min_memory):
    return ('    <system id="%d" title="%s" tinyTitle="%s" description="纯净安装，保留用户文件夹" url="%s" md5="%s" '
            'size="%d" skinId="1" rebootMethod="bcd" productInfo="road" publishTime="2026-12-01" minMemory="%d" '
            'is32="0"/>\n' % (image_id, title, title, url, md5, IMAGE_BYTES, min_memory))


def wait_configuration_result(road):
    """The code the program's first engine run ended with (0: the machine
    inspected and the configuration read), as the program prints it."""
    pattern = re.compile(r"^initialisation result: (\d+) ", re.MULTILINE)
    found = road.wait(lambda: pattern.search(road.program.output()), "the configuration's result", timeout=90)
    return int(found.group(1))


class RoadCase(unittest.TestCase):
    """One program's road in a session of its own."""

    def setUp(self):
        for what, value in (("BRENVOX_ROAD_PROGRAM", PROGRAM), ("BRENVOX_HTTP_PORT", PORT), ("BRENVOX_WWW", WWW),
                            ("BRENVOX_BINARY", BINARY), ("BRENVOX_TESTBED", os.environ.get("BRENVOX_TESTBED"))):
            if not value:
                self.fail("%s is not set (run through tools/test.sh)" % what)
        self.unique = "road-%s-%s" % (type(self).__name__, uuid.uuid4().hex[:8])
        self.session = RoadSession(os.environ["BRENVOX_TESTBED"], os.path.join(BINARY, "road", type(self).__name__))
        self.session.start()
        self.addCleanup(self.session.stop)
        self.bed = self.session.bed
        self.screen = rd.Screen(self.session.display)
        os.makedirs(self.bed.host_path("D:\\road"), exist_ok=True)
        with open(self.bed.host_path("D:\\road\\machine.ini"), "w", encoding="ascii") as handle:
            handle.write(MACHINE)
        os.makedirs(self.bed.host_path("C:\\road\\bcdedit"))
        self.program = self.bed.install_program(PROGRAM, "C:\\road")
        self.good_md5 = rd.md5_of(os.path.join(WWW, "road", "good.GHO"))
        self.served = []
        self.addCleanup(self._remove_served)
        self.programs = []
        self.addCleanup(self._end_programs)
        # A transfer the server holds halfway until the case lets it go
        # (/fault/hold/<name>): it lasts as long as the case's steps need,
        # however loaded the machine is. Released at the end in any case, so
        # no server thread waits on after the case.
        self.hold = self.unique + "-hold"
        self.addCleanup(rd.release_hold, PORT, self.hold)

    def run(self, result=None):
        """After a failed case, what its programs printed (the rest of what
        they left, their logs included, stays in the session's folder)."""
        if result is None:
            result = self.defaultTestResult()
        before = len(result.failures) + len(result.errors)
        super().run(result)
        if len(result.failures) + len(result.errors) > before and getattr(self, "session", None):
            folder = self.session.bed.host_path("D:\\road") if self.session.bed else ""
            for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
                if name.endswith(".log"):
                    with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as log:
                        print("---- %s printed:\n%s" % (name[:-4], log.read()))
            print("---- the session's folder: %s" % self.session.folder)
        return result

    # ---- the scene ---------------------------------------------------------
    def serve(self, source, name):
        """Puts a copy of a generated image on the server under a name."""
        target = os.path.join(WWW, "road", name)
        shutil.copy(os.path.join(WWW, "road", source), target + ".part")
        os.replace(target + ".part", target)
        self.served.append(target)

    def _remove_served(self):
        for path in self.served:
            if os.path.exists(path):
                os.remove(path)

    def url(self, path):
        return "http://127.0.0.1:%d%s" % (PORT, path)

    def use_catalogue(self, systems, report_faults=""):
        """The catalogue of the systems, encrypted by openssl, served by the
        test server; the local configuration names it. The statistics go to
        the test server, behind the faults given (e.g. "/fault/stall/6")."""
        xml = ('<?xml version="1.0" encoding="UTF-8"?>\n<root>\n  <systems>\n%s  </systems>\n'
               '  <report url="%s"/>\n  <control open="0"/>\n</root>\n'
               % ("".join(systems),
                  self.url("%s/report/%s?reply=report/accept.json" % (report_faults, self.unique))))
        self.assertEqual(200, rd.http_post(PORT, "/report/cat-" + self.unique, rd.encrypt_catalogue(xml)))
        rd.local_config(self.bed.host_path("D:\\road\\local.dat"),
                        self.url("/posts/cat-%s/1?t=%%I64d" % self.unique))

    def road_catalogue(self, chosen_path):
        """A suggested image that is served plainly and a second one, the
        user's choice, at the given path."""
        self.serve("good.GHO", self.unique + "-a.GHO")
        self.use_catalogue([
            system_entry(SUGGESTED, "Win10 64位", self.url("/road/%s-a.GHO" % self.unique), self.good_md5, 2048),
            system_entry(CHOSEN, "Win7 64位", self.url(chosen_path), self.good_md5, 1024),
        ])

    def start(self, name="main"):
        program = self.bed.start(self.program, name, {
            "BRENVOX_MACHINE_FILE": "D:\\road\\machine.ini", "BRENVOX_LOCAL_CONFIG": "D:\\road\\local.dat",
            "BRENVOX_BCDEDIT_DIR": "C:\\road\\bcdedit"})
        self.programs.append(program)
        return rd.UserRoad(program, self.screen)

    def _end_programs(self):
        for program in self.programs:
            program.kill()

    def user_folder(self, name):
        return self.bed.user_folder(name)

    def fill_user_folders(self, many=0):
        """The user's desktop and documents; many small files more on the
        documents when asked (a copy that takes its time)."""
        desktop, documents = self.user_folder("Desktop"), self.user_folder("Documents")
        for folder in (desktop, documents):
            if os.path.isdir(folder):
                shutil.rmtree(folder)
            os.makedirs(folder)
        files = {
            os.path.join(desktop, "笔记.txt"): "今天的待办事项\r\n".encode("utf-8") * 40,
            os.path.join(desktop, "photo.jpg"): os.urandom(300000),
            os.path.join(desktop, "项目", "plan.doc"): os.urandom(70000),
            os.path.join(documents, "report.xls"): os.urandom(120000),
            os.path.join(documents, "合同", "2026", "contract.pdf"): os.urandom(50000),
        }
        for index in range(many):
            files[os.path.join(documents, "many", "%02d" % (index % 40), "note-%04d.txt" % index)] = (
                b"note %d\r\n" % index) * 20
        for path, data in files.items():
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as handle:
                handle.write(data)
        return {"desktop": rd.tree_manifest(desktop), "mydocument": rd.tree_manifest(documents)}

    # ---- what the road leaves behind -----------------------------------------
    def ghost_files(self):
        folder = self.bed.host_path("D:\\Brenvox\\Ghost")
        return sorted(os.listdir(folder)) if os.path.isdir(folder) else []

    def boot_files_on_c(self):
        return [name for name in BOOT_FILES + ("tqgo.dat",) if os.path.exists(self.bed.host_path("C:\\" + name))]

    def expect_boot_prepared(self, image_name):
        for name in BOOT_FILES:
            with open(self.bed.host_path("C:\\" + name), "rb") as written, \
                    open(os.path.join(BINARY, "res", "bin", name), "rb") as carried:
                self.assertEqual(carried.read(), written.read(), "C:\\%s is not the program's own" % name)
        with open(self.bed.host_path("C:\\tqgo.dat"), "rb") as command:
            self.assertEqual(('ghost.exe -noide -nousb -clone,mode=pload,src="2:1\\Brenvox\\Ghost\\%s:1",dst="1:1" '
                              '-fro -crcignore -sure -fx' % image_name).encode("ascii"), command.read())
        store = self.bcdedit_store()
        default = [line.split(" ", 1)[1] for line in store.splitlines() if line.startswith("default ")]
        self.assertEqual(1, len(default), store)
        entry = [line for line in store.splitlines() if line.startswith("entry %s\t" % default[0])]
        self.assertEqual(1, len(entry), store)
        self.assertIn("\tbootsector\tRerOra Rorudura", entry[0])

    def bcdedit_store(self):
        path = self.bed.host_path("C:\\road\\bcdedit\\store.txt")
        if not os.path.exists(path):
            return ""
        with open(path, encoding="utf-8") as handle:
            return handle.read()

    def bcdedit_calls(self):
        path = self.bed.host_path("C:\\road\\bcdedit\\calls.txt")
        if not os.path.exists(path):
            return []
        with open(path, encoding="utf-8") as handle:
            return [line for line in handle.read().splitlines() if line]

    def posts(self):
        return rd.report_posts(PORT, self.unique)

    def expect_one_report(self, **download_fields):
        """The two posts of one report, the download table's fields as given."""
        posts = self.posts()
        self.assertEqual(["vrkm_softOperate", "vrkm_sysDownload"], [post["params"]["tablename"] for post in posts],
                         posts)
        fields = posts[1]["params"]["tabledata"]
        self.assertEqual("1", fields["end"], fields)
        for key, value in download_fields.items():
            self.assertEqual(value, fields[key], "%s in %s" % (key, fields))
        return posts[0]["params"]["tabledata"], fields

    def expect_ended(self, road, restarts=0, timeout=60):
        """The program ended by itself with 0, and asked for so many restarts."""
        self.assertEqual(0, road.program.wait(timeout), road.program.output())
        self.assertEqual(restarts, road.program.output().count(RESTART_LINE), road.program.output())

    def backup_folder(self, kind):
        return self.bed.host_path("D:\\Brenvox\\DocBackup\\velmarch_backup_" + kind)

    def expect_backup_whole(self, manifest, kind):
        """Every file in the backup of the kind is its source's whole copy."""
        backup = rd.tree_manifest(self.backup_folder(kind)) if os.path.isdir(self.backup_folder(kind)) else {}
        for path, digest in backup.items():
            self.assertEqual(manifest[kind].get(path), digest, "%s in the %s backup is no whole copy" % (path, kind))
        return backup


class MainRoad(RoadCase):
    """start, check, choice, download (the engine first, then HTTP), the tray
    during the download, the verified image, the prepared boot, backup and
    restore from the reboot step, and the restart."""

    def test_road(self):
        record = self.unique + "-requests"
        self.serve("good.GHO", self.unique + "-b.GHO")
        # The engine's request is cut after 3 MB; the program's own HTTP
        # transfer is cut there too and resumes with a range, which the
        # server holds halfway until the tray has been tried.
        self.road_catalogue("/fault/record/%s/fault/slow/1500000/fault/plainclose/3000000/fault/rangehold/%s/road/%s-b.GHO"
                            % (record, self.hold, self.unique))
        manifest = self.fill_user_folders()
        road = self.start()
        agent = road.agent

        road.wait_host(rd.MAIN)
        road.wait(lambda: agent.visible(rd.MAIN, 3000), "the start page")
        # The data folder's note and the program's copy are made as the
        # window opens.
        for name in ("Brenvox\\ziro备份目录请勿删除.txt", "Brenvox\\brenvox_demo.exe"):
            road.wait(lambda: os.path.exists(self.bed.host_path("D:\\" + name)), name)
        self.assertEqual([], self.bcdedit_calls())

        road.start_install()
        road.wait_check_end()
        for item in road.CHECK_ITEMS:
            self.assertEqual("right", agent.skin(rd.CHECK, item))
        self.assertEqual("下一步", agent.text(rd.MAIN, rd.ACTION_BUTTON))
        self.assertEqual("Win10 64位", agent.text(rd.CHECK, rd.SUGGESTED_TITLE))
        self.assertIn("64位", agent.text(rd.MAIN, rd.SYSTEM_TEXT))

        road.open_list()
        self.assertEqual([(SUGGESTED, "frame_check"), (CHOSEN, "frame_uncheck")],
                         [(row["image"], row["mark"]) for row in agent.rows()])
        road.choose(CHOSEN)
        self.assertEqual([(SUGGESTED, "frame_uncheck"), (CHOSEN, "frame_check")],
                         [(row["image"], row["mark"]) for row in agent.rows()])

        # The engine is given two seconds to be ready before the program
        # turns to HTTP: the download starts once it is, so a slow start of
        # its host process cannot make this an HTTP download.
        road.wait(lambda: agent.state()["engine"] == 1, "the download engine ready", timeout=60)
        road.start_download()
        road.wait_state(downloading=1)
        self.assertEqual("Win7 64位", agent.text(rd.DOWNLOAD, rd.DOWNLOAD_TITLE))
        # The action button is off, and looks it. The step turns it off by a
        # message of its own, which may come a moment after the state.
        road.wait(lambda: not agent.enabled(rd.MAIN, rd.ACTION_BUTTON), "the action button off while downloading")
        self.assertEqual("btn_bottom_dis", agent.ask("style", rd.MAIN, rd.ACTION_BUTTON))
        # Minimised to the tray and back by its icon while the image comes.
        road.minimise_to_tray()
        self.assertEqual(1, agent.state()["tray"])
        self.assertEqual(1, agent.state()["downloading"], "the download ended before the tray was tried")
        road.restore_from_tray()
        road.wait_state(tray=0)
        # Back from the tray, the window's shadow lies above it on the X
        # screen; the window itself still takes the mouse inside it.
        window = agent.window(rd.MAIN)
        self.assertEqual(self.screen.windows_named("^Brenvox$"),
                         [self.screen.window_at(window["left"] + 200, window["top"] + 300)])
        self.assertEqual(rd.STEP_DOWNLOAD, agent.state()["step"])
        road.wait(lambda: "waiting=1" in rd.http_get(PORT, "/holds/" + self.hold).decode(), "the resumed transfer held")
        done = agent.text(rd.DOWNLOAD, rd.DOWNLOAD_DONE)
        rd.release_hold(PORT, self.hold)
        road.wait(lambda: agent.text(rd.DOWNLOAD, rd.DOWNLOAD_DONE) != done, "the download moving on")

        road.wait_reboot_step()
        state = agent.state()
        self.assertEqual((1, 1, 1, 1), (state["verified"], state["prepared"], state["prompt"], state["shown"]))
        self.assertRegex(agent.text(rd.MAIN, rd.ACTION_BUTTON), r"^立即重启\((60|59|58|57|56|55)\)$")
        self.assertEqual("btn_bottom_nor", agent.ask("style", rd.MAIN, rd.ACTION_BUTTON))
        image = self.unique + "-b.GHO"
        self.assertEqual([image], self.ghost_files(), "only the verified image")
        self.assertEqual(self.good_md5, rd.md5_of(self.bed.host_path("D:\\Brenvox\\Ghost\\" + image)))
        self.expect_boot_prepared(image)
        # The engine was asked first; over HTTP the length, the cut body and
        # its rest by a range.
        heads = [rd.http_get(PORT, "/posts/%s/%d.head" % (record, number)).decode("latin-1")
                 for number in range(1, int(rd.http_get(PORT, "/posts/%s/count" % record)) + 1)]
        agents = [("engine" if "BrenvoxStandinEngine" in head else "http") + ("-range" if "\nRange:" in head else "")
                  for head in heads]
        self.assertEqual(["engine", "http", "http", "http-range"], agents, heads)
        self.assertTrue(heads[1].startswith("HEAD "), heads[1])

        # From the reboot step to the backup page: the countdown stops.
        calls = len(self.bcdedit_calls())
        road.click(rd.REBOOT, rd.REBOOT_TO_BACKUP)
        road.wait_state(page=1)
        self.assertEqual("立即重启", agent.text(rd.MAIN, rd.ACTION_BUTTON))
        road.copy(rd.BACKUP_BUTTON, rd.BACKUP_KINDS[1:], "备份完成。")
        self.assertEqual(manifest["desktop"], rd.tree_manifest(self.backup_folder("desktop")))
        self.assertEqual(manifest["mydocument"], rd.tree_manifest(self.backup_folder("mydocument")))
        # The user's files damaged and lost, then restored from the backup.
        os.remove(os.path.join(self.user_folder("Desktop"), "photo.jpg"))
        with open(os.path.join(self.user_folder("Documents"), "report.xls"), "r+b") as damaged:
            damaged.write(b"\0" * 1000)
        road.copy(rd.RESTORE_BUTTON, rd.RESTORE_KINDS[1:], "还原完成。")
        self.assertEqual(manifest["desktop"], rd.tree_manifest(self.user_folder("Desktop")))
        self.assertEqual(manifest["mydocument"], rd.tree_manifest(self.user_folder("Documents")))

        # Back on the reboot step: nothing prepared again, no countdown; the
        # restart is the user's click.
        road.click(rd.MAIN, rd.TAB_INSTALL)
        road.wait_state(page=0, step=rd.STEP_REBOOT)
        # A countdown started again would show at once ("立即重启(60)"), by a
        # message the step posts: once the interface thread has taken what
        # was posted, the button tells.
        agent.settle()
        self.assertEqual("立即重启", agent.text(rd.MAIN, rd.ACTION_BUTTON), "the countdown came back")
        self.assertEqual(calls, len(self.bcdedit_calls()), "the boot was prepared again")
        road.click(rd.MAIN, rd.ACTION_BUTTON)
        self.expect_ended(road, restarts=1)

        operate, download = self.expect_one_report(downloadSys="Win7 64位", suggestSys="Win7 64位", start="1",
                                                   result="0", rebootNow="1")
        for field in ("startUp", "clickDownload", "clickBackup", "clickRecover"):
            self.assertEqual("1", operate[field], operate)
        self.assertEqual("mbr", operate["diskType"], operate)


class CloseAtEachStep(RoadCase):
    """The close button at every step of the road, each in a program of its
    own on the same machine: every way out reports once, and leaves nothing
    half-written (no part of an image, no half-prepared boot, no cut copy of
    a user's file)."""

    def test_road(self):
        self.serve("good.GHO", self.unique + "-b.GHO")
        # Held halfway: the download is still going when the close comes.
        self.road_catalogue("/fault/hold/%s/road/%s-b.GHO" % (self.hold, self.unique))
        image = self.unique + "-a.GHO"

        def at_start_page(road):
            road.wait_host(rd.MAIN)
            road.wait(lambda: road.agent.visible(rd.MAIN, 3000), "the start page")

        def during_check(road):
            road.start_install()

        def on_the_list(road):
            road.start_install()
            road.wait_check_end()
            road.open_list()
            road.choose(CHOSEN)

        def during_download(road):
            on_the_list(road)
            road.start_download()
            road.wait_state(downloading=1)
            road.wait(lambda: road.agent.text(rd.DOWNLOAD, rd.DOWNLOAD_DONE) not in ("", "0.00 B"), "bytes coming")

        def at_countdown(road):
            road.start_install()
            road.wait_check_end()
            road.start_download()
            road.wait_reboot_step()

        steps = [("the start page", at_start_page, False), ("the check", during_check, False),
                 ("the list", on_the_list, False), ("the download", during_download, False),
                 ("the countdown", at_countdown, True)]
        for what, walk, prepared in steps:
            with self.subTest(step=what):
                posts = len(self.posts())
                road = self.start(name="close-%d" % len(self.programs))
                walk(road)
                # The report's address comes with the configuration: a close
                # before it has arrived has nowhere to report to.
                self.assertEqual(0, wait_configuration_result(road))
                self.assertEqual("确定要退出程序吗？", road.close())
                self.expect_ended(road)
                self.assertEqual(posts + 2, len(self.posts()), "one report")
                if prepared:
                    self.assertEqual([image], self.ghost_files())
                    self.assertEqual(self.good_md5, rd.md5_of(self.bed.host_path("D:\\Brenvox\\Ghost\\" + image)))
                    self.expect_boot_prepared(image)
                else:
                    self.assertEqual([], self.ghost_files(), "a part of an image is left")
                    self.assertEqual([], self.boot_files_on_c())
                    self.assertEqual([], self.bcdedit_calls())

        # During a backup: the copy is stopped at a file's end when the user
        # agrees, and every file it wrote is whole. The copy is held before
        # its tenth file until the question is answered, so that it is still
        # under way at the close however fast the machine copies.
        manifest = self.fill_user_folders(many=3000)
        posts = len(self.posts())
        road = self.start(name="close-backup")
        road.wait_host(rd.MAIN)
        road.start_install()
        road.click(rd.MAIN, rd.TAB_BACKUP)
        road.wait_state(page=1)
        road.tick_kinds(rd.BACKUP_KINDS[2:])
        road.agent.ask("copygate", 10)
        road.click(rd.BACKUP, rd.BACKUP_BUTTON)
        road.wait_state(copying=1)
        road.wait(lambda: road.agent.ask("copyheld") == "1", "the copy held before its tenth file")
        self.assertEqual("正在备份文件，退出将中止备份。\n确定要退出程序吗？", road.close(ends_at_once=False))
        road.agent.ask("copygo")
        self.expect_ended(road)
        self.assertEqual(posts + 2, len(self.posts()), "one report")
        written = self.expect_backup_whole(manifest, "mydocument")
        self.assertLess(len(written), len(manifest["mydocument"]), "the copy was not stopped")


class CloseWhileTheStatisticsServerStalls(RoadCase):
    """The close question answered with a real click while the statistics
    server holds each post some seconds before it answers: the main window
    is gone from the X screen at once, before the server has the second
    post (which only follows the first's answer), and the server still
    receives the whole report once; then the program ends by itself."""

    STALL_SECONDS = 6

    def test_road(self):
        self.use_catalogue([system_entry(SUGGESTED, "Win10 64位", self.url("/road/%s-a.GHO" % self.unique),
                                         self.good_md5, 2048)],
                           report_faults="/fault/stall/%d" % self.STALL_SECONDS)
        x = XScreen(self.session.display)
        self.addCleanup(x.close)
        road = self.start()
        agent = road.agent
        road.wait_host(rd.MAIN)
        road.wait(lambda: agent.visible(rd.MAIN, 3000), "the start page")
        # The report's address comes with the configuration.
        self.assertEqual(0, wait_configuration_result(road))
        window = agent.window(rd.MAIN)
        left, top = window["left"], window["top"]
        width, height = window["right"] - left, window["bottom"] - top
        agent.settle()
        shown = x.grab_raw(left, top, width, height)

        road.click(rd.MAIN, rd.CLOSE_BUTTON)
        self.assertEqual("确定要退出程序吗？", road.wait_box())
        ok_x, ok_y = agent.centre(rd.MESSAGE_BOX, rd.BOX_OK)
        box = agent.window(rd.MESSAGE_BOX)
        box_rect = (box["left"], box["top"], box["right"] - box["left"], box["bottom"] - box["top"])
        agent.settle()
        box_shown = x.grab_raw(*box_rect)
        self.assertEqual(0, len(self.posts()))
        # From the click on, only the X screen and the server are asked: the
        # agent's answers come from the interface thread.
        x.move(ok_x, ok_y)
        x.click()
        clicked = time.monotonic()

        def share_shown(rect, picture):
            """The share of the picture's pixels the screen still shows in
            the rectangle (every 37th pixel looked at)."""
            now = x.grab_raw(*rect)
            looked = range(0, min(len(now), len(picture)) - 3, 4 * 37)
            return sum(1 for i in looked if now[i:i + 3] == picture[i:i + 3]) / max(1, len(looked))

        # The box, whose leaving is the kit's and Wine's own way from a
        # click to the screen, is the measure the window's is read against.
        box_gone_ms = None
        while True:
            if box_gone_ms is None and share_shown(box_rect, box_shown) < 0.2:
                box_gone_ms = (time.monotonic() - clicked) * 1000
            if share_shown((left, top, width, height), shown) < 0.2:
                break
            if time.monotonic() - clicked > 30:
                self.fail("the main window is still on the X screen 30 s after the click")
        gone_ms = (time.monotonic() - clicked) * 1000
        posts_when_gone = len(self.posts())
        print("the main window left the X screen %.0f ms after the click (the message box %s); the server had "
              "%d posts then" % (gone_ms, "%.0f ms" % box_gone_ms if box_gone_ms is not None else "with it",
                                 posts_when_gone))
        self.assertEqual([], self.screen.windows_named("^Brenvox$"), "the main window is still mapped")
        self.assertLess(posts_when_gone, 2, "the window stayed until the statistics were answered")
        self.assertTrue(road.program.running(), "the program ended before its statistics were out")

        self.expect_ended(road, timeout=60)
        self.expect_one_report()


class SecondCopy(RoadCase):
    """A second copy of the program while the first downloads, hidden in the
    tray: the second only says so, and once that is answered the first
    comes back to the front; the first's close then reports once and leaves
    no part of the image."""

    def test_road(self):
        self.serve("good.GHO", self.unique + "-b.GHO")
        # Held halfway: the first is still downloading when the second comes.
        self.road_catalogue("/fault/hold/%s/road/%s-b.GHO" % (self.hold, self.unique))
        first = self.start(name="first")
        first.start_install()
        first.wait_check_end()
        first.open_list()
        first.choose(CHOSEN)
        first.start_download()
        first.wait_state(downloading=1)
        first.minimise_to_tray()

        second = self.start(name="second")
        self.assertEqual("软件正在运行中，请勿重复运行！", second.wait_box())
        self.assertEqual(0, second.agent.host(rd.MAIN), "the second copy made a main window")
        self.assertEqual(0, first.agent.state()["shown"], "the first came back before the answer")
        second.answer_box(ok=True, ends_program=True)
        self.expect_ended(second)
        first.wait_state(shown=1, front=1)
        self.assertEqual(1, first.agent.state()["downloading"])

        self.assertEqual("确定要退出程序吗？", first.close())
        self.expect_ended(first)
        self.assertEqual([], self.ghost_files())
        self.expect_one_report(downloadSys="Win7 64位", start="1")


class CountdownRunsOut(RoadCase):
    """The reboot step left alone: the countdown goes down on its own clock,
    a second at a time, and at its end the program reports and restarts
    once, by itself."""

    def test_road(self):
        self.road_catalogue("/road/%s-b.GHO" % self.unique)
        road = self.start()
        road.start_install()
        road.wait_check_end()
        road.start_download()
        road.wait_reboot_step()
        agent = road.agent

        def seconds_left():
            shown = re.match(r"^立即重启\((\d+)\)$", agent.text(rd.MAIN, rd.ACTION_BUTTON))
            return int(shown.group(1)) if shown else None

        road.wait(lambda: (seconds_left() or 60) <= 57,
                  "the countdown going down (it reads %r)" % agent.text(rd.MAIN, rd.ACTION_BUTTON), timeout=15)
        self.assertEqual(0, road.program.output().count(RESTART_LINE), "a restart before the end of the countdown")
        self.expect_ended(road, restarts=1, timeout=90)
        self.expect_one_report(downloadSys="Win10 64位", start="1", result="0")


class DownloadFailuresWithRetry(RoadCase):
    """The suggested image is missing on the server, then damaged, then
    right: each failure asks whether to try again, and a yes tries again;
    nothing that failed its check is ever kept. The restart comes later:
    the program ends without one and the prepared boot stays."""

    def test_road(self):
        image = self.unique + "-late.GHO"
        self.use_catalogue([system_entry(SUGGESTED, "Win10 64位", self.url("/road/" + image), self.good_md5, 2048)])
        road = self.start()
        road.start_install()
        road.wait_check_end()
        road.start_download()

        self.assertEqual("下载失败\n是否重新下载？", road.wait_box(timeout=60))
        self.assertEqual([], self.ghost_files())
        self.serve("other.GHO", image)
        road.answer_box(ok=True)

        self.assertEqual("下载失败\n是否重新下载？", road.wait_box(timeout=60))
        self.assertEqual(0, road.agent.state()["verified"])
        self.assertEqual([], self.ghost_files(), "a damaged image is kept")
        self.serve("good.GHO", image)
        road.answer_box(ok=True)

        road.wait_reboot_step()
        self.assertEqual([image], self.ghost_files())
        self.assertEqual(self.good_md5, rd.md5_of(self.bed.host_path("D:\\Brenvox\\Ghost\\" + image)))
        road.click(rd.REBOOT, rd.REBOOT_LATER)
        self.expect_ended(road, restarts=0)
        self.expect_boot_prepared(image)
        self.expect_one_report(downloadSys="Win10 64位", start="1", result="0", rebootNow="0")


if __name__ == "__main__":
    unittest.main(verbosity=2)
