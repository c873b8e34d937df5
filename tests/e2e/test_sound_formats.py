"""Wave files of every kind through the real sound server: what the desktop's
own player (paplay) plays, the program plays; a file that cannot be played
rings the bell and plays nothing; none of them ends the program or stops the
drill."""

import os
import random
import struct
import subprocess
import threading
import time
import wave

import harness
import soundserver
from harness import check
from soundserver import Monitor, rms_frames, start_drill, tones_heard, write_tone

TONE, OTHER = 440, 660
TONE_SECONDS = 0.3
LOUD_FRAME = soundserver.LOUD / 4
SETTLE_SECONDS = 0.5  # after the bell: long enough for a sound to show up as well

PLAYS, BELL, EITHER = "plays", "the bell", "plays or the bell"


def header(channels, rate, bits, data_length, riff_length=None):
    block = channels * bits // 8
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * block, block, bits)
    if riff_length is None:
        riff_length = 4 + 8 + len(fmt) + 8 + data_length
    return (b"RIFF" + struct.pack("<I", riff_length) + b"WAVE" + b"fmt " + struct.pack("<I", len(fmt))
            + fmt + b"data" + struct.pack("<I", data_length))


def pcm(source, channels=1):
    """The 16-bit samples of the source tone, each frame repeated over the channels."""
    with wave.open(source) as tone:
        data = tone.readframes(tone.getnframes())
    if channels == 1:
        return data
    return b"".join(data[n:n + 2] * channels for n in range(0, len(data), 2))


def by_sox(*options):
    def make(source, path):
        subprocess.run(["sox", source, *options, path], check=True, capture_output=True, timeout=20)
    return make


def written(content):
    def make(source, path):
        with open(path, "wb") as out:
            out.write(content(source))
    return make


def streamed(source):
    """As a writer that never came back to fill in the lengths leaves it."""
    return header(1, soundserver.RATE, 16, 0xFFFFFFFF, riff_length=0xFFFFFFFF) + pcm(source)


