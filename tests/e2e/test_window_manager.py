"""Under a real window manager (openbox): places, fixed sizes, focus, taskbar
entries and the modal About box, as a user of a desktop sees them."""

from Xlib import Xatom

import harness
from harness import BACKGROUND, CLIENT_ORIGIN, CLIENT_SIZE, check

CHARTS = [  # (access key, title, client area on the screen)
    ("t", "点字表（あ行～わ行）", (422, 183, 433, 407)),
    ("d", "点字表（濁音～半濁音）", (422, 158, 439, 458)),
    ("y", "点字表（拗音～拗半濁音）", (422, 96, 546, 592)),
]
ABOUT_TITLE = "バージョン情報"
ABOUT_SIZE = (312, 110)
CENTRE_TOLERANCE = 3

MWM_HINTS_FUNCTIONS, MWM_HINTS_DECORATIONS = 1, 2
MWM_ALL, MWM_FUNC_MAXIMIZE, MWM_DECOR_MAXIMIZE = 1, 16, 64

# A spot of bare background in the main window's client area, right of 入力.
MAIN_SPOT = (CLIENT_ORIGIN[0] + 280, CLIENT_ORIGIN[1] + 185)
# And one in the About box's client area, under its icon.
ABOUT_SPOT = (20, 95)


def centre(rect):
    return (rect[0] + rect[2] / 2, rect[1] + rect[3] / 2)


def mwm_allows(bits, flag):
    """Motif hints list what is allowed, or with the ALL bit what is not."""
    return bool(bits & flag) != bool(bits & MWM_ALL)


class Desktop:
    def __init__(self, session, program):
        self.session = session
        self.program = program
        self.root = session.root()
        self.problems = []  # figures that are off; the test goes on to find the rest

    def expect(self, condition, message):
        if not condition:
            self.problems.append(message)

    def active(self):
        prop = self.root.get_full_property(self.session.atom("_NET_ACTIVE_WINDOW"), Xatom.WINDOW)
        return prop and prop.value[0]

    def wait_active(self, window, what, timeout=harness.DEFAULT_TIMEOUT):
        harness.wait_for(f"the window manager to activate {what}",
                         lambda: self.active() == window.id, timeout)

    def wait_place(self, window, rect, what):
        seen = []

        def probe():
            seen.append(self.session.window_rect(window))
            return seen[-1] == rect
        try:
            harness.wait_for(f"{what} at {rect}", probe, timeout=5)
        except harness.TestFailure:
            self.problems.append(f"{what}: client area at {seen[-1]}, expected {rect}")

    def frame_rect(self, window):
        frame = self.session.frame_of(window)
        check(frame.id != window.id, f"the window manager put no frame around {window.id:#x}")
        return self.session.window_rect(frame)

    def fixed_and_no_maximise(self, window, what, minimise):
        hints = window.get_wm_normal_hints()
        size = self.session.window_rect(window)[2:]
        p_min_size, p_max_size = 16, 32
        has_both = hints and hints.flags & p_min_size and hints.flags & p_max_size
        self.expect(has_both and (hints.min_width, hints.min_height) == size
                    and (hints.max_width, hints.max_height) == size,
                    f"{what} can be resized: WM_NORMAL_HINTS flags {hints and hints.flags:#x}, "
                    f"min {hints and (hints.min_width, hints.min_height)}, "
                    f"max {hints and (hints.max_width, hints.max_height)}, size {size}")

        allowed = set(self.session.atom_list(window, "_NET_WM_ALLOWED_ACTIONS") or [])
        offered = allowed & {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT",
                             "_NET_WM_ACTION_RESIZE"}
        self.expect(not offered, f"the window manager offers {sorted(offered)} on {what}")
        if minimise:
            self.expect("_NET_WM_ACTION_MINIMIZE" in allowed,
                        f"the window manager offers no minimise on {what}: {sorted(allowed)}")

        motif = self.session.cardinal_list(window, "_MOTIF_WM_HINTS")
        if motif:
            flags, functions, decorations = motif[:3]
            self.expect(not (flags & MWM_HINTS_FUNCTIONS and mwm_allows(functions, MWM_FUNC_MAXIMIZE)),
                        f"{what} asks for a maximise function: _MOTIF_WM_HINTS {motif}")
            self.expect(not (flags & MWM_HINTS_DECORATIONS and mwm_allows(decorations, MWM_DECOR_MAXIMIZE)),
                        f"{what} asks for a maximise box: _MOTIF_WM_HINTS {motif}")

    def taskbar_entry(self, window, what):
        transient = window.get_wm_transient_for()
        self.expect(transient is None, f"{what} is transient for {transient and hex(transient.id)}")
        state = self.session.atom_list(window, "_NET_WM_STATE") or []
        self.expect("_NET_WM_STATE_SKIP_TASKBAR" not in state, f"{what} skips the taskbar: {state}")
        kinds = self.session.atom_list(window, "_NET_WM_WINDOW_TYPE") or ["_NET_WM_WINDOW_TYPE_NORMAL"]
        self.expect(kinds[0] == "_NET_WM_WINDOW_TYPE_NORMAL", f"{what} is a window of type {kinds}")
        clients = self.session.cardinal_list(self.root, "_NET_CLIENT_LIST") or []
        self.expect(window.id in clients, f"{what} is not in the window manager's client list")

    def focus_main(self, main):
        """A click on the main window, as a user gives it the focus."""
        self.session.click(*MAIN_SPOT)
        self.wait_active(main, "the main window")
        harness.wait_for("the answer box to have the focus",
                         lambda: self.program.has_state(self.program.answer_box(), "focused"))


