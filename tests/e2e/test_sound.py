"""The sound switch: silent while OFF; while ON the right and wrong sounds play."""

import array
import math
import os
import re
import shutil
import subprocess
import time
import wave

import harness
import kanabraille
from harness import check

RATE = 44100
RIGHT_TONE, WRONG_TONE = 880, 440  # seikai.wav, huseikai.wav


def write_tone(path, frequency, seconds=1.0):
    samples = array.array("h", (int(12000 * math.sin(2 * math.pi * frequency * n / RATE))
                                for n in range(int(RATE * seconds))))
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(samples.tobytes())


def tone_power(samples, frequency):
    """Goertzel: power of one frequency in a block of samples."""
    coefficient = 2 * math.cos(2 * math.pi * frequency / RATE)
    s1 = s2 = 0.0
    for sample in samples:
        s1, s2 = sample + coefficient * s1 - s2, s1
    return s1 * s1 + s2 * s2 - coefficient * s1 * s2


class Monitor:
    """Records what reaches the test sink, to tell which sound played."""

    BLOCK = RATE // 10

    def __init__(self, session):
        self.path = os.path.join(session.folder, "monitor.raw")
        self.file = open(self.path, "wb")
        session.spawn(["parec", "--device=test.monitor", "--format=s16le", f"--rate={RATE}",
                       "--channels=1", "--latency-msec=20", "--raw"], stdout=self.file,
                      stderr=subprocess.DEVNULL)
        harness.wait_for("the sink monitor to record", lambda: os.path.getsize(self.path) > 0,
                         timeout=20)
        self.mark()

    def samples(self):
        with open(self.path, "rb") as recorded:
            recorded.seek(self.position)
            data = recorded.read()
        data = data[:len(data) // 2 * 2]
        return array.array("h", data)

    def mark(self):
        self.position = os.path.getsize(self.path) // 2 * 2

    def loudest(self):
        """(tone, peak) of the loudest block recorded since the last mark."""
        samples = self.samples()
        best = (None, 0)
        for start in range(0, len(samples) - self.BLOCK + 1, self.BLOCK):
            block = samples[start:start + self.BLOCK]
            peak = max(abs(v) for v in block)
            if peak > best[1]:
                right, wrong = tone_power(block, RIGHT_TONE), tone_power(block, WRONG_TONE)
                tone = RIGHT_TONE if right > 10 * wrong else WRONG_TONE if wrong > 10 * right else None
                best = (tone, peak)
        return best


def our_streams(session, pid):
    listing = subprocess.run(["pactl", "list", "sink-inputs"], env=session.env, capture_output=True,
                             text=True, timeout=10).stdout
    return listing.count(f'application.process.id = "{pid}"')


def start_pulseaudio(session):
    log = open(os.path.join(session.folder, "pulseaudio.log"), "wb")
    session.spawn(["pulseaudio", "--daemonize=no", "-n", "--exit-idle-time=-1", "--disable-shm=yes",
                   "--load=module-null-sink sink_name=test", "--load=module-native-protocol-unix"],
                  stdout=log, stderr=log)

    def up():
        info = subprocess.run(["pactl", "info"], env=session.env, capture_output=True, text=True,
                              timeout=10)
        return info.returncode == 0 and "Default Sink: test" in info.stdout
    harness.wait_for("the sound server", up, timeout=20, interval=0.1)


def answer(program, right, previous):
    """Answers the current question; returns what it showed."""
    def fresh():
        try:
            shown, _ = kanabraille.read_question(program.session, False)
        except kanabraille.NotACell:
            return None
        return shown if shown != previous else None
    shown = harness.wait_for("a new question's braille", fresh, timeout=10)
    place = int(re.match(r"第 (\d+) 問", program.label_text("counter")).group(1))
    program.type_answer(shown if right else shown + "x")
    program.key("Return")
    harness.wait_for("the answer to be judged",
                     lambda: program.label_text("tally").endswith(f"/{place}"))
    return shown


def expect_sound(session, program, monitor, tone, what):
    harness.wait_for(f"a stream of the program for the {what} sound",
                     lambda: our_streams(session, program.pid) > 0, timeout=10, interval=0.02)
    found = harness.wait_for(f"the {what} sound on the sink",
                             lambda: (lambda t, peak: peak > 3000 and t)(*monitor.loudest()), timeout=10)
    check(found == tone, f"the {what} answer played a {found} Hz tone, expected {tone} Hz")
    # Let it end so that the next sound is told apart.
    harness.wait_for("the sound to end", lambda: our_streams(session, program.pid) == 0, timeout=10)
    monitor.mark()


def multimedia_loaded(pid):
    with open(f"/proc/{pid}/maps") as maps:
        return "libQt6Multimedia" in maps.read()


def body(session, executable):
    start_pulseaudio(session)
    folder = session.private_folder("program")
    copy = os.path.join(folder, "Ruvola")
    shutil.copy2(executable, copy)
    # The sound module is looked for beside the program first.
    shutil.copy2(os.path.join(os.path.dirname(executable), "ruvola-sound.so"), folder)
    write_tone(os.path.join(folder, "seikai.wav"), RIGHT_TONE)
    write_tone(os.path.join(folder, "huseikai.wav"), WRONG_TONE)
    monitor = Monitor(session)

    program, window = session.start_main(copy)
    program.key("ctrl+a")
    program.wait_label("counter", "第 1 問")

    # OFF at start: neither answer makes a sound.
    check(program.has_state(program.menu_item("効果音(K)", "OFF(N)"), "checked"), "OFF is not checked at start")
    monitor.mark()
    shown = answer(program, True, None)
    shown = answer(program, False, shown)
    deadline = time.monotonic() + 1.5
    while time.monotonic() < deadline:
        check(our_streams(session, program.pid) == 0, "a sound played while the switch was OFF")
        time.sleep(0.05)
    check(len(monitor.samples()) >= RATE, "the sink monitor recorded nothing")
    check(monitor.loudest()[1] == 0, "the sink was not silent while the switch was OFF")
    # No sound yet, so no sound backend either.
    check(not multimedia_loaded(program.pid), "Qt Multimedia was loaded before the first sound")

    # ON by keyboard: the sound menu has no access key of its own.
    program.key("alt+g")
    program.wait_menu_open("学習(G)")
    program.key("Right")
    program.wait_menu_open("効果音(K)")
    program.key("y")
    program.wait_menus_closed()
    check(program.has_state(program.menu_item("効果音(K)", "ON(Y)"), "checked"), "ON is not checked")
    check(not program.has_state(program.menu_item("効果音(K)", "OFF(N)"), "checked"), "OFF is still checked")
    program.focus(window)
    harness.wait_for("the answer box to have the focus",
                     lambda: program.has_state(program.answer_box(), "focused"))

    monitor.mark()
    shown = answer(program, True, shown)
    expect_sound(session, program, monitor, RIGHT_TONE, "right")
    check(multimedia_loaded(program.pid), "the first sound played without Qt Multimedia")
    answer(program, False, shown)
    expect_sound(session, program, monitor, WRONG_TONE, "wrong")
    check(program.alive(), "the program ended")
    return "silent while OFF; ON played seikai.wav after a right and huseikai.wav after a wrong answer"


if __name__ == "__main__":
    harness.main("sound", body)
