"""Drives the demo build of the program (brenvox_demo.exe) from outside its
process, as a person would: the program runs under Wine in a prefix of the
caller's, with its agent (ui/demo/road_agent_server.h) answering over the
loopback; the driver reads from the agent what a person reads off the
screen (texts, where a button is, whether it is enabled) and clicks with
the real mouse of the X display (xdotool). tools/demo.sh walks the user's
road with it when there is no display to show; tests/road is the
end-to-end test of the same road.

    bed = Bed(testbed, display)                 # prefix p64 of a test bed
    program = bed.start(exe, "main")            # the program, its agent
    road = Road(program, Screen(display))
    road.click(MAIN, START_BUTTON)              # a real click at its centre
    road.wait_text(MAIN, ACTION_BUTTON, "下一步")
"""

import hashlib
import json
import os
import shutil
import socket
import subprocess
import sys
import time
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Layout ids of the program's windows.
MAIN = 100
INSTALL = 3001
BACKUP = 3002
SOFTWARE = 3003
HELP = 3004
CHECK = 3123
DOWNLOAD = 3125
REBOOT = 3126
MESSAGE_BOX = 3127

# Elements a person clicks or reads.
CLOSE_BUTTON = 1000
MIN_BUTTON = 1001
START_BUTTON = 30001
TAB_INSTALL, TAB_BACKUP, TAB_SOFTWARE, TAB_HELP = 2001, 2002, 2003, 2004
ACTION_BUTTON = 4001
SYSTEM_TEXT = 4003
BOX_OK, BOX_CANCEL = 31271, 31272
CHANGE_SYSTEM = 30013
SUGGESTED_TITLE = 30012
DOWNLOAD_TITLE, DOWNLOAD_DONE, DOWNLOAD_PERCENT = 31251, 31254, 31255
DOWNLOAD_PAUSE, DOWNLOAD_GIVE_UP = 31258, 31257
REBOOT_LATER, REBOOT_TO_BACKUP = 31261, 31263
BACKUP_BUTTON, RESTORE_BUTTON = 3124112, 3124111
BACKUP_KINDS = (312411, 312412, 312413)    # favourites, desktop, documents
RESTORE_KINDS = (312416, 312417, 312418)

# Install steps and interface states as the program numbers them.
STEP_CHECK, STEP_DOWNLOAD, STEP_CHOICE, STEP_REBOOT = 0, 2, 3, 4


class RoadError(Exception):
    pass


def unescape(text):
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            out.append({"n": "\n", "r": "\r"}.get(text[i + 1], text[i + 1]))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def wait_until(condition, timeout, what, poll=0.1):
    """The condition's first true value within the time, else RoadError."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise RoadError("%s did not happen within %.0f s" % (what, timeout))
        time.sleep(poll)


def read_agent_file(port_file):
    """(port, token) of the agent's file, or None while it is not there."""
    try:
        with open(port_file) as handle:
            port, token = handle.read().split()
        return int(port), token
    except (OSError, ValueError):
        return None


class Agent:
    """The program's agent over its loopback connection, which begins with
    the token of the agent's file."""

    def __init__(self, port_file, process, timeout=90):
        def door():
            if process.poll() is not None:
                raise RoadError("the program ended (code %s) before its agent answered" % process.returncode)
            return read_agent_file(port_file)
        number, token = wait_until(door, timeout, "the agent's port file")
        self.port_file = port_file
        self.socket = socket.create_connection(("127.0.0.1", number), timeout=120)
        self.reader = self.socket.makefile("r", encoding="utf-8", newline="\n")
        self.ask("token", token)

    def ask(self, *words):
        line = " ".join(str(word) for word in words)
        self.socket.sendall((line + "\n").encode("utf-8"))
        answer = self.reader.readline()
        if not answer:
            raise RoadError("the agent closed the connection at: " + line)
        answer = answer.rstrip("\n")
        if answer == "ok":
            return ""
        if answer.startswith("ok "):
            return unescape(answer[3:])
        raise RoadError("%s: %s" % (line, answer))

    def close(self):
        try:
            self.socket.sendall(b"bye\n")
        except OSError:
            pass
        self.socket.close()

    def host(self, layout):
        return int(self.ask("host", layout))

    def text(self, layout, item):
        return self.ask("text", layout, item)

    def visible(self, layout, item):
        return self.ask("visible", layout, item) == "1"

    def enabled(self, layout, item):
        return self.ask("enabled", layout, item) == "1"

    def skin(self, layout, item):
        return self.ask("skin", layout, item)

    def centre(self, layout, item):
        x, y = self.ask("centre", layout, item).split()
        return int(x), int(y)

    def window(self, layout):
        left, top, right, bottom, shown, iconic = (int(v) for v in self.ask("window", layout).split())
        return {"left": left, "top": top, "right": right, "bottom": bottom, "shown": shown == 1,
                "iconic": iconic == 1}

    def state(self):
        return {key: int(value) for key, value in (pair.split("=") for pair in self.ask("state").split())}

    def settle(self):
        """Returns once the program's interface thread has dispatched every
        message posted to it before the call: what is checked for absence
        afterwards is what the last action left."""
        self.ask("settle")

    def freeze(self, layout, windows_path):
        """Writes the window's own picture (its client area with its child
        windows, as they paint themselves) to the path and holds the
        interface thread still until thaw: what the screen shows meanwhile
        is what the program had put there by then. Where the client area
        lies on the screen, (left, top)."""
        left, top = self.ask("freeze", layout, windows_path).split()
        return int(left), int(top)

    def thaw(self):
        self.ask("thaw")

    def rows(self):
        rows = []
        for row in self.ask("rows").split():
            image, x, y, mark = row.split(",")
            rows.append({"image": int(image), "x": int(x), "y": int(y), "mark": mark})
        return rows


