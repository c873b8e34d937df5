"""Drives the built program as a user and a screen reader would.

Each test process gets its own X server, session bus, accessibility bus and
runtime folder, so tests run side by side without seeing one another. There is
no window manager unless a test starts one: windows land exactly where the
program puts them, and the harness gives the keyboard focus itself.
"""

import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import traceback

from Xlib import X, Xatom, display, protocol
from Xlib.ext import record

# Client area of the main window on the screen.
CLIENT_ORIGIN = (114, 276)
CLIENT_SIZE = (297, 198)
BACKGROUND = (153, 204, 255)

# Labels of the main window by their top-left corner in the client area.
LABEL_PLACES = {
    "verdict": (8, 136),
    "mode": (152, 32),
    "tally": (152, 64),
    "counter": (48, 8),
    "score": (152, 96),
    "instruction": (8, 152),
}

DEFAULT_TIMEOUT = 15.0


class TestFailure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise TestFailure(message)


def wait_for(what, probe, timeout=DEFAULT_TIMEOUT, interval=0.05):
    """Polls probe() until it returns something truthy; fails naming `what`."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = probe()
            if value:
                return value
        except TestFailure:
            raise
        except Exception as error:  # the program may still be coming up
            last_error = error
        if time.monotonic() > deadline:
            detail = f" (last error: {last_error!r})" if last_error else ""
            raise TestFailure(f"timed out after {timeout:.0f} s waiting for {what}{detail}")
        time.sleep(interval)


def _kill_group(process):
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        pass
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        pass


def _kill_pid(pid):
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        return
    try:
        os.waitpid(pid, 0)
    except ChildProcessError:
        pass  # not ours to reap


class Program:
    """One running copy of the program."""

    def __init__(self, session, process):
        self.session = session
        self.process = process
        self.pid = process.pid
        self._app = None
        self._x_client = None
        self.retypes = 0  # typing that had to be done again: a measure of flakiness

    def alive(self):
        return self.process.poll() is None

    def wait_exit(self, timeout):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def expect_clean_exit(self, what, timeout=10):
        """Fails unless the program ends with status 0 within the timeout."""
        status = self.wait_exit(timeout)
        check(status is not None, f"{what}: still running after {timeout} s")
        check(status == 0, f"{what}: ended with status {status}")

    def kill(self):
        _kill_group(self.process)

    # --- X windows -------------------------------------------------------

    def windows(self, viewable_only=True):
        return self.session.top_windows(pid=self.pid, viewable_only=viewable_only)

    def wait_window(self, title="Ruvola", timeout=DEFAULT_TIMEOUT):
        def probe():
            check(self.alive(), f"the program ended with status {self.process.poll()} "
                                f"before showing a window titled {title!r}")
            for window in self.windows():
                if self.session.window_title(window) == title \
                        and not window.get_attributes().override_redirect:
                    return window
            return None
        return wait_for(f"a window titled {title!r}", probe, timeout)

    def windows_titled(self, title):
        """Mapped top-level windows of the program with this title (menus aside)."""
        return [w for w in self.windows() if self.session.window_title(w) == title
                and not w.get_attributes().override_redirect]

    def main_window(self):
        return self.wait_window("Ruvola")

    def x_client(self):
        """The resource base of the program's X connection: what a server
        extension such as RECORD names it by."""
        if self._x_client is None:
            self._x_client = self.main_window().id & ~self.session.resource_id_mask()
        return self._x_client

    def focus(self, window):
        self.session.xdotool("windowfocus", "--sync", str(window.id))

    # --- AT-SPI ----------------------------------------------------------

    def app(self, timeout=DEFAULT_TIMEOUT):
        if self._app is None:
            pyatspi = self.session.pyatspi()

            def probe():
                desktop = pyatspi.Registry.getDesktop(0)
                for index in range(desktop.childCount):
                    app = desktop.getChildAtIndex(index)
                    if app is not None and app.get_process_id() == self.pid:
                        return app
                return None
            self._app = wait_for("the program on the accessibility bus", probe, timeout)
        return self._app

    def top_level(self, role, name=None, timeout=DEFAULT_TIMEOUT):
        """A top-level accessible of the program by role (and name)."""
        def probe():
            app = self.app()
            for index in range(app.childCount):
                child = app.getChildAtIndex(index)
                if child is not None and child.getRoleName() == role \
                        and (name is None or child.name == name):
                    return child
            return None
        return wait_for(f"a {role} {name or ''} over AT-SPI", probe, timeout)

    def frame(self):
        return self.top_level("frame", "Ruvola")

    def client(self):
        frame = self.frame()
        return wait_for("the client area", lambda: find(frame, lambda a: a.getRoleName() == "filler"))

    def menu_bar(self):
        frame = self.frame()
        return wait_for("the menu bar", lambda: find(frame, lambda a: a.getRoleName() == "menu bar"))

    def label(self, which):
        """The main window's label at its place in the client area."""
        want = (CLIENT_ORIGIN[0] + LABEL_PLACES[which][0], CLIENT_ORIGIN[1] + LABEL_PLACES[which][1])
        pyatspi = self.session.pyatspi()
        client = self.client()
        for index in range(client.childCount):
            child = client.getChildAtIndex(index)
            if child is None or child.getRoleName() != "label":
                continue
            extents = child.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            if (extents.x, extents.y) == want:
                return child
        raise TestFailure(f"no label at screen place {want} (the {which} label)")

    def label_text(self, which):
        return self.label(which).name

    def wait_label(self, which, text, timeout=DEFAULT_TIMEOUT):
        seen = []

        def probe():
            current = self.label_text(which)
            if not seen or seen[-1] != current:
                seen.append(current)
            return current == text
        try:
            wait_for(f"the {which} label to read {text!r}", probe, timeout)
        except TestFailure as error:
            raise TestFailure(f"{error}; it read {seen}") from None

    def answer_box(self):
        client = self.client()
        return wait_for("the answer box", lambda: find(client, lambda a: a.getRoleName() == "text"))

    def answer_text(self):
        return self.answer_box().queryText().getText(0, -1)

    def menu_item(self, *path):
        """A menu item by its caption path, e.g. ("効果音(K)", "ON(Y)")."""
        node = self.menu_bar()
        for caption in path:
            node = wait_for(f"menu item {caption!r}",
                            lambda: find(node, lambda a: a.getRoleName() == "menu item" and a.name == caption))
        return node

    def has_state(self, accessible, state_name):
        pyatspi = self.session.pyatspi()
        state = getattr(pyatspi, "STATE_" + state_name.upper())
        return accessible.getState().contains(state)

    def wait_menu_open(self, caption, timeout=DEFAULT_TIMEOUT):
        item = self.menu_item(caption)

        def probe():
            popup = find(item, lambda a: a.getRoleName() == "popup menu")
            return popup is not None and self.has_state(popup, "showing")
        wait_for(f"the menu {caption!r} to open", probe, timeout)

    def wait_menus_closed(self, timeout=DEFAULT_TIMEOUT):
        def probe():
            return not [w for w in self.windows() if w.get_attributes().override_redirect]
        wait_for("the menus to close", probe, timeout)

    # --- Keys ------------------------------------------------------------

    def key(self, *keys):
        self.session.xdotool("key", "--clearmodifiers", *keys)

    def menu_command(self, menu_key, menu_caption, item_key):
        """Opens a menu with its Alt key and picks an item by its access key."""
        self.key(menu_key)
        self.wait_menu_open(menu_caption)
        self.key(item_key)
        self.wait_menus_closed()

    def type_answer(self, text, attempts=5):
        """Types into the focused answer box and reads it back until it matches."""
        for attempt in range(attempts):
            self.retypes += attempt > 0
            current = self.answer_text()
            if current:
                self.key("End", "shift+Home", "BackSpace")
                wait_for("the answer box to empty", lambda: self.answer_text() == "", 5)
            if text:
                self.session.xdotool("type", "--delay", "20", text)
            try:
                wait_for(f"the answer box to read {text!r}", lambda: self.answer_text() == text, 3)
                return
            except TestFailure:
                print(f"retype {text!r}: read {self.answer_text()!r}", file=sys.stderr)
                continue
        raise TestFailure(f"could not type {text!r}: the answer box reads {self.answer_text()!r}")


