"""A second copy of the same user ends at once; a killed copy does not block."""

import time

from Xlib import X

import harness
from harness import check


def second_copy_ends(session, executable, first, first_window):
    """Starts a copy beside `first`; it must end with 0 and never map a window."""
    focus_before = session.xdotool("getwindowfocus").strip()
    watch = session.watch_windows()
    try:
        second = session.launch(executable)
        second.expect_clean_exit("the second copy")
        watch.settle()
        check(not watch.mapped, f"the second copy mapped {len(watch.mapped)} window(s)")
    finally:
        watch.close()
    check(first.alive(), "the first copy ended when the second started")
    check(first_window.get_attributes().map_state == X.IsViewable,
          "the first copy's window is no longer mapped")
    check(session.xdotool("getwindowfocus").strip() == focus_before,
          "the keyboard focus moved when the second copy started")


def body(session, executable):
    first, first_window = session.start_main(executable)
    second_copy_ends(session, executable, first, first_window)

    first.kill()
    check(first.wait_exit(5) is not None, "the first copy did not die on SIGKILL")

    third, third_window = session.start_main(executable)
    time.sleep(1)  # it must not end on its own a moment after showing
    check(third.alive(), f"a copy started after the first was killed ended ({third.process.poll()})")
    check(third_window.get_attributes().map_state == X.IsViewable,
          "a copy started after the first was killed shows no window")
    second_copy_ends(session, executable, third, third_window)
    return "second copy exited 0 without mapping a window; after SIGKILL a new copy starts"


if __name__ == "__main__":
    harness.main("single_instance", body)
