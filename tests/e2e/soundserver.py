"""What the sound tests share: a private sound server of either kind, a
recording of what reaches its test sink, tones to tell sounds apart, and the
drill answered question after question.

Every sound script runs against the server named on its command line:
`test_NAME.py PATH-TO-Ruvola pulseaudio|pipewire`.
"""

import array
import math
import os
import re
import shutil
import signal
import subprocess
import sys
import time
import wave

import harness
import kanabraille
from harness import check

SKIPPED = 77  # what CTest is told to take for "skipped"
RATE = 44100
AMPLITUDE = 12000
LOUD = 3000  # a block whose peak reaches this carries a sound


class SoundServer:
    """A sound server speaking PulseAudio's protocol on the session's runtime
    folder, with a null sink `test` as its default. It can be stopped (gone)
    and started again; its processes can be stalled by SIGSTOP."""

    programs = ()

    def __init__(self, session):
        self.session = session
        self.env = session.env  # for pactl, parec and paplay
        self.processes = []
        self.starts = 0
        # A client that finds no server must not start a daemon of its own
        # (it would, as any user but root): a test's server is gone when the
        # test says so.
        config = os.path.join(session.folder, ".config", "pulse")
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "client.conf"), "w") as conf:
            conf.write("autospawn = no\n")

    @classmethod
    def missing(cls):
        return [program for program in cls.programs if shutil.which(program) is None]

    def _spawn(self, argv):
        path = os.path.join(self.session.folder, f"{argv[0]}-{self.starts}.log")
        process = self.session.spawn(argv, stdout=open(path, "wb"), stderr=subprocess.STDOUT)
        self.processes.append((process, path))
        return process

    def _logs(self):
        """The end of each server process's log, for a server that failed."""
        told = []
        for process, path in self.processes:
            with open(path, errors="replace") as log:
                tail = log.read()[-600:].strip().replace("\n", " | ")
            status = process.poll()
            told.append(f"{os.path.basename(path)} ({'running' if status is None else f'ended {status}'})"
                        f": {tail or 'nothing'}")
        return "; ".join(told)

    def pactl(self, *args, timeout=10):
        return subprocess.run(["pactl", *args], env=self.env, capture_output=True, text=True,
                              timeout=timeout)

    def _answers(self):
        info = self.pactl("info")
        return info.returncode == 0 and "Default Sink: test" in info.stdout

    def start(self):
        check(not self.processes, "the sound server is already running")
        self.starts += 1
        try:
            self._launch()
            harness.wait_for(f"{self.name} to serve the sink `test`", self._answers, timeout=20,
                             interval=0.05)
        except harness.TestFailure as failure:
            raise harness.TestFailure(f"{failure}; {self._logs()}") from None

    def stop(self):
        """Ends the server's processes and waits until nothing answers."""
        for process, _ in reversed(self.processes):
            self.session.end(process)
        self.processes = []
        harness.wait_for(f"{self.name} to be gone", lambda: self.pactl("info").returncode != 0,
                         timeout=10)

    def pids(self):
        """The processes to stop (SIGSTOP) for a server that hangs."""
        return [process.pid for process, _ in self.processes]

    def stalled(self):
        return Stalled(self)


class PulseAudio(SoundServer):
    name = "pulseaudio"
    programs = ("pulseaudio",)

    def _launch(self):
        self._spawn(["pulseaudio", "--daemonize=no", "-n", "--exit-idle-time=-1",
                     "--disable-shm=yes", "--load=module-null-sink sink_name=test",
                     "--load=module-native-protocol-unix"])


