"""The end-to-end test's own Wine session: a copy of the prepared test bed's
p64 prefix (never of a bed that tests are using: its files change while it
is copied), its drives in a bed of their own, a private Xvfb display and
the prefix's wineserver.

    session = RoadSession(source_testbed, folder)
    session.start()      # copies, starts Xvfb and the wineserver
    ...                  # session.bed is a road_driver.Bed
    session.stop()       # ends what start started, by process id

A road test that runs out of time is killed before its stop. So the session
is recorded in the test's bed (tools/lib/bed.sh), <bed>/held/road-<name>:
its folder, its prefix and the ids of its Xvfb and its wineserver; the
bed's stop and its restore after that test end them (session_end_held in
tools/lib/session.sh), and the session's folder counts as the test's own
bed for its programs.
"""

import glob
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "lib"))
import road_driver  # noqa: E402

# Files a boot preparation leaves on C:, which the copied prefix must not
# bring along from a review sheet or a benchmark that ran in it.
BOOT_FILES = ("tqldr", "tqdos.ima", "tqldr.mbr", "tqgo.dat", "bcd.bk", "boot.bk", "boot.ini")


class RoadSession:
    def __init__(self, source_testbed, folder):
        self.source = os.path.abspath(source_testbed)
        self.folder = os.path.abspath(folder)
        self.xvfb = None
        self.display = None
        self.bed = None
        self.arch = None
        self.record = None
        test_bed = os.environ.get("BRENVOX_BED")
        if test_bed and os.path.isdir(test_bed):
            self.record = os.path.join(test_bed, "held", "road-" + os.path.basename(self.folder))

    def _wine_env(self):
        env = dict(os.environ, WINEPREFIX=os.path.join(self.folder, "p64"), WINEDEBUG="-all",
                   HOME=os.path.join(self.folder, "home"), DISPLAY=self.display)
        if self.arch == "x86_64":
            env["WINELOADER"] = "/usr/lib/wine/wine64"
        return env

    def _wine(self):
        return "/usr/lib/wine/wine64" if self.arch == "x86_64" else "wine"

    def _hold(self, line):
        """Adds a line to the session's record in the test's bed."""
        if not self.record:
            return
        os.makedirs(os.path.dirname(self.record), exist_ok=True)
        with open(self.record, "a") as record:
            record.write(line + "\n")

    def _hold_process(self, pid):
        with open("/proc/%d/cmdline" % pid, "rb") as line:
            program = os.path.basename(line.read().split(b"\0")[0].decode())
        self._hold("pid %d %s" % (pid, program))

    def _server_pid(self, prefix):
        wanted = b"WINEPREFIX=" + os.fsencode(prefix)
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/comm" % entry) as comm:
                    if not comm.read().startswith("wineserver"):
                        continue
                with open("/proc/%s/environ" % entry, "rb") as environ:
                    if wanted in environ.read().split(b"\0"):
                        return int(entry)
            except OSError:
                continue
        return None

    def start(self):
        with open(os.path.join(self.source, "arch")) as handle:
            self.arch = handle.read().strip()
        self._copy_bed()
        self._hold("folder " + os.path.realpath(self.folder))
        self._hold("prefix " + os.path.join(os.path.realpath(self.folder), "p64"))
        self._start_display()
        self._hold_process(self.xvfb.pid)
        env = self._wine_env()
        subprocess.run(["wineserver", "-p"], env=env, check=True)
        server = self._server_pid(env["WINEPREFIX"])
        if server:
            self._hold_process(server)
        # Without address randomization, as every Wine start of the test bed
        # (tools/lib/wine_layout.sh).
        subprocess.run(["setarch", os.uname().machine, "-R", self._wine(), "wineboot"], env=env,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        self.bed = road_driver.Bed(self.folder, self.display)

    def _copy_bed(self):
        if os.path.isdir(self.folder):
            self._remove_bed()
        os.makedirs(self.folder)
        with open(os.path.join(self.folder, "road-session"), "w") as mark:
            mark.write("a Wine session of the end-to-end road test (tests/road)\n")
        prefix = os.path.join(self.folder, "p64")
        subprocess.run(["cp", "-a", "--reflink=auto", os.path.join(self.source, "p64"), prefix], check=True)
        for name in ("p64-d", "fixtures", "home"):
            os.makedirs(os.path.join(self.folder, name))
        # The drives lead into this bed, as tools/wine-run.sh demands.
        devices = os.path.join(prefix, "dosdevices")
        for drive, target in (("d:", "p64-d"), ("t:", "fixtures")):
            link = os.path.join(devices, drive)
            if os.path.lexists(link):
                os.remove(link)
            os.symlink(os.path.join(self.folder, target), link)
        for name in BOOT_FILES:
            path = os.path.join(prefix, "drive_c", name)
            if os.path.lexists(path):
                os.chmod(path, 0o644)
                os.remove(path)
        for name in ("arch", "ready"):
            shutil.copy(os.path.join(self.source, name), os.path.join(self.folder, name))

    def _remove_bed(self):
        # Only a bed this class made is removed: it holds the marks of one.
        if not os.path.isfile(os.path.join(self.folder, "road-session")):
            raise RuntimeError("%s is not a road session's bed" % self.folder)
        shutil.rmtree(self.folder)

    def _start_display(self):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                                      "-nolisten", "tcp"], pass_fds=(write,), stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as numbers:
            number = numbers.readline().strip()
        if not number:
            raise RuntimeError("Xvfb gave no display number")
        self.display = ":" + number

    def stop(self):
        """Ends the session and removes the prefix's copy; its drives D: and
        T: stay, with the program's logs (logs/) for a look after a failure."""
        prefix = os.path.join(self.folder, "p64")
        if self.arch and os.path.isdir(prefix):
            subprocess.run(["wineserver", "-k"], env=self._wine_env(), stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
        if self.xvfb and self.xvfb.poll() is None:
            self.xvfb.terminate()
            self.xvfb.wait(10)
        if os.path.isdir(os.path.join(prefix, "drive_c")):
            logs = os.path.join(self.folder, "logs")
            os.makedirs(logs, exist_ok=True)
            for log in glob.glob(os.path.join(prefix, "drive_c", "users", "*", "Temp", "*", "velmarch.log")):
                shutil.copy(log, os.path.join(logs, "velmarch-%d.log" % len(os.listdir(logs))))
            shutil.rmtree(prefix)
        if self.record and os.path.exists(self.record):
            os.remove(self.record)
