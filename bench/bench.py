#!/usr/bin/python3
"""Start-up time, peak memory and answer latency of Ruvola beside a bare Qt window.

Everything is seen from outside, the way a user sees it: a window counts as
painted when its pixels on a private Xvfb turn the program's background
colour, and an answer counts as handled when the question counter's pixels
change. Run through bench/run.sh, which builds both programs first.
"""

import argparse
import math
import os
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import wave

from PIL import Image
from Xlib import X, display

BACKGROUND = (153, 204, 255)
CLIENT = (114, 276, 297, 198)  # screen place of the area below the menu bar
# Points of the client area that only the background covers, in both windows.
BACKGROUND_POINTS = ((5, 60), (150, 60), (290, 190))
COUNTER = (48, 8, 65, 17)  # "第 N 問", relative to the client area
QUESTIONS_PER_DRILL = 10
SETTLE_S = 0.5
POLL_S = 0.0002
TIMEOUT_S = 10.0


class Bench:
    def __init__(self, args):
        self.args = args
        self.scratch = tempfile.mkdtemp(prefix="ruvola-bench-")
        self.children = []
        self.xvfb = None
        self.display_name = None
        self.x = None

    # ---- processes -------------------------------------------------------

    def spawn(self, argv, env, **kwargs):
        process = subprocess.Popen(argv, env=env, **kwargs)
        self.children.append(process)
        return process

    def stop(self, process):
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(timeout=3)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        if process in self.children:
            self.children.remove(process)

    def cleanup(self):
        for process in reversed(list(self.children)):
            self.stop(process)
        if self.x is not None:
            self.x.close()
            self.x = None
        if self.xvfb is not None:
            self.stop(self.xvfb)
            self.xvfb = None
        shutil.rmtree(self.scratch, ignore_errors=True)

    def start_xvfb(self):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-noreset", "-br", "-nolisten", "tcp",
             "-screen", "0", "1280x1024x24"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    raise RuntimeError("Xvfb did not start")
                number += chunk
        self.display_name = ":" + number.decode().strip()
        self.x = display.Display(self.display_name)
        self.root = self.x.screen().root
        self.wm_pid = self.x.intern_atom("_NET_WM_PID")

    def private_folder(self, name):
        return tempfile.mkdtemp(prefix=name + "-", dir=self.scratch)

    def environment(self, runtime_dir, home=None):
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("QT_", "DBUS_", "PULSE_", "XDG_RUNTIME"))}
        env.update(DISPLAY=self.display_name, XDG_RUNTIME_DIR=runtime_dir,
                   QT_QPA_PLATFORM="xcb", LANG=env.get("LANG", "C.UTF-8"))
        if home is not None:
            env["HOME"] = home
        return env

    # ---- the screen ------------------------------------------------------

    def grab(self, x, y, width, height):
        return self.root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF).data

    def pixel(self, x, y):
        return Image.frombytes("RGB", (1, 1), self.grab(x, y, 1, 1), "raw", "BGRX").getpixel((0, 0))

    def client_painted(self):
        return all(self.pixel(CLIENT[0] + dx, CLIENT[1] + dy) == BACKGROUND
                   for dx, dy in BACKGROUND_POINTS)

    def counter(self):
        x, y, width, height = COUNTER
        return self.grab(CLIENT[0] + x, CLIENT[1] + y, width, height)

    def wait_for(self, condition, process, what):
        deadline = time.perf_counter() + TIMEOUT_S
        while not condition():
            if process.poll() is not None:
                raise RuntimeError(f"{what}: the program ended ({process.returncode})")
            if time.perf_counter() > deadline:
                raise RuntimeError(f"{what}: nothing after {TIMEOUT_S:.0f} s")
            time.sleep(POLL_S)
        return time.perf_counter()

    def wait_for_change(self, before, process, what):
        return self.wait_for(lambda: self.counter() != before, process, what)

    def window_of(self, pid):
        for window in self.root.query_tree().children:
            if window.get_attributes().map_state != X.IsViewable:
                continue
            prop = window.get_full_property(self.wm_pid, X.AnyPropertyType)
            if prop is not None and prop.value and prop.value[0] == pid:
                return window.id
        raise RuntimeError(f"no mapped window of process {pid}")

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.environment(self.scratch), check=True)

    # ---- 1 and 2: start-up and peak memory --------------------------------

    def start_once(self, argv):
        runtime_dir = self.private_folder("start")
        os.chmod(runtime_dir, 0o700)
        env = self.environment(runtime_dir)
        if self.client_painted():
            raise RuntimeError("the screen already shows the background before start")
        start = time.perf_counter()
        process = self.spawn(argv, env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        painted = self.wait_for(self.client_painted, process, " ".join(argv))
        time.sleep(SETTLE_S)
        hwm = read_hwm(process.pid)
        self.stop(process)
        # The next run must start from a screen without the window.
        self.wait_for(lambda: not self.client_painted(), self.xvfb, "window gone")
        shutil.rmtree(runtime_dir, ignore_errors=True)
        return (painted - start) * 1000.0, hwm

    def start_up(self, programs, runs):
        figures = {name: ([], []) for name in programs}
        for argv in programs.values():
            self.start_once(argv)  # warm the page cache; not counted
        for _ in range(runs):
            # Interleaved, so a slow patch of the machine hits all alike.
            for name, argv in programs.items():
                ms, hwm = self.start_once(argv)
                figures[name][0].append(ms)
                figures[name][1].append(hwm)
        return figures

    # ---- 3: one answer, key to repaint ------------------------------------

    def start_sound_server(self, runtime_dir, home):
        env = self.environment(runtime_dir, home)
        server = self.spawn(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
             "--load=module-null-sink sink_name=bench", "--load=module-native-protocol-unix"],
            env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.perf_counter() + TIMEOUT_S
        while subprocess.run(["pactl", "info"], env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL).returncode != 0:
            if server.poll() is not None or time.perf_counter() > deadline:
                raise RuntimeError("pulseaudio did not start")
            time.sleep(0.05)
        return server

    def press_return(self, process, what):
        before = self.counter()
        start = time.perf_counter()
        key = subprocess.Popen(["xdotool", "key", "Return"], env=self.environment(self.scratch))
        changed = self.wait_for_change(before, process, what)
        key.wait()
        return (changed - start) * 1000.0

    def answers(self, sound_on, samples, gap_s):
        runtime_dir = self.private_folder("answer")
        home = self.private_folder("home")
        os.chmod(runtime_dir, 0o700)
        folder = self.private_folder("program")
        program = os.path.join(folder, "Ruvola")
        shutil.copy2(self.args.ruvola, program)
        # The sound module is looked for beside the program first.
        shutil.copy2(os.path.join(os.path.dirname(self.args.ruvola), "ruvola-sound.so"), folder)
        write_tone(os.path.join(folder, "seikai.wav"), 880.0)
        write_tone(os.path.join(folder, "huseikai.wav"), 220.0)

        server = self.start_sound_server(runtime_dir, home)
        env = self.environment(runtime_dir, home)
        process = self.spawn([program], env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        what = "Ruvola sound " + ("ON" if sound_on else "OFF")
        self.wait_for(self.client_painted, process, what)
        self.xdotool("windowfocus", "--sync", str(self.window_of(process.pid)))

        def new_drill():
            before = self.counter()
            self.xdotool("key", "--clearmodifiers", "ctrl+a")
            self.wait_for_change(before, process, what + ": Ctrl+A")
            time.sleep(gap_s)

        new_drill()
        if sound_on:
            for key in ("alt+g", "Right", "y"):
                self.xdotool("key", "--clearmodifiers", key)
                time.sleep(0.2)

        times = []
        streams_seen = False
        question = 1
        while len(times) < samples:
            if question == QUESTIONS_PER_DRILL:
                # The last answer of a drill leaves the counter as it is.
                self.xdotool("key", "Return")
                time.sleep(gap_s)
                new_drill()
                question = 1
                continue
            times.append(self.press_return(process, what))
            question += 1
            if len(times) == 1:
                streams_seen = has_stream(env, process.pid)
            time.sleep(gap_s)

        self.stop(process)
        self.stop(server)
        shutil.rmtree(runtime_dir, ignore_errors=True)
        return times, streams_seen

    def floor(self, samples, gap_s):
        runtime_dir = self.private_folder("floor")
        os.chmod(runtime_dir, 0o700)
        process = self.spawn([self.args.bare], self.environment(runtime_dir),
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.wait_for(self.client_painted, process, "bare window")
        self.xdotool("windowfocus", "--sync", str(self.window_of(process.pid)))
        time.sleep(gap_s)
        times = []
        for _ in range(samples):
            times.append(self.press_return(process, "bare window"))
            time.sleep(gap_s)
        self.stop(process)
        return times


def read_hwm(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024.0
    raise RuntimeError("no VmHWM")


def has_stream(env, pid):
    # A stream may take a moment to appear after the key.
    deadline = time.perf_counter() + 1.0
    while time.perf_counter() < deadline:
        listing = subprocess.run(["pactl", "list", "sink-inputs"], env=env,
                                 capture_output=True, text=True).stdout
        if f'application.process.id = "{pid}"' in listing:
            return True
        time.sleep(0.02)
    return False


def write_tone(path, frequency, seconds=0.12, rate=22050):
    frames = b"".join(
        struct.pack("<h", int(8000 * math.sin(2 * math.pi * frequency * n / rate)))
        for n in range(int(seconds * rate)))
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(frames)


def summary(values):
    return (f"median {statistics.median(values):8.1f}   min {min(values):8.1f}"
            f"   max {max(values):8.1f}   n={len(values)}")


def verdict(ok):
    return "met" if ok else "NOT met"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ruvola", required=True)
    parser.add_argument("--bare", required=True)
    parser.add_argument("--runs", type=int, default=15, help="start-ups of each program")
    parser.add_argument("--answers", type=int, default=27, help="answers timed per series")
    parser.add_argument("--gap", type=float, default=0.15, help="seconds between keys")
    args = parser.parse_args()
    args.ruvola = os.path.abspath(args.ruvola)
    args.bare = os.path.abspath(args.bare)

    bench = Bench(args)
    # Ctrl+C or a kill still takes every child down with the benchmark.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        bench.start_xvfb()
        print(f"Xvfb on {bench.display_name}; Ruvola {args.ruvola}; bare {args.bare}", flush=True)
        print("All times are wall-clock from outside: they include fork/exec, xdotool's own start "
              "and the screenshot polling, and nothing is subtracted.", flush=True)

        print(f"\n1+2. Start-up: exec -> client area painted {BACKGROUND}; "
              f"VmHWM {SETTLE_S:.1f} s after the paint ({args.runs} runs each, "
              "interleaved, after one uncounted warm-up)", flush=True)
        programs = {
            "Ruvola": [args.ruvola],
            "bare": [args.bare],
            "bare, Japanese text": [args.bare, "--japanese"],
        }
        start = bench.start_up(programs, args.runs)
        for name, (times, hwms) in start.items():
            print(f"  {name:27s} start ms  {summary(times)}")
            print(f"  {'':27s} VmHWM MiB {summary(hwms)}")

        print(f"\n3. One answer: xdotool key Return -> question counter repainted "
              f"({args.answers} answers per series, {args.gap:.2f} s apart)", flush=True)
        on, stream_on = bench.answers(True, args.answers, args.gap)
        print(f"  sound ON   ms {summary(on)}   first {on[0]:.1f}   (stream seen in pulseaudio: "
              f"{'yes' if stream_on else 'NO'})", flush=True)
        off, stream_off = bench.answers(False, args.answers, args.gap)
        print(f"  sound OFF  ms {summary(off)}   first {off[0]:.1f}   (stream seen in pulseaudio: "
              f"{'yes' if stream_off else 'no'})", flush=True)
        floor = bench.floor(args.answers, args.gap)
        print(f"  floor      ms {summary(floor)}   (bare window: Return -> label repainted, "
              "which is the latency of xdotool + polling)", flush=True)
        print("  'first' is the first answer of the process: with the sound ON it also opens "
              "the sound output.", flush=True)
    finally:
        bench.cleanup()

    time_of = {name: statistics.median(times) for name, (times, _) in start.items()}
    rss_of = {name: statistics.median(hwms) for name, (_, hwms) in start.items()}
    m_on, m_off, m_floor = (statistics.median(v) for v in (on, off, floor))

    print("\nMedians             Ruvola      bare     ratio   aim")
    for label, of in (("start-up ms", time_of), ("peak RSS MiB", rss_of)):
        ratio = of["Ruvola"] / of["bare"]
        print(f"{label:17s} {of['Ruvola']:8.1f}  {of['bare']:8.1f}  {ratio:8.2f}   "
              f"<= 1.3 {verdict(ratio <= 1.3)}")

    # Each step adds to the one before it one thing Ruvola cannot do without.
    steps = (("bare window", "bare"), ("+ Japanese text", "bare, Japanese text"),
             ("+ Ruvola's own work", "Ruvola"))
    print("\nWhere the start-up goes          ms    +ms      MiB   +MiB")
    previous = None
    for label, name in steps:
        line = f"{label:28s} {time_of[name]:7.1f} "
        if previous is None:
            line += f"{'':6s} {rss_of[name]:8.1f}"
        else:
            line += (f"{time_of[name] - time_of[previous]:+6.1f} {rss_of[name]:8.1f} "
                     f"{rss_of[name] - rss_of[previous]:+6.1f}")
        print(line)
        previous = name
    like = steps[1][1]
    print(f"Ruvola / ({like}): start-up {time_of['Ruvola'] / time_of[like]:.2f}, "
          f"peak RSS {rss_of['Ruvola'] / rss_of[like]:.2f}")

    print("\n                   sound ON sound OFF     floor")
    print(f"answer ms          {m_on:8.1f}  {m_off:8.1f}  {m_floor:8.1f}")
    print(f"above floor ms     {m_on - m_floor:8.1f}  {m_off - m_floor:8.1f}             "
          f"< 5 {verdict(max(m_on, m_off) - m_floor < 5)}")
    print(f"sound adds ms      {m_on - m_off:8.1f}                         "
          f"~0 (within 2 ms) {verdict(abs(m_on - m_off) < 2)}")
    print("answer time ~= measured - floor; the floor is xdotool's start and the polling.")


if __name__ == "__main__":
    main()