class Bed:
    """The prefix p64 of a test bed made by tools/testbed.sh, on a display."""

    def __init__(self, testbed, display):
        self.testbed = os.path.abspath(testbed)
        self.display = display
        self.prefix = os.path.join(self.testbed, "p64")

    def host_path(self, windows_path):
        """The host's path of a path on the prefix's C:, D: or T:."""
        drive, rest = windows_path[0].lower(), windows_path[2:].lstrip("\\")
        base = {"c": os.path.join(self.prefix, "drive_c"), "d": self.prefix + "-d",
                "t": os.path.join(self.testbed, "fixtures")}[drive]
        return os.path.join(base, *rest.split("\\")) if rest else base

    def user_folder(self, name):
        """A shell folder of the prefix's user (Desktop, Documents, Favorites)."""
        users = os.path.join(self.prefix, "drive_c", "users")
        user = [u for u in sorted(os.listdir(users)) if u != "Public"][0]
        return os.path.join(users, user, name)

    def install_program(self, exe, folder):
        """Puts the program on the prefix's drive, where a user starts it
        from (it copies itself from there into the data folder); the host's
        path of the copy."""
        target = self.host_path(folder + "\\" + os.path.basename(exe))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copy(exe, target)
        return target

    def start(self, exe, name, env=None, arguments=()):
        return Program(self, exe, name, env or {}, arguments)


