"""Each sound reads its file as it is at that moment: a file replaced while the
program runs plays the new sound, one removed or unreadable plays nothing, and
one put back plays again."""

import os
import time

import harness
from harness import check
from test_sound import (Monitor, RATE, answer, our_streams, program_copy, start_pulseaudio,
                        switch_sound_on, tone_power, write_tone)

LOW, HIGH = 440, 660
TONE_SECONDS = 0.8
LOUD = 3000
SILENCE_SECONDS = 1.5

# (what is done to huseikai.wav, the tone then expected or None for silence)
STEPS = [
    ("written", LOW),
    ("overwritten in place", HIGH),
    ("removed", None),
    ("put back", LOW),
    ("replaced by a text", None),
    ("a wave file again", HIGH),
]


def tones_heard(samples, block=RATE // 10):
    """LOW and HIGH, each if it dominates some loud block of the samples."""
    heard = set()
    for start in range(0, len(samples) - block + 1, block):
        part = samples[start:start + block]
        if max(abs(v) for v in part) < LOUD:
            continue
        low, high = tone_power(part, LOW), tone_power(part, HIGH)
        if low > 10 * high:
            heard.add(LOW)
        elif high > 10 * low:
            heard.add(HIGH)
    return heard


def change_file(path, step, tone):
    if step == "removed":
        os.remove(path)
    elif step == "replaced by a text":
        with open(path, "w") as text:
            text.write("this is no sound\n")
    elif step == "overwritten in place":
        check(os.path.exists(path), "nothing to overwrite")
        write_tone(path, tone, TONE_SECONDS)
    else:
        write_tone(path, tone, TONE_SECONDS)


def body(session, executable):
    start_pulseaudio(session)
    folder, copy = program_copy(session, executable)
    path = os.path.join(folder, "huseikai.wav")
    monitor = Monitor(session)

    program, window = session.start_main(copy)
    program.key("ctrl+a")
    program.wait_label("counter", "第 1 問")
    switch_sound_on(program, window)

    shown = None
    for step, tone in STEPS:
        change_file(path, step, tone)
        monitor.mark()
        shown = answer(program, False, shown)
        if tone is None:
            time.sleep(SILENCE_SECONDS)
            heard = tones_heard(monitor.samples())
            check(not heard, f"huseikai.wav {step}: the sink carried {heard}, expected silence")
            check(our_streams(session, program.pid) == 0, f"huseikai.wav {step}: a stream was open")
            continue
        harness.wait_for(f"a tone on the sink after huseikai.wav was {step}",
                         lambda: tones_heard(monitor.samples()), timeout=10)
        harness.wait_for("the sound to end", lambda: our_streams(session, program.pid) == 0,
                         timeout=TONE_SECONDS + 10)
        heard = tones_heard(monitor.samples())
        check(heard == {tone}, f"huseikai.wav {step}: the sink carried {heard}, expected {tone} Hz")
    check(program.alive(), "the program ended")
    return ("huseikai.wav " + ", ".join(f"{step}: {tone or 'silence'}" for step, tone in STEPS)
            + " (Hz)")


if __name__ == "__main__":
    harness.main("sound_files", body)