def find(root, predicate, depth=6):
    """First accessible under root (breadth first) that satisfies predicate."""
    level = [root]
    for _ in range(depth):
        following = []
        for node in level:
            for index in range(node.childCount):
                child = node.getChildAtIndex(index)
                if child is None:
                    continue
                if predicate(child):
                    return child
                following.append(child)
        level = following
    return None


class WindowWatch:
    """Records top-level windows created, mapped and destroyed from now on."""

    def __init__(self, display_name):
        self._display = display.Display(display_name)
        self._display.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self._display.sync()
        self.created, self.mapped, self.destroyed = set(), set(), set()

    def poll(self):
        self._display.sync()
        while self._display.pending_events():
            event = self._display.next_event()
            if event.type == X.CreateNotify:
                self.created.add(event.window.id)
            elif event.type == X.MapNotify:
                self.mapped.add(event.window.id)
            elif event.type == X.DestroyNotify:
                self.destroyed.add(event.window.id)

    def settle(self, timeout=DEFAULT_TIMEOUT):
        """Waits until every window created meanwhile is gone again."""
        def gone():
            self.poll()
            return self.created <= self.destroyed
        wait_for("the windows of an ended copy to be destroyed", gone, timeout)

    def close(self):
        self._display.close()


class BellWatch:
    """Counts the X Bell requests of every client from now on, through the
    RECORD extension: the desktop bell as the X server hears it."""

    BELL = 104  # X_Bell in the core protocol

    def __init__(self, display_name):
        self._control = display.Display(display_name)
        check(self._control.has_extension("RECORD"), "the X server offers no RECORD extension")
        self._context = self._control.record_create_context(
            0, [record.AllClients],
            [{"core_requests": (self.BELL, self.BELL), "core_replies": (0, 0),
              "ext_requests": (0, 0, 0, 0), "ext_replies": (0, 0, 0, 0),
              "delivered_events": (0, 0), "device_events": (0, 0), "errors": (0, 0),
              "client_started": False, "client_died": False}])
        self._control.sync()
        self._lock = threading.Lock()
        self._bells = []  # (time seen, client's resource base)
        self._started = threading.Event()
        self._recorder = display.Display(display_name)
        self._thread = threading.Thread(target=self._record, daemon=True)
        self._thread.start()
        wait_for("the bell watch to start", self._started.is_set, timeout=10)

    def _record(self):
        try:
            self._recorder.record_enable_context(self._context, self._intercepted)
        except Exception:  # the X server went away with the session
            pass

    def _intercepted(self, reply):
        if reply.category == record.StartOfData:
            self._started.set()
        if reply.category != record.FromClient:
            return
        data = bytes(reply.data)
        while len(data) >= 4:
            words = int.from_bytes(data[2:4], "big" if reply.client_swapped else "little")
            if data[0] == self.BELL:
                with self._lock:
                    self._bells.append((time.monotonic(), reply.id_base))
            data = data[max(4, 4 * words):]

    def rung(self, program=None):
        """How many bells rang so far, of the program's connection if given."""
        client = program and program.x_client()
        with self._lock:
            return sum(1 for _, base in self._bells if client is None or base == client)

    def wait_rung(self, program, count, what, timeout=DEFAULT_TIMEOUT):
        """Waits until the program has rung the bell `count` times in all."""
        wait_for(f"the bell after {what}", lambda: self.rung(program) >= count, timeout)

    def close(self):
        try:
            self._control.record_disable_context(self._context)
            self._control.sync()
            self._thread.join(timeout=5)
            self._control.record_free_context(self._context)
            self._control.close()
            self._recorder.close()
        except Exception:
            pass


