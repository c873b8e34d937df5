"""The sound switch: silent while OFF; while ON the right and wrong sounds play,
and a new sound cuts off one that is still playing."""

import os
import threading
import time

import harness
import soundserver
from harness import check
from soundserver import Monitor, RATE, libraries_mapped, our_streams, stream_counts, tone_spans, write_tone

RIGHT_TONE, WRONG_TONE = 880, 440  # seikai.wav, huseikai.wav
TONES = (RIGHT_TONE, WRONG_TONE)
# Long enough that the next answer comes while a sound still plays.
TONE_SECONDS = 3.0
CUT_OFF = 0.5  # seconds an old sound may go on under a new one
# The sound server's client library and the file reader: loaded with the
# sound module, at the first sound.
SOUND_LIBRARIES = {"libpulse.so", "libsndfile.so"}


def expect_whole(monitor, tone, what):
    """The sound's tone reaches the sink for the length of its file."""
    played = []

    def whole():
        first, last = tone_spans(monitor.samples(), TONES).get(tone, (0, 0))
        played.append(last - first)
        return played[-1] > TONE_SECONDS - 0.2
    try:
        harness.wait_for(f"the whole {what} sound on the sink", whole, timeout=3)
    except harness.TestFailure:
        check(False, f"the {what} sound played {played[-1]:.2f} s of its {TONE_SECONDS:.0f} s")


class StreamWatch(threading.Thread):
    """Counts the program's streams on the sound server as fast as pactl answers."""

    def __init__(self, server, pid):
        super().__init__(daemon=True)
        self.server, self.pid = server, pid
        self.counts = []  # (time, streams playing, streams in all)
        self.stopping = threading.Event()

    def run(self):
        while not self.stopping.is_set():
            self.counts.append((time.monotonic(), *stream_counts(self.server, self.pid)))

    def stop(self):
        self.stopping.set()
        self.join(timeout=15)


def expect_sound(server, program, monitor, tone, what):
    harness.wait_for(f"a stream of the program for the {what} sound",
                     lambda: our_streams(server, program.pid) > 0, timeout=10, interval=0.02)
    found = harness.wait_for(f"the {what} sound on the sink",
                             lambda: (lambda t, peak: peak > 3000 and t)(*monitor.loudest(TONES)),
                             timeout=10)
    check(found == tone, f"the {what} answer played a {found} Hz tone, expected {tone} Hz")
    # Let it end so that the next sound is told apart.
    harness.wait_for("the sound to end", lambda: our_streams(server, program.pid) == 0,
                     timeout=TONE_SECONDS + 10)
    expect_whole(monitor, tone, what)
    monitor.mark()


def expect_cut_off(server, drill, monitor):
    """A wrong answer while the right sound plays: the wrong sound replaces it."""
    program = drill.program
    watch = StreamWatch(server, program.pid)
    watch.start()
    try:
        monitor.mark()
        drill.answer(True)
        first_answer = time.monotonic()
        harness.wait_for("the right sound on the sink",
                         lambda: RIGHT_TONE in tone_spans(monitor.samples(), TONES), timeout=10)
        drill.answer(False, not_before=first_answer + CUT_OFF)
        second_answer = time.monotonic()
        harness.wait_for("the wrong sound to end", lambda: our_streams(server, program.pid) == 0,
                         timeout=TONE_SECONDS + 10)
    finally:
        watch.stop()
    check(second_answer - first_answer < TONE_SECONDS - 1,
          f"the second answer came {second_answer - first_answer:.1f} s after the first: too late "
          f"to meet a {TONE_SECONDS:.0f} s sound")

    spans = tone_spans(monitor.samples(), TONES)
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


def body(session, executable, server):
    server.start()
    folder, copy = soundserver.program_copy(session, executable)
    write_tone(os.path.join(folder, "seikai.wav"), RIGHT_TONE, TONE_SECONDS)
    write_tone(os.path.join(folder, "huseikai.wav"), WRONG_TONE, TONE_SECONDS)
    monitor = Monitor(server)
    bells = session.watch_bells()

    program, window = session.start_main(copy)
    drill = soundserver.Drill(program)

    # OFF at start: neither answer makes a sound.
    check(program.has_state(program.menu_item("効果音(K)", "OFF(N)"), "checked"), "OFF is not checked at start")
    monitor.mark()
    drill.answer(True)
    drill.answer(False)
    deadline = time.monotonic() + 1.5
    while time.monotonic() < deadline:
        check(our_streams(server, program.pid) == 0, "a sound played while the switch was OFF")
        time.sleep(0.05)
    check(len(monitor.samples()) >= RATE, "the sink monitor recorded nothing")
    check(monitor.loudest(TONES)[1] == 0, "the sink was not silent while the switch was OFF")
    check(bells.rung(program) == 0, "the bell rang while the switch was OFF")
    # No sound yet, so no sound back end either.
    early = libraries_mapped(program.pid, SOUND_LIBRARIES)
    check(not early, f"{', '.join(sorted(early))} mapped before the first sound")

    soundserver.switch_sound_on(program, window)

    monitor.mark()
    drill.answer(True)
    expect_sound(server, program, monitor, RIGHT_TONE, "right")
    late = SOUND_LIBRARIES - libraries_mapped(program.pid, SOUND_LIBRARIES)
    check(not late, f"the first sound played without {', '.join(sorted(late))} mapped")
    drill.answer(False)
    expect_sound(server, program, monitor, WRONG_TONE, "wrong")
    overlap, played, rate = expect_cut_off(server, drill, monitor)
    check(bells.rung(program) == 0, f"the bell rang {bells.rung(program)} times among the sounds")
    check(program.alive(), "the program ended")
    return (f"silent while OFF; ON played seikai.wav after a right and huseikai.wav after a wrong "
            f"answer; a wrong answer cut seikai.wav off after {played:.2f} s, {overlap:+.2f} s from "
            f"the start of huseikai.wav, one stream at a time ({rate:.0f} stream counts a second); "
            f"no bell")


if __name__ == "__main__":
    soundserver.main("sound", body)