class PipeWire(SoundServer):
    name = "pipewire"
    programs = ("pipewire", "wireplumber", "pipewire-pulse")

    def _launch(self):
        self._spawn(["pipewire"])
        socket = os.path.join(self.session.folder, "pipewire-0")
        harness.wait_for("PipeWire's socket", lambda: os.path.exists(socket), timeout=10)
        # Without its session manager no sink can be made and no stream plays.
        self._spawn(["wireplumber"])
        # Made before pipewire-pulse looks for it: it gives up at once when
        # the folder appears between its look and its mkdir, as it does when
        # a client polling for the server (pactl below) makes it first.
        os.makedirs(os.path.join(self.session.folder, "pulse"), mode=0o700, exist_ok=True)
        self._spawn(["pipewire-pulse"])
        harness.wait_for("pipewire-pulse to answer", lambda: self.pactl("info").returncode == 0,
                         timeout=20)
        harness.wait_for("the null sink `test`", lambda: self.pactl(
            "load-module", "module-null-sink", "sink_name=test").returncode == 0, timeout=10)
        harness.wait_for("`test` to become the default sink",
                         lambda: self.pactl("set-default-sink", "test").returncode == 0
                         and self._answers(), timeout=10)


SERVERS = {server.name: server for server in (PulseAudio, PipeWire)}


class Stalled:
    """The sound server stopped (SIGSTOP) for the life of the block."""

    def __init__(self, server):
        self.pids = server.pids()

    def __enter__(self):
        for pid in self.pids:
            os.kill(pid, signal.SIGSTOP)
        return self

    def __exit__(self, *exc):
        for pid in reversed(self.pids):
            os.kill(pid, signal.SIGCONT)
        return False


def main(name, body, deadline=50):
    """Runs body(session, executable, server) against the server named on the
    command line; the server is made but not started. A server whose programs
    are not installed skips the test."""
    if len(sys.argv) != 3 or sys.argv[2] not in SERVERS:
        print(f"usage: {sys.argv[0]} PATH-TO-Ruvola {'|'.join(SERVERS)}", file=sys.stderr)
        sys.exit(2)
    kind = SERVERS[sys.argv[2]]
    missing = kind.missing()
    if missing:
        print(f"SKIP e2e_{name}_{kind.name}: {', '.join(missing)} not installed")
        sys.exit(SKIPPED)
    harness.main(f"{name}_{kind.name}", lambda session, executable: body(session, executable,
                                                                         kind(session)),
                 deadline=deadline, executable=sys.argv[1])


# --- What the sink carries --------------------------------------------------

