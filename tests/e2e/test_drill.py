"""Whole drills answered from the braille on the screen, right and wrong."""

import harness
import kanabraille
from harness import check

# (shortcut, mode caption, span, two cells, answer right)
# Drills of the same display follow one another with spans that do not meet,
# so a first question can never be mistaken for the previous drill's last.
DRILLS = [
    ("ctrl+a", "あ行", range(1, 6), False, True),
    ("F6", "拗音", range(72, 93), True, True),
    ("ctrl+w", "わ行", range(44, 47), False, False),
    ("F4", "濁音", range(47, 67), True, False),
]

CHOOSE_MODE = "学習する内容を選択してください。"
TYPE_READING = "点字の読み方をテキストボックスに入力してください。"


def katakana(text):
    return "".join(chr(ord(c) + 0x60) for c in text)


def wait_question(session, two_cells, not_this, span, place):
    """Waits for a cell picture other than `not_this`; returns its reading."""
    shown = kanabraille.wait_question(session, two_cells, not_this, place)
    number = kanabraille.number_of(shown)
    check(number in span, f"question {place} shows {shown} (number {number}), outside {span.start}-{span.stop - 1}")
    return shown


def run_drill(program, shortcut, caption, span, two_cells, right, last_shown):
    program.key(shortcut)
    program.wait_label("counter", "第 1 問")
    program.wait_label("tally", "正解数 0/0")
    check(program.label_text("mode") == caption, f"the mode label reads {program.label_text('mode')!r}")
    check(program.label_text("instruction") == TYPE_READING,
          f"the instruction line reads {program.label_text('instruction')!r}")
    check(program.label_text("score") == "", f"the score label reads {program.label_text('score')!r}")

    session = program.session
    shown = last_shown
    numbers = []
    for place in range(1, 11):
        program.wait_label("counter", f"第 {place} 問")
        shown = wait_question(session, two_cells, shown, span, place)
        numbers.append(kanabraille.number_of(shown))
        program.type_answer(shown if right else katakana(shown))
        program.key("Return")
        program.wait_label("tally", f"正解数 {place if right else 0}/{place}")
        verdict = program.label_text("verdict")
        expected = "正解でした。" if right else f"正解は「{shown}」でした。"
        check(verdict == expected, f"after question {place} the verdict line reads {verdict!r}, "
                                   f"expected {expected!r}")
        check(program.answer_text() == "", "the answer box was not emptied after the answer")

    score = "100点" if right else "0点"
    program.wait_label("score", score)
    program.wait_label("instruction", CHOOSE_MODE)
    check(program.label_text("counter") == "第 10 問", "the counter moved on after the tenth answer")

    # The drill is over: Enter changes nothing, and the last braille stays.
    # A key typed after Enter shows when Enter has been handled (a letter on
    # the keyboard map: typing it needs no remapping, which can drop keys).
    program.type_answer("あ")
    program.key("Return", "x")
    harness.wait_for("the key typed after Enter", lambda: program.answer_text().endswith("x"))
    check(program.answer_text() == "あx", f"Enter after the drill left {program.answer_text()!r} "
                                          "in the answer box")
    check(program.label_text("tally") == f"正解数 {10 if right else 0}/10", "Enter after the drill changed the tally")
    check(kanabraille.read_question(session, two_cells)[0] == shown, "the tenth question's braille went away")
    program.type_answer("")
    return shown, numbers, score


def body(session, executable):
    program, _ = session.start_main(executable)
    last = {False: None, True: None}
    report = []
    for shortcut, caption, span, two_cells, right in DRILLS:
        last[two_cells], numbers, score = run_drill(program, shortcut, caption, span, two_cells, right,
                                                    last[two_cells])
        report.append(f"{caption} {score} {numbers}")
    check(program.alive(), "the program ended")
    return "; ".join(report) + f"; {program.retypes} retyped"


if __name__ == "__main__":
    harness.main("drill", body)