def cut_short(source):
    data = pcm(source)
    return header(1, soundserver.RATE, 16, len(data)) + data[:len(data) // 2]


def rf64(source):
    data = pcm(source)
    fmt = struct.pack("<HHIIHH", 1, 1, soundserver.RATE, 2 * soundserver.RATE, 2, 16)
    ds64 = struct.pack("<QQQI", 4 + 36 + 8 + 8 + len(fmt) + 8 + len(data), len(data), len(data) // 2, 0)
    return (b"RF64" + struct.pack("<I", 0xFFFFFFFF) + b"WAVE" + b"ds64" + struct.pack("<I", len(ds64))
            + ds64 + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data"
            + struct.pack("<I", 0xFFFFFFFF) + data)


def tiny_rate(rate):
    # Silent frames: at 1 Hz they last seconds, and the next sound cuts them
    # off. Played, they show as a stream of the program on the server.
    return lambda source: header(1, rate, 16, 32) + bytes(32)


def channels(count, rate=8000):
    return lambda source: header(count, rate, 16, 0) if count == 0 else \
        header(count, rate, 16, len(pcm(source, count))) + pcm(source, count)


def garbage(source):
    return random.Random(7).randbytes(4096)


# (what, how the file is made from a 16-bit 44100 Hz mono tone, what the
# program is to do). Those that end the program when mishandled come last but
# one, and a plain file last: sound still plays after all of them.
FILES = [
    ("µ-law 8000 Hz", by_sox("-e", "u-law", "-r", "8000"), PLAYS),
    ("A-law 8000 Hz", by_sox("-e", "a-law", "-r", "8000"), PLAYS),
    ("IMA ADPCM 8000 Hz", by_sox("-e", "ima-adpcm", "-r", "8000"), PLAYS),
    ("MS ADPCM 8000 Hz", by_sox("-e", "ms-adpcm", "-r", "8000"), PLAYS),
    ("GSM 6.10 8000 Hz", by_sox("-e", "gsm-full-rate", "-r", "8000"), PLAYS),
    ("64-bit float", by_sox("-e", "floating-point", "-b", "64"), PLAYS),
    ("8-bit unsigned 8000 Hz", by_sox("-b", "8", "-e", "unsigned-integer", "-r", "8000"), PLAYS),
    ("24-bit 6 channels (extensible)", by_sox("-c", "6", "-b", "24"), PLAYS),
    ("RF64", written(rf64), PLAYS),
    ("data length 0xFFFFFFFF", written(streamed), PLAYS),
    ("cut short in its data", written(cut_short), PLAYS),
    ("0 channels", written(channels(0)), BELL),
    ("33 channels", written(channels(33)), BELL),
    ("garbage bytes", written(garbage), BELL),
    ("rate 1 Hz", written(tiny_rate(1)), EITHER),
    ("rate 10 Hz", written(tiny_rate(10)), EITHER),
    ("rate 49 Hz", written(tiny_rate(49)), EITHER),
    ("plain 16-bit PCM", by_sox(), PLAYS),
]


def heard_length(samples):
    loud = [index for index, level in enumerate(rms_frames(samples)) if level >= LOUD_FRAME]
    return (loud[-1] - loud[0] + 1) / 100 if loud else 0.0


class Reference(threading.Thread):
    """paplay plays each file on a null sink of its own, meanwhile: what a
    whole playback of it sounds like, or that it cannot be played."""

    def __init__(self, server, paths):
        super().__init__(daemon=True)
        made = server.pactl("load-module", "module-null-sink", "sink_name=reference")
        check(made.returncode == 0, f"no reference sink: {made.stderr.strip()}")
        self.server, self.paths = server, paths
        self.monitor = Monitor(server, sink="reference")
        self.results = {}  # path: (tones heard, length heard) or an error

    def run(self):
        for path in self.paths:
            self.monitor.mark()
            try:
                done = subprocess.run(["paplay", "--device=reference", path], env=self.server.env,
                                      capture_output=True, text=True, timeout=15)
                if done.returncode != 0:
                    self.results[path] = f"paplay failed: {done.stderr.strip()}"
                    continue
                samples = self.monitor.wait_sound("paplay's sound on the reference sink", timeout=5)
                self.results[path] = (tones_heard(samples, (TONE, OTHER)), heard_length(samples))
            except Exception as error:
                self.results[path] = f"{error}"


def observe(server, program, bells, monitor, rung, silent):
    """What the program did about the sound just asked for: (bell rung,
    samples of a sound heard, or True for a silent file's stream, or None)."""
    deadline = time.monotonic() + 6
    bell_at = None
    while time.monotonic() < deadline:
        if silent:
            if bells.rung(program) > rung:
                return True, None
            if soundserver.our_streams(server, program.pid):
                return False, True
            time.sleep(0.05)
            continue
        if bell_at is None and bells.rung(program) > rung:
            bell_at = time.monotonic()
        samples = monitor.samples()
        frames = rms_frames(samples)
        loud = [index for index, level in enumerate(frames) if level >= LOUD_FRAME]
        if loud and len(frames) - loud[-1] > 30:
            return bells.rung(program) > rung, samples
        if bell_at is not None and time.monotonic() > bell_at + SETTLE_SECONDS and not loud:
            return True, None
        time.sleep(0.05)
    return bells.rung(program) > rung, None


def judge(expected, bell, samples, reference):
    """What is wrong with the outcome, or None."""
    if expected == EITHER:
        return None if bell or samples else "neither a stream nor the bell"
    tones = tones_heard(samples, (TONE, OTHER)) if samples else set()
    outcome = ("the bell and " if bell else "") + (f"a sound ({', '.join(map(str, tones)) or 'no tone'}"
                                                   f" Hz, {heard_length(samples) * 1000:.0f} ms)"
                                                   if samples else "silence")
    if expected == BELL:
        return None if bell and samples is None else outcome
    if isinstance(reference, str):
        return f"{outcome}; the reference could not be had: {reference}"
    ref_tones, ref_length = reference
    if ref_tones != {TONE}:
        return f"{outcome}; paplay itself played {ref_tones or 'no tone'}"
    if bell or tones != {TONE} or heard_length(samples) < ref_length / 2:
        return f"{outcome}; paplay played {ref_length * 1000:.0f} ms of it"
    return None


def body(session, executable, server):
    server.start()
    folder, copy = soundserver.program_copy(session, executable)
    files = session.private_folder("files")
    source = os.path.join(files, "source.wav")
    write_tone(source, TONE, TONE_SECONDS)
    paths = []
    for index, (_, make, _) in enumerate(FILES):
        paths.append(os.path.join(files, f"{index}.wav"))
        make(source, paths[-1])
    reference = Reference(server, [path for path, row in zip(paths, FILES) if row[2] == PLAYS])
    reference.start()

    monitor = Monitor(server)
    bells = session.watch_bells()
    program, drill = start_drill(session, copy)
    faults, outcomes = [], []
    for path, (what, _, expected) in zip(paths, FILES):
        with open(path, "rb") as made, open(os.path.join(folder, "huseikai.wav"), "wb") as sound:
            sound.write(made.read())
        monitor.mark()
        rung = bells.rung(program)
        try:
            drill.answer(False)
        except harness.TestFailure:
            if program.alive():
                raise
        bell, samples = observe(server, program, bells, monitor, rung, expected == EITHER)
        outcomes.append((path, what, expected, bell, samples))
        if not program.alive():
            faults.append(f"{what}: the program ended with status {program.process.poll()}")
            break
    reference.join(timeout=20)
    for path, what, expected, bell, samples in outcomes:
        wrong = judge(expected, bell, samples, reference.results.get(path, "not played yet"))
        if wrong:
            faults.append(f"{what}: {wrong}, expected {expected}")
    check(not faults, f"{len(faults)} of {len(FILES)} files: " + "; ".join(faults))
    drill.goes_on()
    belled = [what for _, what, _, bell, _ in outcomes if bell]
    either = [f"{what}: {'the bell' if bell else 'a stream'}" for _, what, expected, bell, _ in outcomes
              if expected == EITHER]
    return (f"{len(FILES)} files: {sum(1 for o in outcomes if o[4] is not None)} played, the bell for "
            f"{', '.join(belled) or 'none'} ({', '.join(either)}); the drill went on")


if __name__ == "__main__":
    soundserver.main("sound_formats", body)