class Program:
    """One run of the program with its agent; its console output goes to a log."""

    def __init__(self, bed, exe, name, env, arguments):
        self.bed = bed
        self.name = name
        folder = bed.host_path("D:\\road")
        os.makedirs(folder, exist_ok=True)
        port_file = os.path.join(folder, name + ".port")
        if os.path.exists(port_file):
            os.remove(port_file)
        self.log_path = os.path.join(folder, name + ".log")
        environment = dict(os.environ)
        # Under CTest the test bed stays the run's (tools/lib/bed.sh finds
        # the test's own bed there, and this session recorded in it).
        environment.setdefault("BRENVOX_TESTBED", bed.testbed)
        environment.update({
            "BRENVOX_BED": bed.testbed, "BRENVOX_PREFIX_NAME": "p64",
            "BRENVOX_NEEDS_DISPLAY": "1",
            "BRENVOX_XVFB_DISPLAY": bed.display, "BRENVOX_AGENT_FILE": "D:\\road\\%s.port" % name,
        })
        environment.update(env)
        self.log = open(self.log_path, "wb")
        self.process = subprocess.Popen([os.path.join(ROOT, "tools", "wine-run.sh"), exe] + list(arguments),
                                        env=environment, stdin=subprocess.DEVNULL, stdout=self.log,
                                        stderr=subprocess.STDOUT)
        try:
            self.agent = Agent(port_file, self.process)
        except Exception:
            self.kill()
            raise

    def output(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as handle:
            return handle.read()

    def running(self):
        return self.process.poll() is None

    def wait(self, timeout=60):
        """The exit code; RoadError when the program does not end in time."""
        try:
            code = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise RoadError("%s did not end within %d s" % (self.name, timeout))
        self.agent.socket.close()
        self.log.close()
        return code

    def kill(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()


class Screen:
    """The X display's real mouse and its picture."""

    def __init__(self, display):
        self.env = dict(os.environ, DISPLAY=display)

    def run(self, *command):
        return subprocess.run(list(command), env=self.env, check=True, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE).stdout.decode()

    def pointer(self):
        values = dict(pair.split(":") for pair in self.run("xdotool", "getmouselocation").split()[:2])
        return int(values["x"]), int(values["y"])

    def move(self, x, y):
        # A move to where the pointer already is makes no motion, and
        # xdotool's --sync would wait for one for a long while.
        if self.pointer() != (x, y):
            self.run("xdotool", "mousemove", "--sync", str(x), str(y))

    def click(self, x, y):
        self.move(x, y)
        self.run("xdotool", "click", "1")

    def window_at(self, x, y):
        """The X window that takes the pointer at a point of the screen."""
        self.move(x, y)
        values = dict(line.split("=", 1) for line in self.run("xdotool", "getmouselocation", "--shell").split())
        return int(values["WINDOW"])

    def windows_named(self, pattern):
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", pattern], env=self.env,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        return [int(w) for w in result.stdout.split()]

    def geometry(self, window):
        """(x, y, width, height) of an X window."""
        values = {}
        for line in self.run("xdotool", "getwindowgeometry", "--shell", str(window)).splitlines():
            key, _, value = line.partition("=")
            values[key] = int(value) if value.isdigit() else value
        return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]


class Road:
    """The program's windows as a person meets them."""

    def __init__(self, program, screen):
        self.program = program
        self.agent = program.agent
        self.screen = screen

    def click(self, layout, item, timeout=30):
        """A real click at the element's centre, once it shows: a person
        clicks what they see, and a step may show it a message after the
        window the road waited for."""
        self.wait(lambda: self.agent.host(layout) and self.agent.visible(layout, item),
                  "element %d of layout %d shown" % (item, layout), timeout)
        x, y = self.agent.centre(layout, item)
        self.screen.click(x, y)

    def click_at(self, x, y):
        self.screen.click(x, y)

    def wait(self, condition, what, timeout=30):
        def checked():
            if not self.program.running():
                raise RoadError("the program ended while waiting: " + what)
            return condition()
        return wait_until(checked, timeout, what)

    def wait_host(self, layout, timeout=30):
        return self.wait(lambda: self.agent.host(layout), "a window of layout %d" % layout, timeout)

    def wait_text(self, layout, item, text, timeout=30):
        self.wait(lambda: self.agent.text(layout, item) == text,
                  "element %d reading %r (it reads %r)" % (item, text, self.agent.text(layout, item)), timeout)

    def wait_state(self, timeout=30, **wanted):
        def met():
            state = self.agent.state()
            return all(state.get(key) == value for key, value in wanted.items())
        self.wait(met, "state %s (it is %s)" % (wanted, self.agent.state()), timeout)

    def wait_enabled(self, layout, item, timeout=30):
        self.wait(lambda: self.agent.enabled(layout, item), "element %d enabled" % item, timeout)

    def wait_box(self, timeout=30):
        """The visible lines of the next message box."""
        return self.wait(lambda: self.agent.state()["boxes"] > 0, "a message box", timeout) and \
            self.agent.ask("boxtext", int(timeout * 1000))

    def answer_box(self, ok, ends_program=False):
        """A real click on the open box's OK or Cancel. An answer that ends
        the program is not followed by a question: its agent may be gone
        before the box count could be read, and the caller waits for the
        end instead."""
        self.wait(lambda: self.agent.host(MESSAGE_BOX), "a message box")
        boxes = self.agent.state()["boxes"]
        self.click(MESSAGE_BOX, BOX_OK if ok else BOX_CANCEL)
        if not ends_program:
            self.wait(lambda: self.agent.state()["boxes"] < boxes, "the message box closing")


class UserRoad(Road):
    """The steps of the user's road, each as a person takes it: the clicks
    are real, the agent tells where to click and when the windows are
    ready."""

    CHECK_ITEMS = (3123011, 3123021, 3123031)

    def start_install(self):
        """The start page's button: the install page and its check."""
        self.wait_host(MAIN)
        self.wait(lambda: self.agent.visible(MAIN, START_BUTTON), "the start page")
        self.click(MAIN, START_BUTTON)
        self.wait_host(CHECK)

    def wait_check_end(self, timeout=60):
        """The check's last item has turned and the action button is on."""
        self.wait(lambda: self.agent.enabled(MAIN, ACTION_BUTTON) and
                  self.agent.skin(CHECK, self.CHECK_ITEMS[-1]) != "empty_circle", "the end of the check", timeout)

    def open_list(self):
        self.click(CHECK, CHANGE_SYSTEM)
        self.wait_state(step=STEP_CHOICE)

    def choose(self, image):
        """A click on the image's row of the list."""
        rows = [row for row in self.agent.rows() if row["image"] == image]
        if not rows:
            raise RoadError("no row of image %d in %s" % (image, self.agent.rows()))
        self.click_at(rows[0]["x"], rows[0]["y"])
        self.wait_state(selected=image)

    def start_download(self):
        self.click(MAIN, ACTION_BUTTON)
        self.wait_state(step=STEP_DOWNLOAD)

    def minimise_to_tray(self):
        self.click(MAIN, MIN_BUTTON)
        self.wait_state(shown=0)

    def tray_icon_centre(self):
        """Where the program's icon lies in Wine's own tray window (the only
        icon there): its first place, below the window's caption."""
        trays = self.wait(lambda: self.screen.windows_named("^Wine System Tray$"), "Wine's tray window")
        x, y, _, height = self.screen.geometry(trays[0])
        return x + 12, y + height - 12

    def restore_from_tray(self):
        self.click_at(*self.tray_icon_centre())
        self.wait_state(shown=1)

    def wait_reboot_step(self, timeout=90):
        self.wait_state(step=STEP_REBOOT, timeout=timeout)
        self.wait(lambda: self.agent.text(MAIN, ACTION_BUTTON).startswith("立即重启("), "the restart countdown",
                  timeout)

    def tick_kinds(self, boxes):
        for box in boxes:
            if self.agent.ask("checked", BACKUP, box) != "1":
                self.click(BACKUP, box)
                self.wait(lambda: self.agent.ask("checked", BACKUP, box) == "1", "box %d ticked" % box)

    def copy(self, button, kinds, ended_text):
        """Ticks the kinds, starts the copy and answers its end's message;
        the message's text."""
        self.tick_kinds(kinds)
        self.click(BACKUP, button)
        text = self.wait_box(timeout=120)
        if text != ended_text:
            raise RoadError("the copy ended with %r" % text)
        self.answer_box(ok=True)
        return text

    def close(self, ends_at_once=True):
        """The close button and the question's OK: the program's end, which
        the caller waits for. When it ends at once (the window goes with the
        answer, its agent with it) nothing more is asked; when something
        holds the end (a copy the agent's gate holds), the box's closing is
        waited for."""
        self.click(MAIN, CLOSE_BUTTON)
        text = self.wait_box()
        self.answer_box(ok=True, ends_program=ends_at_once)
        return text


def http_get(port, path):
    with urllib.request.urlopen("http://127.0.0.1:%d%s" % (port, path), timeout=30) as answer:
        return answer.read()


def http_post(port, path, body):
    request = urllib.request.Request("http://127.0.0.1:%d%s" % (port, path), data=body, method="POST")
    with urllib.request.urlopen(request, timeout=30) as answer:
        return answer.status


def release_hold(port, name):
    """Lets the test server's transfers held under the name go on."""
    http_get(port, "/release/" + name)


def report_posts(port, name):
    """The statistics posts the test server recorded under the name, as it
    decoded them (dictionaries), in order of arrival."""
    count = int(http_get(port, "/posts/%s/count" % name).decode().strip() or 0)
    posts = []
    for number in range(1, count + 1):
        text = http_get(port, "/posts/%s/%d.report" % (name, number)).decode("utf-8")
        if not text.startswith("ok\n"):
            raise RoadError("post %d of %s does not decode: %s" % (number, name, text.strip()))
        posts.append(json.loads(text[3:]))
    return posts


def settings():
    """The configuration settings the program is built with (res/bin)."""
    import configparser
    parser = configparser.RawConfigParser()
    parser.read(os.path.join(ROOT, "res", "bin", "config_settings.ini"), encoding="ascii")
    return parser


def encrypt_catalogue(xml_text):
    """The catalogue as the configuration server sends it: AES-128-CFB under
    the configuration key, which is its vector too, by openssl."""
    key = settings().get("serverConfig", "key").encode("ascii").hex()
    return subprocess.run(["openssl", "enc", "-aes-128-cfb", "-K", key, "-iv", key, "-nopad", "-nosalt"],
                          input=xml_text.encode("utf-8"), stdout=subprocess.PIPE, check=True).stdout


def local_config(path, server_url):
    """Writes the local configuration naming the server configuration's
    address, in the form of the program's resource (scrambled)."""
    ini = os.path.join(os.path.dirname(path), os.path.basename(path) + ".ini")
    with open(ini, "w", encoding="ascii", newline="\r\n") as handle:
        handle.write("[svrConfig]\nurl=%s\n" % server_url)
    subprocess.run([sys.executable, os.path.join(ROOT, "res", "bin", "make_bin_res.py"), "local-config",
                    os.path.join(ROOT, "res", "bin", "config_settings.ini"), ini, path], check=True,
                   stdout=subprocess.DEVNULL)


def md5_of(path):
    digest = hashlib.md5()
    with open(path, "rb") as handle:
        for block in iter(lambda: handle.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def tree_manifest(folder):
    """{relative path: md5} of every file below the folder."""
    manifest = {}
    for base, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(base, name)
            manifest[os.path.relpath(path, folder)] = md5_of(path)
    return manifest
