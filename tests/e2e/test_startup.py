"""The main window as it first comes up: place, size, instruction and menus."""

import harness
from harness import BACKGROUND, CLIENT_ORIGIN, CLIENT_SIZE, check


def body(session, executable):
    program, window = session.start_main(executable)
    pyatspi = session.pyatspi()

    expected = (*CLIENT_ORIGIN, *CLIENT_SIZE)
    filled, seen = session.wait_colour_box(BACKGROUND, expected)
    check(filled, f"the background colour's bounding box is {seen}, expected {expected}")

    frame = program.frame()
    bar = program.menu_bar()
    f = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    m = bar.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    check((m.x, m.y, m.width) == (f.x, f.y, f.width),
          f"the menu bar {(m.x, m.y, m.width, m.height)} is not along the top of the frame "
          f"{(f.x, f.y, f.width, f.height)}")
    client = (f.x, f.y + m.height, f.width, f.height - m.height)
    check(client == (*CLIENT_ORIGIN, *CLIENT_SIZE),
          f"frame minus menu bar over AT-SPI is {client}, expected {(*CLIENT_ORIGIN, *CLIENT_SIZE)}")

    instruction = program.label_text("instruction")
    check(instruction == "学習する内容を選択してください。",
          f"the instruction line reads {instruction!r}")

    for which in ("counter", "mode", "tally", "score", "verdict"):
        check(program.label_text(which) == "", f"the {which} label reads {program.label_text(which)!r}")
    check(program.has_state(program.menu_item("効果音(K)", "OFF(N)"), "checked")
          and not program.has_state(program.menu_item("効果音(K)", "ON(Y)"), "checked"),
          "the sound switch is not OFF at start")
    check(session.window_title(window) == "Ruvola", f"the caption is {session.window_title(window)!r}")

    check(program.answer_text() == "", f"the answer box holds {program.answer_text()!r}")

    # No drill yet: Enter leaves the typed text and the labels alone. The
    # letter typed after Enter shows that Enter has been handled.
    program.type_answer("あ")
    program.key("Return", "x")
    harness.wait_for("the key typed after Enter", lambda: program.answer_text().endswith("x"))
    check(program.answer_text() == "あx", f"Enter before any drill left {program.answer_text()!r}")
    check(program.label_text("tally") == "" and program.label_text("verdict") == "",
          "Enter before any drill judged an answer")

    # Alt with a key that opens no menu types nothing; the letter after them
    # shows that they have all been handled.
    program.key("alt+k", "alt+x", "alt+t", "alt+1", "alt+shift+a", "y")
    harness.wait_for("the key typed after the Alt keys", lambda: program.answer_text().endswith("y"))
    check(program.answer_text() == "あxy", f"Alt keys left {program.answer_text()!r} in the answer box")
    check(not [w for w in program.windows() if w.get_attributes().override_redirect],
          "an Alt key that is no access key opened a menu")
    program.key("alt+g")
    program.wait_menu_open("学習(G)")
    program.key("Escape")
    program.wait_menus_closed()

    menus = [bar.getChildAtIndex(i).name for i in range(bar.childCount)
             if bar.getChildAtIndex(i).getRoleName() == "menu item"]
    check(menus == ["学習(G)", "効果音(K)", "ヘルプ(H)"], f"the menu bar holds {menus}")

    check(program.alive(), "the program ended")
    return f"client area at {CLIENT_ORIGIN} {CLIENT_SIZE[0]}x{CLIENT_SIZE[1]}, instruction and menus read"


if __name__ == "__main__":
    harness.main("startup", body)
