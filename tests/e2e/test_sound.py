"""The sound switch: silent while OFF; while ON the right and wrong sounds play,
and a new sound cuts off one that is still playing."""

import array
import math
import os
import re
import shutil
import subprocess
import threading
import time
import wave

import harness
import kanabraille
from harness import check

RATE = 44100
RIGHT_TONE, WRONG_TONE = 880, 440  # seikai.wav, huseikai.wav
# Long enough that the next answer comes while a sound still plays.
TONE_SECONDS = 3.0
AMPLITUDE = 12000
CUT_OFF = 0.5  # seconds an old sound may go on under a new one


def write_tone(path, frequency, seconds=TONE_SECONDS):
    samples = array.array("h", (int(AMPLITUDE * math.sin(2 * math.pi * frequency * n / RATE))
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


def tone_spans(samples, block=RATE // 50):
    """{tone: (first, last)}: seconds into the samples of the first and last
    20 ms block in which each tone sounds at a tenth of its level or more."""
    window = [0.5 - 0.5 * math.cos(2 * math.pi * n / (block - 1)) for n in range(block)]
    threshold = (AMPLITUDE * sum(window) / 2 / 10) ** 2
    spans = {}
    for start in range(0, len(samples) - block + 1, block):
        windowed = [v * w for v, w in zip(samples[start:start + block], window)]
        for tone in (RIGHT_TONE, WRONG_TONE):
            if tone_power(windowed, tone) > threshold:
                first, _ = spans.get(tone, (start / RATE, None))
                spans[tone] = (first, (start + block) / RATE)
    return spans


def expect_whole(monitor, tone, what):
    """The sound's tone reaches the sink for the length of its file."""
    played = []

    def whole():
        first, last = tone_spans(monitor.samples()).get(tone, (0, 0))
        played.append(last - first)
        return played[-1] > TONE_SECONDS - 0.2
    try:
        harness.wait_for(f"the whole {what} sound on the sink", whole, timeout=3)
    except harness.TestFailure:
        check(False, f"the {what} sound played {played[-1]:.2f} s of its {TONE_SECONDS:.0f} s")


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


def stream_counts(session, pid):
    """(playing, in all): the program's streams on the sound server."""
    listing = subprocess.run(["pactl", "list", "sink-inputs"], env=session.env, capture_output=True,
                             text=True, timeout=10).stdout
    ours = [entry for entry in listing.split("Sink Input #")[1:]
            if f'application.process.id = "{pid}"' in entry]
    return sum("Corked: no" in entry for entry in ours), len(ours)


def our_streams(session, pid):
    return stream_counts(session, pid)[1]


class StreamWatch(threading.Thread):
    """Counts the program's streams on the sound server as fast as pactl answers."""

    def __init__(self, session, pid):
        super().__init__(daemon=True)
        self.session, self.pid = session, pid
        self.counts = []  # (time, streams playing, streams in all)
        self.stopping = threading.Event()

    def run(self):
        while not self.stopping.is_set():
            self.counts.append((time.monotonic(), *stream_counts(self.session, self.pid)))

    def stop(self):
        self.stopping.set()
        self.join(timeout=15)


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


def answer(program, right, previous, not_before=0.0):
    """Answers the current question, pressing Enter no earlier than `not_before`
    (a time.monotonic() value); returns what it showed."""
    shown = kanabraille.wait_question(program.session, False, previous, "after the last")
    place = int(re.match(r"第 (\d+) 問", program.label_text("counter")).group(1))
    program.type_answer(shown if right else shown + "x")
    time.sleep(max(0.0, not_before - time.monotonic()))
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
    harness.wait_for("the sound to end", lambda: our_streams(session, program.pid) == 0,
                     timeout=TONE_SECONDS + 10)
    expect_whole(monitor, tone, what)
    monitor.mark()


def expect_cut_off(session, program, monitor, shown):
    """A wrong answer while the right sound plays: the wrong sound replaces it."""
    watch = StreamWatch(session, program.pid)
    watch.start()
    try:
        monitor.mark()
        shown = answer(program, True, shown)
        first_answer = time.monotonic()
        harness.wait_for("the right sound on the sink",
                         lambda: RIGHT_TONE in tone_spans(monitor.samples()), timeout=10)
        answer(program, False, shown, not_before=first_answer + CUT_OFF)
        second_answer = time.monotonic()
        harness.wait_for("the wrong sound to end", lambda: our_streams(session, program.pid) == 0,
                         timeout=TONE_SECONDS + 10)
    finally:
        watch.stop()
    check(second_answer - first_answer < TONE_SECONDS - 1,
          f"the second answer came {second_answer - first_answer:.1f} s after the first: too late "
          f"to meet a {TONE_SECONDS:.0f} s sound")

    spans = tone_spans(monitor.samples())
    check(WRONG_TONE in spans, f"the wrong answer played nothing: the sink carried {spans}")
    right, wrong = spans[RIGHT_TONE], spans[WRONG_TONE]
    overlap = right[1] - wrong[0]
    check(overlap <= CUT_OFF,
          f"the right sound went on {overlap:.2f} s after the wrong one started (right sounded "
          f"{right[0]:.2f}-{right[1]:.2f} s, wrong {wrong[0]:.2f}-{wrong[1]:.2f} s)")
    check(right[1] - right[0] < TONE_SECONDS - 1,
          f"the right sound played {right[1] - right[0]:.2f} s of its {TONE_SECONDS:.0f} s")
    expect_whole(monitor, WRONG_TONE, "wrong")

    most = max(playing for _, playing, _ in watch.counts)
    check(most <= 1, f"{most} streams of the program played at once")
    settled = [total for at, _, total in watch.counts
               if second_answer + CUT_OFF < at < second_answer + TONE_SECONDS - 1]
    check(settled and max(settled) <= 1,
          f"streams of the program from {CUT_OFF} s after the second answer on: {settled}")
    return overlap, right[1] - right[0], len(watch.counts) / (watch.counts[-1][0] - watch.counts[0][0])


def multimedia_loaded(pid):
    with open(f"/proc/{pid}/maps") as maps:
        return "libQt6Multimedia" in maps.read()


def program_copy(session, executable):
    """A copy of the program with its sound module in a folder of its own,
    where the test puts the sound files: (folder, copy)."""
    folder = session.private_folder("program")
    copy = os.path.join(folder, "Ruvola")
    shutil.copy2(executable, copy)
    # The sound module is looked for beside the program first.
    shutil.copy2(os.path.join(os.path.dirname(executable), "ruvola-sound.so"), folder)
    return folder, copy


def switch_sound_on(program, window):
    """ON by keyboard: the sound menu has no access key of its own."""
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


def body(session, executable):
    start_pulseaudio(session)
    folder, copy = program_copy(session, executable)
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

    switch_sound_on(program, window)

    monitor.mark()
    shown = answer(program, True, shown)
    expect_sound(session, program, monitor, RIGHT_TONE, "right")
    check(multimedia_loaded(program.pid), "the first sound played without Qt Multimedia")
    shown = answer(program, False, shown)
    expect_sound(session, program, monitor, WRONG_TONE, "wrong")
    overlap, played, rate = expect_cut_off(session, program, monitor, shown)
    check(program.alive(), "the program ended")
    return (f"silent while OFF; ON played seikai.wav after a right and huseikai.wav after a wrong "
            f"answer; a wrong answer cut seikai.wav off after {played:.2f} s, {overlap:+.2f} s from "
            f"the start of huseikai.wav, one stream at a time ({rate:.0f} stream counts a second)")


if __name__ == "__main__":
    harness.main("sound", body)
