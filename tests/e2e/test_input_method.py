"""A drill answered through a real Japanese input method: IBus with Anthy.

While Anthy composes, Enter belongs to it and commits the reading; only the
next Enter answers.
"""

import glob
import os
import shutil
import subprocess

from Xlib import display

import harness
import kanabraille
from harness import check

ROMAJI = {"あ": "a", "い": "i", "う": "u", "え": "e", "お": "o"}

ZENKAKU_HANKAKU = 0xFF2A

# Horizontal run of dark pixels that only an underline makes: the strokes of
# あ to お at the box's size are shorter.
UNDERLINE_RUN = 10


class InputMethod:
    """IBus on the session's bus, with a home of its own for it and the program."""

    def __init__(self, session):
        self.session = session
        home = session.private_folder("ime")
        self.program_env = {
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "QT_IM_MODULE": "ibus",
        }
        self.env = dict(session.env, **self.program_env)
        self.env.update({
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_STATE_HOME": os.path.join(home, ".local", "state"),
            "GSETTINGS_BACKEND": "keyfile",
            # Anthy's engine is run as `python3` and needs the system's gi module.
            "PATH": "/usr/bin:" + session.env["PATH"],
        })
        self.log_path = os.path.join(session.folder, "ibus.log")

    def start(self):
        for tool in ("ibus-daemon", "ibus"):
            check(shutil.which(tool, path=self.env["PATH"]), f"{tool} is not installed (package ibus)")
        check(os.path.exists("/usr/share/ibus/component/anthy.xml"),
              "IBus has no Anthy engine (package ibus-anthy)")
        log = open(self.log_path, "wb")
        self.daemon = self.session.spawn(
            ["ibus-daemon", "--panel=disable", "--emoji-extension=disable", "--config=disable",
             "--cache=refresh"], env=self.env, stdout=log, stderr=log)
        bus_files = os.path.join(self.env["XDG_CONFIG_HOME"], "ibus", "bus", "*")

        def listening():
            self._check_daemon()
            return glob.glob(bus_files) and self.ibus("address").startswith("unix:")
        self.wait("the IBus daemon to listen", listening)
        self.wait("IBus to list the Anthy engine",
                  lambda: "anthy" in self.ibus("list-engine").split())

    def ibus(self, *args):
        result = subprocess.run(["ibus", *args], env=self.env, capture_output=True, text=True,
                                timeout=10)
        return result.stdout.strip() if result.returncode == 0 else ""

    def use_anthy(self):
        """Makes Anthy the engine of the focused input context."""
        def switched():
            self._check_daemon()
            self.ibus("engine", "anthy")
            return self.ibus("engine") == "anthy"
        self.wait("IBus to switch the focused answer box to Anthy", switched)

    def wait(self, what, probe):
        try:
            harness.wait_for(what, probe, timeout=15, interval=0.1)
        except harness.TestFailure as error:
            raise harness.TestFailure(f"{error}; {self._log_tail()}") from None

    def _check_daemon(self):
        check(self.daemon.poll() is None,
              f"ibus-daemon ended with status {self.daemon.poll()}; {self._log_tail()}")

    def _log_tail(self):
        with open(self.log_path, errors="replace") as log:
            lines = log.read().strip().splitlines()
        return "its log ends: " + " | ".join(lines[-5:]) if lines else "its log is empty"


def bind_key(session, keysym):
    """Puts a keysym on a free keycode for the rest of the session.

    xdotool binds a missing keysym only for the press, and the key then often
    reaches the input method under the old map.
    """
    x = display.Display(session.display_name)
    try:
        info = x.display.info
        first = info.min_keycode
        mapping = x.get_keyboard_mapping(first, info.max_keycode - first + 1)
        modifiers = {code for keys in x.get_modifier_mapping() for code in keys if code}
        free = [first + index for index, syms in enumerate(mapping)
                if not any(syms) and first + index not in modifiers]
        check(free, "no free keycode on the X keyboard")
        x.change_keyboard_mapping(free[-1], [[keysym]])
        x.sync()
        harness.wait_for("the keyboard map to carry the new key",
                         lambda: x.get_keyboard_mapping(free[-1], 1)[0][0] == keysym)
    finally:
        x.close()