class Session:
    """A private desktop: X server, session bus and accessibility bus."""

    def __init__(self, name):
        self.name = name
        self.folder = tempfile.mkdtemp(prefix=f"ruvola-e2e-{name}-")
        os.chmod(self.folder, 0o700)
        self._groups = []  # processes started in their own process group
        self._pids = []    # daemons that forked away from us
        self._display = None
        self._pyatspi = None
        self._watches = []
        self.env = {}

    def __enter__(self):
        try:
            self._start_x()
            self._start_buses()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def private_folder(self, name):
        path = os.path.join(self.folder, name)
        os.mkdir(path, 0o700)
        return path

    def spawn(self, argv, env=None, **kwargs):
        process = subprocess.Popen(argv, env=env or self.env, start_new_session=True,
                                   stdin=subprocess.DEVNULL, **kwargs)
        self._groups.append(process)
        return process

    def end(self, process, timeout=5):
        """Ends one process started by spawn() (its group): SIGTERM, then
        SIGKILL if it is still there after the timeout."""
        try:
            os.killpg(process.pid, signal.SIGTERM)
            process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            _kill_group(process)
        except (ProcessLookupError, PermissionError):
            process.wait(timeout=timeout)
        self._groups.remove(process)

    def _start_x(self):
        read_end, write_end = os.pipe()
        xlog = open(os.path.join(self.folder, "xvfb.log"), "wb")
        self.spawn(["Xvfb", "-displayfd", str(write_end), "-noreset", "-nolisten", "tcp",
                    "+extension", "RECORD", "-screen", "0", "1280x1024x24"],
                   env=dict(os.environ), pass_fds=(write_end,), stdout=xlog, stderr=xlog)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 20
        os.set_blocking(read_end, False)
        while not number.endswith(b"\n"):
            check(time.monotonic() < deadline, "Xvfb did not report its display number")
            try:
                chunk = os.read(read_end, 16)
            except BlockingIOError:
                time.sleep(0.02)
                continue
            check(chunk, "Xvfb exited before reporting its display number")
            number += chunk
        os.close(read_end)
        self.display_name = ":" + number.decode().strip()
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "LANG": "C.UTF-8",
            "HOME": self.folder,
            "XDG_RUNTIME_DIR": self.folder,
            "DISPLAY": self.display_name,
        }
        self._display = display.Display(self.display_name)
        self._map_kana()

    def _map_kana(self):
        """Puts hiragana (and with Shift katakana) on the keyboard map.

        For a character missing from the map, `xdotool type` binds a spare key
        for a moment, and the program now and then reads the key under the old
        map: a dropped character. Multimedia keys make room; nothing here uses
        them.
        """
        info = self._display.display.info
        first, count = info.min_keycode, info.max_keycode - info.min_keycode + 1
        mapping = self._display.get_keyboard_mapping(first, count)
        modifiers = {code for keys in self._display.get_modifier_mapping() for code in keys if code}
        spare = [first + index for index, syms in enumerate(mapping)
                 if first + index not in modifiers and any(syms)
                 and all(sym == 0 or 0x1008FF00 <= sym <= 0x1008FFFF for sym in syms)]
        unicode_keysym = 0x01000000
        for code, hiragana in zip(spare, range(ord("ぁ"), ord("ゖ") + 1)):
            self._display.change_keyboard_mapping(
                code, [[unicode_keysym | hiragana, unicode_keysym | (hiragana + 0x60)]])
        self._display.sync()

    def _start_buses(self):
        out = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1",
                              "--print-pid=1"], env=self.env, capture_output=True, text=True,
                             timeout=20, check=True).stdout.split()
        address, pid = out[0], int(out[1])
        self._pids.append(pid)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        log = open(os.path.join(self.folder, "at-spi.log"), "wb")
        self.spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                   stdout=log, stderr=log)

        def bus_up():
            reply = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                                    "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                                   env=self.env, capture_output=True, text=True, timeout=10)
            return reply.returncode == 0 and "unix:" in reply.stdout
        wait_for("the accessibility bus", bus_up, 20, 0.1)

    def start_window_manager(self):
        """Starts openbox with its stock settings and waits until it manages the screen."""
        log = open(os.path.join(self.folder, "openbox.log"), "wb")
        self.spawn(["openbox", "--sm-disable", "--config-file", "/etc/xdg/openbox/rc.xml"],
                   stdout=log, stderr=log)
        root = self.root()

        def managing():
            prop = root.get_full_property(self.atom("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW)
            if not prop:
                return None
            check_window = self._display.create_resource_object("window", prop.value[0])
            own = check_window.get_full_property(self.atom("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW)
            return own and own.value[0] == prop.value[0] and self.window_title(check_window)
        return wait_for("the window manager to take the screen", managing, 20)

    def pyatspi(self):
        """pyatspi bound to this session; it keeps its bus for the process's life."""
        if self._pyatspi is None:
            os.environ["DISPLAY"] = self.display_name
            os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.env["DBUS_SESSION_BUS_ADDRESS"]
            os.environ["XDG_RUNTIME_DIR"] = self.folder
            import pyatspi
            self._pyatspi = pyatspi
        return self._pyatspi

    def launch(self, executable, runtime_dir=None, extra_env=None):
        env = dict(self.env)
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env["QT_QPA_PLATFORM"] = "xcb"
        if runtime_dir:
            env["XDG_RUNTIME_DIR"] = runtime_dir
        env.update(extra_env or {})
        log = open(os.path.join(self.folder, f"ruvola-{len(self._groups)}.log"), "wb")
        return Program(self, self.spawn([executable], env=env, stdout=log, stderr=log))

    def start_main(self, executable, **kwargs):
        """Starts the program and gives its main window the keyboard focus."""
        program = self.launch(executable, **kwargs)
        window = program.main_window()
        program.focus(window)
        program.app()
        wait_for("the answer box to have the focus",
                 lambda: program.has_state(program.answer_box(), "focused"))
        return program, window

    # --- X helpers -------------------------------------------------------

    def xdotool(self, *args):
        result = subprocess.run(["xdotool", *args], env=self.env, capture_output=True,
                                text=True, timeout=20)
        check(result.returncode == 0, f"xdotool {' '.join(args)} failed: {result.stderr.strip()}")
        return result.stdout

    def root(self):
        return self._display.screen().root

    def resource_id_mask(self):
        return self._display.display.info.resource_id_mask

    def watch_bells(self):
        watch = BellWatch(self.display_name)
        self._watches.append(watch)
        return watch

    def input_focus(self):
        """Id of the window that has the keyboard focus."""
        return self._display.get_input_focus().focus.id

    def atom(self, name):
        return self._display.intern_atom(name)

    def top_windows(self, pid=None, viewable_only=True):
        """Top-level windows, of one process if pid is given.

        Under a window manager a program's window sits inside the manager's
        frame, a child of the root window; it is looked for there too.
        """
        found = []
        pid_atom = self.atom("_NET_WM_PID")

        def search(windows, depth):
            for window in windows:
                try:
                    if viewable_only and window.get_attributes().map_state != X.IsViewable:
                        continue
                    if pid is None:
                        found.append(window)
                        continue
                    prop = window.get_full_property(pid_atom, Xatom.CARDINAL)
                    if prop:
                        if prop.value[0] == pid:
                            found.append(window)
                    elif depth > 0:
                        search(window.query_tree().children, depth - 1)
                except Exception:  # the window went away meanwhile
                    continue
        search(self._display.screen().root.query_tree().children, 2)
        return found

    def frame_of(self, window):
        """The window manager's frame around a window: its child of the root window."""
        root = self.root()
        while True:
            parent = window.query_tree().parent
            if parent.id == root.id:
                return window
            window = parent

    def window_title(self, window):
        prop = window.get_full_property(self.atom("_NET_WM_NAME"), self.atom("UTF8_STRING"))
        return prop.value.decode("utf-8") if prop else None

    def window_rect(self, window):
        geometry = window.get_geometry()
        origin = window.translate_coords(self._display.screen().root, 0, 0)
        return (-origin.x, -origin.y, geometry.width, geometry.height)

    def close_box(self, window):
        """What a window manager sends when the user clicks the close box."""
        protocols = self.atom("WM_PROTOCOLS")
        event = protocol.event.ClientMessage(
            window=window, client_type=protocols,
            data=(32, [self.atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        window.send_event(event, event_mask=X.NoEventMask)
        self._display.flush()

    def screenshot(self, x, y, width, height):
        from PIL import Image
        raw = self._display.screen().root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
        return Image.frombytes("RGB", (width, height), raw.data, "raw", "BGRX")

    def colour_box(self, colour):
        """Bounding box (x, y, width, height) of one exact colour on the screen, or None."""
        from PIL import Image, ImageChops
        shot = self.screenshot(0, 0, self._display.screen().width_in_pixels,
                               self._display.screen().height_in_pixels)
        red, green, blue = ImageChops.difference(shot, Image.new("RGB", shot.size, colour)).split()
        largest = ImageChops.lighter(ImageChops.lighter(red, green), blue)
        box = largest.point(lambda v: 255 if v == 0 else 0).getbbox()
        return box and (box[0], box[1], box[2] - box[0], box[3] - box[1])

    def wait_colour_box(self, colour, expected, timeout=5):
        """Waits for the colour's bounding box to become the expected one; gives
        whether it did and the box last seen."""
        seen = []

        def settled():
            seen.append(self.colour_box(colour))
            return seen[-1] == expected
        try:
            wait_for(f"the colour {colour} to fill {expected}", settled, timeout=timeout)
        except TestFailure:
            return False, seen[-1]
        return True, seen[-1]

    def atom_list(self, window, name):
        """Names of the atoms in a window's property; None when it is not set."""
        prop = window.get_full_property(self.atom(name), Xatom.ATOM)
        return prop and [self._display.get_atom_name(atom) for atom in prop.value]

    def cardinal_list(self, window, name):
        prop = window.get_full_property(self.atom(name), X.AnyPropertyType)
        return prop and list(prop.value)

    def click(self, x, y):
        self.xdotool("mousemove", str(x), str(y), "click", "1")

    def watch_windows(self):
        return WindowWatch(self.display_name)

    # --- Clean-up --------------------------------------------------------

    def close(self):
        for watch in self._watches:
            watch.close()
        for process in reversed(self._groups):
            _kill_group(process)
        for pid in self._pids:
            _kill_pid(pid)
        if self._display is not None:
            try:
                self._display.close()
            except Exception:
                pass
        shutil.rmtree(self.folder, ignore_errors=True)


def _give_up(signum, _frame):
    raise TestFailure(f"stopped by signal {signal.Signals(signum).name}")


def _adopt_orphans():
    """Daemons that fork away (the buses) stay our children, so that a runner
    that kills this test's process tree takes them along."""
    PR_SET_CHILD_SUBREAPER = 36
    try:
        ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    except (OSError, AttributeError):
        pass


def main(name, body, deadline=50, executable=None):
    """Runs body(session, executable) in a fresh session; prints one summary line.

    The test gives up by itself after `deadline` seconds, before the runner's
    own timeout, so that it still cleans up after itself. Without an
    executable the command line names it.
    """
    if executable is None:
        if len(sys.argv) != 2:
            print(f"usage: {sys.argv[0]} PATH-TO-Ruvola", file=sys.stderr)
            sys.exit(2)
        executable = sys.argv[1]
    executable = os.path.abspath(executable)
    started = time.monotonic()
    _adopt_orphans()
    for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGALRM):
        signal.signal(signum, _give_up)
    signal.alarm(deadline)
    try:
        with Session(name) as session:
            detail = body(session, executable)
    except TestFailure as failure:
        print(f"FAIL e2e_{name}: {failure} ({time.monotonic() - started:.1f} s)")
        sys.exit(1)
    except Exception:
        traceback.print_exc()
        print(f"FAIL e2e_{name}: unexpected error ({time.monotonic() - started:.1f} s)")
        sys.exit(1)
    print(f"PASS e2e_{name}: {detail} ({time.monotonic() - started:.1f} s)")

