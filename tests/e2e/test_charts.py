"""The Help menu: chart windows at their places, the About box, and closing."""

import time

import harness
from harness import check, find

CHARTS = [  # (access key, title, client area on the screen)
    ("t", "点字表（あ行～わ行）", (422, 183, 433, 407)),
    ("d", "点字表（濁音～半濁音）", (422, 158, 439, 458)),
    ("y", "点字表（拗音～拗半濁音）", (422, 96, 546, 592)),
]
ABOUT_TITLE = "バージョン情報"
ABOUT_LINES = ["ソフト名\u3000Ruvola", "バージョン\u3000Ver 1.07"]


def help_command(program, main_window, key):
    program.focus(main_window)
    program.menu_command("alt+h", "ヘルプ(H)", key)


def titled(program, title):
    """Mapped top-level windows of the program with this title (menus aside)."""
    return [w for w in program.windows() if program.session.window_title(w) == title
            and not w.get_attributes().override_redirect]


def accessible_windows(program, title):
    app = program.app()
    return [app.getChildAtIndex(i) for i in range(app.childCount)
            if app.getChildAtIndex(i) is not None and app.getChildAtIndex(i).name == title]


def body(session, executable):
    program, main_window = session.start_main(executable)

    charts = {}
    for key, title, rect in CHARTS:
        help_command(program, main_window, key)
        window = program.wait_window(title)
        place = session.window_rect(window)
        check(place == rect, f"{title} opened at {place}, expected {rect}")
        charts[title] = window

    # A chart that is open is not opened twice.
    # The menu has closed, so the program is in the command's handler or past
    # it; it answers the accessibility bus only once the handler is done.
    help_command(program, main_window, CHARTS[0][0])
    count = len(accessible_windows(program, CHARTS[0][1]))
    check(count == 1, f"{count} windows titled {CHARTS[0][1]} after its command was chosen again")
    count = len(titled(program, CHARTS[0][1]))
    check(count == 1, f"{count} mapped windows titled {CHARTS[0][1]} after its command was chosen again")

    help_command(program, main_window, "a")
    about = program.wait_window(ABOUT_TITLE)
    dialog = harness.wait_for("the About box over AT-SPI",
                              lambda: find(program.app(), lambda a: a.getRoleName() == "dialog"))
    lines = harness.wait_for("the About box's labels", lambda: [
        dialog.getChildAtIndex(i).name for i in range(dialog.childCount)
        if dialog.getChildAtIndex(i).getRoleName() == "label"] or None)
    check(lines == ABOUT_LINES, f"the About box reads {lines}, expected {ABOUT_LINES}")
    program.focus(about)
    program.key("Return")
    harness.wait_for("Enter to close the About box", lambda: not titled(program, ABOUT_TITLE))

    # 終了(&X) closes only the main window; the charts keep the program running.
    program.focus(main_window)
    program.menu_command("alt+g", "学習(G)", "x")
    harness.wait_for("the main window to close", lambda: not titled(program, "Ruvola"))
    time.sleep(1)  # it must not end by itself a moment later
    check(program.alive(), f"the program ended ({program.process.poll()}) while charts were open")
    for title, window in charts.items():
        check(titled(program, title), f"{title} closed with the main window")
    # The charts alone still hold the one copy's place.
    second = session.launch(executable)
    second.expect_clean_exit("a second copy while charts kept the first one running")

    for index, (title, window) in enumerate(charts.items()):
        session.close_box(window)
        harness.wait_for(f"the close box to close {title}", lambda: not titled(program, title))
        if index < len(charts) - 1:
            check(program.alive(), f"the program ended when {title} was closed")
    program.expect_clean_exit("the program after its last window closed")
    return "charts at their places, About box read and closed, exit 0 after the last chart"


if __name__ == "__main__":
    harness.main("charts", body)