class AnswerBox:
    """The answer box as a screen reader and a sighted learner see it."""

    def __init__(self, program):
        self.program = program
        pyatspi = program.session.pyatspi()
        extents = program.answer_box().queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        inset = 3  # the frame
        self.inside = (extents.x + inset, extents.y + inset,
                       extents.width - 2 * inset, extents.height - 2 * inset)

    def underlined(self):
        """Whether the box shows an underline: the input method's preedit."""
        shot = self.program.session.screenshot(*self.inside).convert("L")
        pixels = shot.load()
        width, height = shot.size
        for py in range(height):
            run = 0
            for px in range(width):
                run = run + 1 if pixels[px, py] < 128 else 0
                if run >= UNDERLINE_RUN:
                    return True
        return False

    def caret(self):
        return self.program.answer_box().queryText().caretOffset


def wait_question(session, previous, place):
    """Waits for the braille of a question of あ行."""
    shown = kanabraille.wait_question(session, False, previous, place)
    check(shown in ROMAJI, f"question {place} of あ行 shows {shown}")
    return shown


def answer(program, box, place, kana):
    """Types a reading's romaji, commits it with one Enter and answers with the next."""
    tally = f"正解数 {place - 1}/{place - 1}"
    counter = f"第 {place} 問"
    letter = ROMAJI[kana]
    program.session.xdotool("type", letter)

    def composing():
        shown = box.underlined()  # before the text, which cannot then predate the picture
        text = program.answer_text()
        check(text != letter, f"typing {letter!r} put {text!r} in the answer box: the key did not "
                              "reach Anthy in hiragana mode")
        return shown and text == ""
    harness.wait_for(f"Anthy to compose {kana} from {letter!r}", composing, timeout=5)
    check(program.label_text("tally") == tally and program.label_text("counter") == counter,
          f"typing moved the drill on: {program.label_text('tally')}, {program.label_text('counter')}")

    # Left after Enter moves the caret once Enter is through: a key that the
    # input method passes on while it composes nothing.
    program.key("Return", "Left")

    def committed():
        return program.answer_text() == kana and box.caret() == 0
    try:
        harness.wait_for(f"Enter to commit {kana}", committed, timeout=5)
    except harness.TestFailure as error:
        raise harness.TestFailure(f"{error}; the answer box reads {program.answer_text()!r}, "
                                  f"the tally {program.label_text('tally')!r}") from None
    check(program.label_text("tally") == tally,
          f"the Enter that committed {kana} answered: the tally reads {program.label_text('tally')!r}")
    check(program.label_text("counter") == counter,
          f"the Enter that committed {kana} moved the counter to {program.label_text('counter')!r}")
    harness.wait_for(f"the underline under {kana} to go once it is committed",
                     lambda: not box.underlined(), timeout=5)

    program.key("Return")
    program.wait_label("tally", f"正解数 {place}/{place}")
    check(program.answer_text() == "", "the answer box was not emptied after the answer")


def body(session, executable):
    ime = InputMethod(session)
    ime.start()
    bind_key(session, ZENKAKU_HANKAKU)
    program, _ = session.start_main(executable, extra_env=ime.program_env)
    ime.use_anthy()
    program.key("Zenkaku_Hankaku")
    box = AnswerBox(program)

    program.key("ctrl+a")
    shown = None
    readings = []
    for place in range(1, 11):
        program.wait_label("counter", f"第 {place} 問")
        shown = wait_question(session, shown, place)
        readings.append(shown)
        answer(program, box, place, shown)
    program.wait_label("score", "100点")
    check(program.alive(), "the program ended")
    return "あ行 through Anthy: " + "".join(readings)


if __name__ == "__main__":
    harness.main("input_method", body)
