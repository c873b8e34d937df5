"""Each sound reads its file as it is at that moment: a file replaced while the
program runs plays the new sound, one removed or unreadable plays nothing and
rings the bell, and one put back plays again."""

import os
import time

import harness
import soundserver
from harness import check
from soundserver import Monitor, our_streams, tones_heard, write_tone

LOW, HIGH = 440, 660
TONE_SECONDS = 0.8
SILENCE_SECONDS = 1.5

# (what is done to huseikai.wav, the tone then expected or None for the bell)
STEPS = [
    ("written", LOW),
    ("overwritten in place", HIGH),
    ("removed", None),
    ("put back", LOW),
    ("replaced by a text", None),
    ("a wave file again", HIGH),
]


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


def body(session, executable, server):
    server.start()
    folder, copy = soundserver.program_copy(session, executable)
    path = os.path.join(folder, "huseikai.wav")
    monitor = Monitor(server)
    bells = session.watch_bells()
    program, drill = soundserver.start_drill(session, copy)

    rung = 0
    for step, tone in STEPS:
        change_file(path, step, tone)
        monitor.mark()
        drill.answer(False)
        if tone is None:
            rung += 1
            bells.wait_rung(program, rung, f"huseikai.wav was {step}", timeout=10)
            time.sleep(SILENCE_SECONDS)
            heard = tones_heard(monitor.samples(), (LOW, HIGH))
            check(not heard, f"huseikai.wav {step}: the sink carried {heard}, expected silence")
            check(our_streams(server, program.pid) == 0, f"huseikai.wav {step}: a stream was open")
        else:
            harness.wait_for(f"a tone on the sink after huseikai.wav was {step}",
                             lambda: tones_heard(monitor.samples(), (LOW, HIGH)), timeout=10)
            harness.wait_for("the sound to end", lambda: our_streams(server, program.pid) == 0,
                             timeout=TONE_SECONDS + 10)
            heard = tones_heard(monitor.samples(), (LOW, HIGH))
            check(heard == {tone}, f"huseikai.wav {step}: the sink carried {heard}, expected {tone} Hz")
        check(bells.rung(program) == rung,
              f"huseikai.wav {step}: the bell rang {bells.rung(program)} times in all, expected {rung}")
    drill.goes_on()
    return ("huseikai.wav " + ", ".join(f"{step}: {tone or 'the bell'}" for step, tone in STEPS)
            + " (Hz)")


if __name__ == "__main__":
    soundserver.main("sound_files", body)
