"""A sound server that is not there rings the bell and the drill goes on; once
a server is there again, be it the first of the run or one that went away,
the next sound plays."""

import os
import time

import soundserver
from harness import check
from soundserver import Monitor, start_drill, tones_heard, write_tone

RIGHT_TONE, WRONG_TONE = 880, 440
TONES = (RIGHT_TONE, WRONG_TONE)
TONE_SECONDS = 0.4
AWAY_SECONDS = 5  # longer than a client library keeps trying on its own


def expect_heard(monitor, bells, program, tone, what):
    heard = tones_heard(soundserver.wait_played(monitor, bells, program, what), TONES)
    check(heard == {tone}, f"{what}: the sink carried {heard or 'no tone'}, expected {tone} Hz")


def expect_bell(monitor, bells, program, rung, what):
    bells.wait_rung(program, rung, what, timeout=10)
    check(monitor is None or monitor.quiet(), f"{what}: the sink carried a sound")


def body(session, executable, server):
    folder, copy = soundserver.program_copy(session, executable)
    write_tone(os.path.join(folder, "seikai.wav"), RIGHT_TONE, TONE_SECONDS)
    write_tone(os.path.join(folder, "huseikai.wav"), WRONG_TONE, TONE_SECONDS)
    bells = session.watch_bells()

    # No server yet when the program starts and asks for its first sound.
    program, drill = start_drill(session, copy)
    drill.answer(False)
    expect_bell(None, bells, program, 1, "a sound with no sound server")
    server.start()
    monitor = Monitor(server)
    drill.answer(True)
    expect_heard(monitor, bells, program, RIGHT_TONE, "after the server started late")

    # The server goes away for a while and comes back.
    monitor.close()
    server.stop()
    drill.answer(False)
    expect_bell(None, bells, program, 2, "a sound while the server was gone")
    drill.goes_on()
    time.sleep(AWAY_SECONDS)
    server.start()
    monitor = Monitor(server)
    drill.answer(True)
    expect_heard(monitor, bells, program, RIGHT_TONE, f"after the server was gone {AWAY_SECONDS} s")
    monitor.mark()
    drill.answer(False)
    expect_heard(monitor, bells, program, WRONG_TONE, "the sound after that")
    drill.goes_on()
    return (f"the bell with no server at the first sound, then seikai.wav once it started; the bell "
            f"while it was gone, then seikai.wav and huseikai.wav once it was back after "
            f"{AWAY_SECONDS} s; {bells.rung(program)} bells")


if __name__ == "__main__":
    soundserver.main("sound_server", body)