class Monitor:
    """Records what reaches the test sink, from start on; a server that goes
    away ends the recording, and one started again needs a new Monitor.

    A recorder asking for a short latency makes the sink run with it, and a
    sound ended too early then loses next to nothing. Given a `latency`
    (seconds), the monitor listens through a loopback of that latency instead,
    into a second null sink: the test sink then buffers as much as a
    desktop's sound card, and the recording holds what it finally played,
    with the server's rewinds (PulseAudio takes back what it had mixed ahead
    of a stream that goes away)."""

    def __init__(self, server, latency=None, sink="test"):
        session = server.session
        self.session = session
        self.latency = latency or 0.0
        source = f"{sink}.monitor"
        if latency:
            for module in (["module-null-sink", "sink_name=heard"],
                           ["module-loopback", f"source={source}", "sink=heard",
                            f"latency_msec={int(latency * 1000)}", "source_dont_move=true",
                            "sink_dont_move=true"]):
                loaded = server.pactl("load-module", *module)
                check(loaded.returncode == 0, f"pactl load-module {' '.join(module)}: "
                                              f"{loaded.stderr.strip()}")
            source = "heard.monitor"
        self.path = os.path.join(session.folder, f"{source}-{server.starts}.raw")
        self.file = open(self.path, "wb")
        self.process = session.spawn(
            ["parec", f"--device={source}", "--format=s16le", f"--rate={RATE}",
             "--channels=1", "--latency-msec=20", "--raw"], env=server.env, stdout=self.file,
            stderr=subprocess.DEVNULL)
        harness.wait_for("the sink monitor to record", lambda: os.path.getsize(self.path) > 0,
                         timeout=20)
        self.mark()

    def samples(self):
        """What was recorded since the last mark."""
        with open(self.path, "rb") as recorded:
            recorded.seek(self.position)
            data = recorded.read()
        return array.array("h", data[:len(data) // 2 * 2])

    def mark(self):
        self.position = os.path.getsize(self.path) // 2 * 2

    def close(self):
        if self.process.poll() is None:
            self.session.end(self.process)
        self.file.close()

    def loudest(self, tones):
        """(tone, peak) of the loudest 100 ms block since the last mark: the
        tone is the one of `tones` that rules the block, or None."""
        samples = self.samples()
        best = (None, 0)
        block = RATE // 10
        for start in range(0, len(samples) - block + 1, block):
            part = samples[start:start + block]
            peak = max(abs(v) for v in part)
            if peak > best[1]:
                best = (ruling_tone(part, tones), peak)
        return best

    def wait_sound(self, what, timeout=10, quiet=0.3):
        """Waits until a sound has been recorded since the last mark and the
        sink has been quiet for `quiet` seconds after it; gives the samples."""
        def recorded():
            samples = self.samples()
            frames = rms_frames(samples)
            loud = [index for index, level in enumerate(frames) if level >= LOUD / 4]
            if loud and len(frames) - loud[-1] > quiet * 100:
                return samples
            return None
        return harness.wait_for(what, recorded, timeout=timeout + self.latency)

    def quiet(self):
        """Whether nothing louder than a whisper reached the sink since the mark."""
        samples = self.samples()
        return not samples or max(abs(v) for v in samples) < LOUD


def write_tone(path, frequency, seconds, amplitude=AMPLITUDE, envelope=None, rate=RATE):
    """A 16-bit mono tone; envelope(t) in 0..1 shapes its level over time."""
    count = int(rate * seconds)
    samples = array.array("h", (int(amplitude * (envelope(n / rate) if envelope else 1.0)
                                    * math.sin(2 * math.pi * frequency * n / rate))
                                for n in range(count)))
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(samples.tobytes())


def tone_power(samples, frequency):
    """Goertzel: power of one frequency in a block of samples."""
    coefficient = 2 * math.cos(2 * math.pi * frequency / RATE)
    s1 = s2 = 0.0
    for sample in samples:
        s1, s2 = sample + coefficient * s1 - s2, s1
    return s1 * s1 + s2 * s2 - coefficient * s1 * s2


def ruling_tone(block, tones):
    """The tone of `tones` (two or more) with ten times the power of each
    other one, or None."""
    powers = sorted(((tone_power(block, tone), tone) for tone in tones), reverse=True)
    return powers[0][1] if powers[0][0] > 10 * powers[1][0] else None


def tone_spans(samples, tones, amplitude=AMPLITUDE, block=RATE // 50):
    """{tone: (first, last)}: seconds into the samples of the first and last
    20 ms block in which each tone sounds at a tenth of `amplitude` or more."""
    window = [0.5 - 0.5 * math.cos(2 * math.pi * n / (block - 1)) for n in range(block)]
    threshold = (amplitude * sum(window) / 2 / 10) ** 2
    spans = {}
    for start in range(0, len(samples) - block + 1, block):
        windowed = [v * w for v, w in zip(samples[start:start + block], window)]
        for tone in tones:
            if tone_power(windowed, tone) > threshold:
                first, _ = spans.get(tone, (start / RATE, None))
                spans[tone] = (first, (start + block) / RATE)
    return spans


def tones_heard(samples, tones, block=RATE // 10):
    """The tones of `tones` that rule some loud 100 ms block of the samples."""
    heard = set()
    for start in range(0, len(samples) - block + 1, block):
        part = samples[start:start + block]
        if max(abs(v) for v in part) >= LOUD:
            heard.add(ruling_tone(part, tones))
    return heard - {None}


def rms_frames(samples, frame=RATE // 100):
    """RMS level of each 10 ms frame."""
    return [math.sqrt(sum(v * v for v in samples[start:start + frame]) / frame)
            for start in range(0, len(samples) - frame + 1, frame)]


def wait_played(monitor, bells, program, what, timeout=10):
    """Waits for a sound asked for since the monitor's mark to be recorded
    whole; fails naming the bell if the program rang it instead or as well.
    Gives the samples."""
    rung = bells.rung(program)
    try:
        samples = monitor.wait_sound(f"the sound {what} on the sink", timeout=timeout)
    except harness.TestFailure as failure:
        if bells.rung(program) > rung:
            raise harness.TestFailure(f"{what}: the program rang the bell instead of playing") from None
        raise failure
    check(bells.rung(program) == rung, f"{what}: the program rang the bell as well as playing")
    return samples


# --- The program ------------------------------------------------------------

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
    check(not program.has_state(program.menu_item("効果音(K)", "OFF(N)"), "checked"),
          "OFF is still checked")
    program.focus(window)
    harness.wait_for("the answer box to have the focus",
                     lambda: program.has_state(program.answer_box(), "focused"))


class Drill:
    """Answers question after question. A drill has ten; the next one starts
    in the other mode, so that its first question is never taken for the
    last one's (the two modes share no kana)."""

    MODES = ["ctrl+a", "ctrl+w"]  # あ行, わ行
    LENGTH = 10

    def __init__(self, program):
        self.program = program
        self.shown = None
        self.place = self.LENGTH
        self.drills = 0
        self.answers = 0

    def _next_drill(self):
        self.program.key(self.MODES[self.drills % len(self.MODES)])
        self.drills += 1
        self.program.wait_label("counter", "第 1 問")
        self.program.wait_label("tally", "正解数 0/0")
        self.place = 0

    def answer(self, right, not_before=0.0):
        """Answers the current question, pressing Enter no earlier than
        `not_before` (a time.monotonic() value); fails unless the answer is
        judged and counted. Gives what the question showed."""
        program = self.program
        if self.place == self.LENGTH:
            self._next_drill()
        self._alive()
        self.shown = kanabraille.wait_question(program.session, False, self.shown,
                                               f"{self.place + 1} of drill {self.drills}")
        place = int(re.match(r"第 (\d+) 問", program.label_text("counter")).group(1))
        check(place == self.place + 1, f"question {place} shown where {self.place + 1} was due")
        program.type_answer(self.shown if right else self.shown + "x")
        time.sleep(max(0.0, not_before - time.monotonic()))
        program.key("Return")
        harness.wait_for("the answer to be judged",
                         lambda: self._alive() or program.label_text("tally").endswith(f"/{place}"))
        self.place = place
        self.answers += 1
        return self.shown

    def _alive(self):
        check(self.program.alive(), f"the program ended with status {self.program.process.poll()}")

    def goes_on(self):
        """The program is alive and shows its next question (a new drill if
        this one is over)."""
        self._alive()
        if self.place == self.LENGTH:
            self._next_drill()
        kanabraille.wait_question(self.program.session, False, self.shown, "after the last answer")


def start_drill(session, copy):
    """The program with its main window focused and the sound switched ON."""
    program, window = session.start_main(copy)
    switch_sound_on(program, window)
    return program, Drill(program)


def stream_counts(server, pid):
    """(playing, in all): the program's streams on the sound server."""
    listing = server.pactl("list", "sink-inputs").stdout
    ours = [entry for entry in listing.split("Sink Input #")[1:]
            if f'application.process.id = "{pid}"' in entry]
    return sum("Corked: no" in entry for entry in ours), len(ours)


def our_streams(server, pid):
    return stream_counts(server, pid)[1]


def libraries_mapped(pid, names):
    """Which of the libraries (file name stems such as `libpulse.so`) the
    process has mapped."""
    with open(f"/proc/{pid}/maps") as maps:
        mapped = {os.path.basename(line.split()[-1]) for line in maps if "/" in line}
    return {name for name in names if any(file.startswith(name) for file in mapped)}