def body(session, executable):
    manager = session.start_window_manager()
    program = session.launch(executable)
    desktop = Desktop(session, program)
    main = program.main_window()

    # The program places the client area; the frame goes around it.
    expected = (*CLIENT_ORIGIN, *CLIENT_SIZE)
    filled, seen = session.wait_colour_box(BACKGROUND, expected)
    if not filled:
        desktop.problems.append(f"the background colour's bounding box is {seen}, expected {expected}")
    window = session.window_rect(main)  # the client area with the menu bar above it
    desktop.expect((window[0], window[2], window[1] + window[3])
                   == (CLIENT_ORIGIN[0], CLIENT_SIZE[0], CLIENT_ORIGIN[1] + CLIENT_SIZE[1]),
                   f"the main window's client area with its menu bar is at {window}")
    main_frame = desktop.frame_rect(main)
    check(main_frame[0] < window[0] and main_frame[1] < window[1],
          f"the main window's frame {main_frame} does not enclose its window {window}")
    desktop.fixed_and_no_maximise(main, "the main window", minimise=True)
    desktop.taskbar_entry(main, "the main window")

    # The window manager gives the new window the keyboard; nothing else does.
    desktop.wait_active(main, "the new main window")
    harness.wait_for("the main window to have the keyboard focus",
                     lambda: session.input_focus() == main.id)
    harness.wait_for("the answer box to have the focus",
                     lambda: program.has_state(program.answer_box(), "focused"))
    program.key("ctrl+a")
    program.wait_label("counter", "第 1 問")
    program.type_answer("あ")
    program.key("Return")
    program.wait_label("counter", "第 2 問")

    program.menu_command("alt+h", "ヘルプ(H)", "a")
    about = program.wait_window(ABOUT_TITLE)
    owner = about.get_wm_transient_for()
    state = session.atom_list(about, "_NET_WM_STATE") or []
    desktop.expect((owner is not None and owner.id == main.id) or "_NET_WM_STATE_SKIP_TASKBAR" in state,
                   f"the About box has a taskbar entry: WM_TRANSIENT_FOR {owner and hex(owner.id)}, "
                   f"_NET_WM_STATE {state}")
    desktop.wait_place(about, (*session.window_rect(about)[:2], *ABOUT_SIZE), "the About box")
    desktop.fixed_and_no_maximise(about, "the About box", minimise=False)
    # Both frames come from the same window manager: the user sees the box
    # centred when its frame is centred on the main window's frame.
    about_frame = desktop.frame_rect(about)
    (ax, ay), (mx, my) = centre(about_frame), centre(main_frame)
    desktop.expect(abs(ax - mx) <= CENTRE_TOLERANCE and abs(ay - my) <= CENTRE_TOLERANCE,
                   f"the About box is not centred on the main window: its frame {about_frame} has its "
                   f"centre at {(ax, ay)}, the main window's frame {main_frame} at {(mx, my)} "
                   f"(client areas: About {session.window_rect(about)}, main {window})")

    # Modal: a click on the main window and Ctrl+A start no drill, nor does
    # Ctrl+A with the keyboard focus forced onto the main window.
    session.click(*MAIN_SPOT)
    focus_after_click = "the About box" if desktop.active() == about.id else f"window {desktop.active()}"
    program.key("ctrl+a")
    session.xdotool("windowfocus", "--sync", str(main.id))
    program.key("ctrl+a")
    about_client = session.window_rect(about)
    session.click(about_client[0] + ABOUT_SPOT[0], about_client[1] + ABOUT_SPOT[1])
    desktop.wait_active(about, "the About box")
    program.key("Return")
    harness.wait_for("Enter to close the About box", lambda: not program.windows_titled(ABOUT_TITLE))
    # Keys are handled in order: the Ctrl+A keys came before the Enter.
    counter = program.label_text("counter")
    check(counter == "第 2 問", f"Ctrl+A started a drill while the About box was open: the counter reads {counter!r}")
    desktop.focus_main(main)
    program.key("ctrl+a")
    program.wait_label("counter", "第 1 問")

    charts = {}
    for key, title, rect in CHARTS:
        desktop.focus_main(main)
        program.menu_command("alt+h", "ヘルプ(H)", key)
        chart = program.wait_window(title)
        desktop.wait_place(chart, rect, title)
        desktop.frame_rect(chart)
        desktop.fixed_and_no_maximise(chart, title, minimise=True)
        desktop.taskbar_entry(chart, title)
        charts[title] = chart

    # Moved through the window manager, as a drag does, so that the program
    # learns the new place; closed; opened again at its stored place.
    key, title, rect = CHARTS[0]
    chart = charts[title]
    moved = (600, 300)
    session.xdotool("windowmove", str(chart.id), *map(str, moved))
    harness.wait_for(f"{title} to move", lambda: session.window_rect(chart)[:2] == moved, timeout=5)
    pyatspi = session.pyatspi()
    accessible = program.top_level("filler", title)
    harness.wait_for(f"the program to learn that {title} moved", lambda: (
        lambda e: (e.x, e.y) == moved)(accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)),
        timeout=5)
    session.close_box(chart)
    harness.wait_for(f"the close box to close {title}", lambda: not program.windows_titled(title))
    desktop.focus_main(main)
    program.menu_command("alt+h", "ヘルプ(H)", key)
    desktop.wait_place(program.wait_window(title), rect, f"{title} opened again after a move")

    check(program.alive(), "the program ended")
    check(not desktop.problems, "; ".join(desktop.problems))
    return (f"under {manager}: frame {main_frame} around the client area at {expected}; fixed sizes, "
            f"no maximise; keyboard focus from the window manager; About box modal (a click on the main "
            f"window activated {focus_after_click}), frame centred at {(ax, ay)}; charts at their "
            f"places, taskbar entries, reopened at the stored place")


if __name__ == "__main__":
    harness.main("window_manager", body)
