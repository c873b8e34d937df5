"""A sound server that stops answering never keeps the program from ending:
closing it ends the process within about a second with status 0, and the next
copy starts."""

import os
import time

import harness
import soundserver
from harness import check
from soundserver import our_streams, start_drill, write_tone

TONE_SECONDS = 0.5
EXIT_SECONDS = 4  # the program gives a stuck sound thread about a second


def play_out(server, program):
    """Waits for the program's sound to start and end on the server."""
    harness.wait_for("a stream of the program", lambda: our_streams(server, program.pid) > 0,
                     timeout=10, interval=0.02)
    harness.wait_for("the sound to end", lambda: our_streams(server, program.pid) == 0,
                     timeout=TONE_SECONDS + 10)


def expect_prompt_exit(program, what):
    started = time.monotonic()
    program.expect_clean_exit(what, timeout=EXIT_SECONDS)
    return time.monotonic() - started


def expect_next_copy(session, copy):
    """A new copy shows its window, so the one before let go of its claim."""
    program, _ = session.start_main(copy)
    program.menu_command("alt+g", "学習(G)", "x")
    program.expect_clean_exit("a copy started while the sound server was stopped")


def body(session, executable, server):
    server.start()
    folder, copy = soundserver.program_copy(session, executable)
    write_tone(os.path.join(folder, "seikai.wav"), 880, TONE_SECONDS)
    write_tone(os.path.join(folder, "huseikai.wav"), 440, TONE_SECONDS)
    taken = {}

    # The first sound of the run meets the stopped server.
    program, drill = start_drill(session, copy)
    with server.stalled():
        drill.answer(False)
        program.menu_command("alt+g", "学習(G)", "x")
        taken["the first sound"] = expect_prompt_exit(program, "終了(&X) after the first sound")
        expect_next_copy(session, copy)

    # A sound has played; the next one meets the stopped server.
    program, drill = start_drill(session, copy)
    drill.answer(False)
    play_out(server, program)
    with server.stalled():
        drill.answer(False)
        program.menu_command("alt+g", "学習(G)", "x")
        taken["a later sound"] = expect_prompt_exit(program, "終了(&X) after a later sound")

    # A sound has played out, and the server stops with none asked for.
    program, drill = start_drill(session, copy)
    drill.answer(False)
    play_out(server, program)
    with server.stalled():
        program.menu_command("alt+g", "学習(G)", "x")
        taken["no sound asked for"] = expect_prompt_exit(program, "終了(&X) with no sound asked for")

    # A chart keeps the program running after the main window: closing that
    # window must not wait for the stuck sound either.
    program, drill = start_drill(session, copy)
    window = program.main_window()
    with server.stalled():
        drill.answer(False)
        program.menu_command("alt+h", "ヘルプ(H)", "t")
        chart = program.wait_window("点字表（あ行～わ行）")
        program.focus(window)
        program.menu_command("alt+g", "学習(G)", "x")
        harness.wait_for("the main window to close", lambda: not program.windows_titled("Ruvola"))
        check(program.alive(), "the program ended while a chart was open")
        session.close_box(chart)
        taken["the chart closed last"] = expect_prompt_exit(program, "closing the chart last")

    return ("with the sound server stopped, the program ended with status 0 "
            + ", ".join(f"{seconds:.1f} s after closing ({what})" for what, seconds in taken.items())
            + "; a new copy started meanwhile")


if __name__ == "__main__":
    soundserver.main("sound_stall", body)
