"""A sound plays whole and as recorded: heard on the sink for as long, as loud
and with the same rise and fall as the desktop's own player (paplay) plays the
same file on the same server, with the sink buffering as a sound card does."""

import math
import os
import subprocess

import soundserver
from harness import check
from soundserver import Monitor, rms_frames, write_tone

TONE = 440
LENGTH_TOLERANCE = 0.03  # seconds
LEVEL_TOLERANCE = 0.25   # of paplay's level
LEAST_LIKENESS = 0.9     # correlation of the 10 ms level envelopes
LOUD_PART = 0.1          # of a recording's loudest frame: where it is heard
# The latency of the monitor's loopback: long enough that the test sink
# buffers a good part of a short sound, as a sound card's sink does.
SINK_LATENCY = 1.0


def steady(_):
    return 1.0


def two_swells(t):
    """Two rises and falls in half a second: an envelope to compare."""
    return abs(math.sin(2 * math.pi * t / 0.5))


# (what, seconds, envelope, how sox writes it from a 16-bit 44100 Hz mono
# tone: its output options and its effects, what is compared with paplay). A
# steady tone's envelope is all edges: its length says more.
CASES = [
    ("a 0.3 s tone, 16-bit 44100 Hz", 0.3, steady, ([], []), {"length", "level"}),
    ("8-bit unsigned mono 8000 Hz", 0.5, two_swells,
     (["-b", "8", "-e", "unsigned-integer", "-r", "8000"], []), {"level", "envelope"}),
    ("8-bit unsigned stereo 11025 Hz", 0.5, two_swells,
     (["-b", "8", "-e", "unsigned-integer", "-c", "2", "-r", "11025"], []), {"level", "envelope"}),
    # The speakers come from the file's channel mask, not from the channel
    # count alone.
    ("4 channels, the tone on the rear pair only", 0.3, steady, ([], ["remix", "0", "0", "1", "1"]),
     {"level"}),
]


def make(folder, index, seconds, envelope, sox_steps):
    source = os.path.join(folder, f"case-{index}-source.wav")
    write_tone(source, TONE, seconds, envelope=envelope)
    options, effects = sox_steps
    if not options and not effects:
        return source
    made = os.path.join(folder, f"case-{index}.wav")
    subprocess.run(["sox", source, *options, made, *effects], check=True, capture_output=True,
                   timeout=20)
    return made


class Heard:
    """The 10 ms levels of one recorded sound and its loud part."""

    def __init__(self, samples):
        self.frames = rms_frames(samples)
        peak = max(self.frames)
        loud = [index for index, level in enumerate(self.frames) if level >= LOUD_PART * peak]
        self.first, self.last = loud[0], loud[-1]
        self.length = (self.last - self.first + 1) / 100
        self.level = sum(self.frames[self.first:self.last + 1]) / (self.last - self.first + 1)

    def likeness(self, reference, margin=5, slack=3):
        """Best correlation of the envelopes over the reference's loud part and
        a margin, the onsets lined up within `slack` frames."""
        start = reference.first - margin
        want = reference.frames[max(0, start):reference.last + margin + 1]
        best = -1.0
        for lag in range(-slack, slack + 1):
            begin = self.first - margin + lag + max(0, -start)
            got = self.frames[max(0, begin):begin + len(want)]
            if begin < 0 or len(got) < len(want):
                continue
            best = max(best, correlation(want, got))
        return best


def correlation(a, b):
    mean_a, mean_b = sum(a) / len(a), sum(b) / len(b)
    cov = sum((x - mean_a) * (y - mean_b) for x, y in zip(a, b))
    spread = math.sqrt(sum((x - mean_a) ** 2 for x in a) * sum((y - mean_b) ** 2 for y in b))
    return cov / spread if spread else 0.0


def paplay(server, monitor, path):
    monitor.mark()
    result = subprocess.run(["paplay", "--device=test", path], env=server.env, capture_output=True,
                            text=True, timeout=15)
    check(result.returncode == 0, f"paplay {os.path.basename(path)} failed: {result.stderr.strip()}")
    return Heard(monitor.wait_sound(f"paplay's sound of {os.path.basename(path)} on the sink"))


def played(program, drill, bells, monitor, what):
    monitor.mark()
    drill.answer(False)
    return Heard(soundserver.wait_played(monitor, bells, program, what))


def body(session, executable, server):
    server.start()
    folder, copy = soundserver.program_copy(session, executable)
    files = session.private_folder("files")
    monitor = Monitor(server, latency=SINK_LATENCY)
    bells = session.watch_bells()
    program, drill = soundserver.start_drill(session, copy)

    faults, figures = [], []
    for index, (what, seconds, envelope, sox_steps, compared) in enumerate(CASES):
        path = make(files, index, seconds, envelope, sox_steps)
        with open(path, "rb") as made, open(os.path.join(folder, "huseikai.wav"), "wb") as sound:
            sound.write(made.read())
        reference = paplay(server, monitor, path)
        heard = played(program, drill, bells, monitor, what)
        level = heard.level / reference.level
        likeness = heard.likeness(reference)
        figures.append(f"{what}: {heard.length * 1000:.0f} ms (paplay {reference.length * 1000:.0f}), "
                       f"level {level:.2f} of paplay's, envelope r={likeness:.2f}")
        if "length" in compared and abs(heard.length - reference.length) > LENGTH_TOLERANCE:
            faults.append(f"{what}: heard {heard.length * 1000:.0f} ms, paplay "
                          f"{reference.length * 1000:.0f} ms")
        if "level" in compared and abs(level - 1) > LEVEL_TOLERANCE:
            faults.append(f"{what}: heard at {level:.2f} of paplay's level "
                          f"({heard.level:.0f} against {reference.level:.0f})")
        if "envelope" in compared and likeness < LEAST_LIKENESS:
            faults.append(f"{what}: envelope correlates {likeness:.2f} with paplay's")
    check(not faults, "; ".join(faults) + " (all: " + "; ".join(figures) + ")")
    drill.goes_on()
    return "; ".join(figures)


if __name__ == "__main__":
    soundserver.main("sound_whole", body)
