#!/usr/bin/env python3
"""Login cycles of the built program against the sample platform, measured from outside the program.

Usage: scripts/cycles.py [--build DIR] [--cycles N] [--rows N] [--no-faults] [--offscreen] [--csv FILE]

The program runs in its QA mode "cycles" (every page opened and loaded per cycle) under Xvfb, or offscreen,
against a sample platform program with N-row lists. Unless --no-faults: in every second cycle answers fail (a bad
gateway, a body cut short), and in every third the platform is killed at the fourth page and started again on
the same port at the seventh. Back at the login screen after each cycle, once the program has given back what the
session freed, it reads /proc/<pid>: open descriptors, RssAnon and VmRSS, and smaps_rollup's Pss and Anonymous.
It prints the first, every tenth and the last cycle. It fails on a QML warning or a sanitizer report on the
program's standard error, on the program's exit status, and on a rise over the cycles after the first few (which
open what the program keeps for good): descriptors above the most those cycles held, or climbing from cycle to
cycle, or anonymous memory at the end above what it was after those cycles.
"""
import argparse
import json
import os
import queue
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# What a QML warning or a sanitizer report looks like on standard error.
BAD_OUTPUT = re.compile(r"qrc:/|TypeError|ReferenceError|Cannot read property|Binding loop|Sanitizer|runtime error:")
SETTLE_SECONDS = 3.0  # the program gives memory back a second after the screen changes and at its first frame
CHILDREN = []  # every process started here, ended when the script ends however it ends


class Platform:
    def __init__(self, program, rows, work):
        self.program, self.rows, self.work, self.port, self.proc = program, rows, work, 0, None

    def start(self):
        deadline = time.monotonic() + 30
        while True:
            out = open(os.path.join(self.work, "platform.out"), "w+")
            self.proc = subprocess.Popen([self.program, "--port", str(self.port), "--rows", str(self.rows)],
                                         stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT)
            CHILDREN.append(self.proc)
            while self.proc.poll() is None and time.monotonic() < deadline:
                out.seek(0)
                found = re.search(r"^listening on http://127\.0\.0\.1:(\d+)$", out.read(), re.M)
                if found:
                    self.port = int(found.group(1))
                    return
                time.sleep(0.05)
            if time.monotonic() >= deadline:
                sys.exit("the sample platform did not start")
            time.sleep(0.2)  # the port is not free yet: try again

    def kill(self):
        self.proc.send_signal(signal.SIGKILL)
        self.proc.wait()

    def fault(self, fault):
        request = urllib.request.Request(f"http://127.0.0.1:{self.port}/__control/fault",
                                         data=json.dumps(fault).encode(), method="POST",
                                         headers={"Content-Type": "application/json"})
        urllib.request.urlopen(request, timeout=10).read()


def measure(pid):
    fields = {}
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            key, _, value = line.partition(":")
            if key in ("RssAnon", "VmRSS"):
                fields[key] = int(value.split()[0])
    with open(f"/proc/{pid}/smaps_rollup") as rollup:
        for line in rollup:
            key, _, value = line.partition(":")
            if key in ("Pss", "Anonymous"):
                fields[key] = int(value.split()[0])
    kinds = {}
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            target = os.readlink(f"/proc/{pid}/fd/{fd}")
        except OSError:
            continue
        kind = target.split(":")[0] if ":" in target and not target.startswith("/") else target
        kinds[kind] = kinds.get(kind, 0) + 1
    fields["fds"] = sum(kinds.values())
    fields["fd_kinds"] = kinds
    return fields


def slope(values):
    """Least-squares rise per cycle."""
    n = len(values)
    mean_x, mean_y = (n - 1) / 2, sum(values) / n
    var = sum((x - mean_x) ** 2 for x in range(n))
    return sum((x - mean_x) * (y - mean_y) for x, y in enumerate(values)) / var


def median(values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2


def rises(rows, warm):
    """What rose over the cycles after the first `warm` ones: one sentence a finding."""
    found = []
    first, later = rows[1:warm + 1], rows[warm + 1:]
    fds = [r["fds"] for r in later]
    held = max(r["fds"] for r in first)
    # Connections of the pool come and go with the moment: a few above the first cycles' most, not a climb.
    if max(fds) > held + 4:
        found.append(f"descriptors rose to {max(fds)} after the first {warm} cycles held at most {held}")
    if slope(fds) * (len(fds) - 1) >= 3:
        found.append(f"descriptors climb {slope(fds):.2f} a cycle over cycles {warm + 1}-{rows[-1]['cycle']}")
    third = max(2, len(later) // 3)
    start, end = median([r["Anonymous"] for r in later[:third]]), median([r["Anonymous"] for r in later[-third:]])
    if end > start + max(4096, start * 0.05):
        found.append(f"anonymous memory rose from {start:.0f} kB to {end:.0f} kB over the cycles after the first {warm}")
    return found


def print_row(row):
    kinds = " ".join(f"{k}={n}" for k, n in sorted(row["fd_kinds"].items()))
    print(f"{row['cycle']:>5} {row['fds']:>4} {row['RssAnon']:>8} {row['VmRSS']:>8} {row['Pss']:>8} "
          f"{row['Anonymous']:>9}  {kinds}", flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--cycles", type=int, default=100)
    parser.add_argument("--rows", type=int, default=10000)
    parser.add_argument("--no-faults", action="store_true")
    parser.add_argument("--offscreen", action="store_true")
    parser.add_argument("--csv")
    args = parser.parse_args()
    # The first cycles open what the program keeps for good; a rise is judged over at least six after them.
    warm = max(3, args.cycles // 10)
    if args.cycles < warm + 6:
        parser.error(f"--cycles must be at least {warm + 6} for a rise to be judged")
    faults = not args.no_faults

    work = tempfile.mkdtemp(prefix="vestria-cycles-")
    home = os.path.join(work, "home")
    os.makedirs(os.path.join(home, "run"), mode=0o700)
    platform = Platform(os.path.join(args.build, "bin", "vestria-sample-platform"), args.rows, work)
    platform.start()
    env = {k: v for k, v in os.environ.items() if k != "DBUS_SESSION_BUS_ADDRESS"}
    env.update(HOME=home, XDG_CONFIG_HOME=home + "/.config", XDG_DATA_HOME=home + "/.local/share",
               XDG_CACHE_HOME=home + "/.cache", XDG_RUNTIME_DIR=home + "/run",
               VESTRIA_ENT_BASE=f"http://127.0.0.1:{platform.port}", VESTRIA_QA_ENT="cycles",
               VESTRIA_QA_W="1440", VESTRIA_QA_H="900")
    env.setdefault("LSAN_OPTIONS", f"suppressions={ROOT}/scripts/sanitize.supp:print_suppressions=0")
    xvfb = None
    if args.offscreen:
        env["QT_QPA_PLATFORM"] = "offscreen"
    else:
        env.pop("QT_QPA_PLATFORM", None)
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1600x1000x24", "-nolisten",
                                 "tcp"], pass_fds=(write_fd,), stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        CHILDREN.append(xvfb)
        os.close(write_fd)
        env["DISPLAY"] = ":" + os.read(read_fd, 16).decode().strip()
        os.close(read_fd)

    err_path = os.path.join(work, "program.err")
    program = subprocess.Popen([os.path.join(args.build, "bin", "vestria-ent")], env=env, stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=open(err_path, "w"), text=True, bufsize=1)
    CHILDREN.append(program)
    lines = queue.Queue()
    threading.Thread(target=lambda: [lines.put(l.rstrip("\n")) for l in program.stdout] + [lines.put(None)],
                     daemon=True).start()

    def next_line():
        line = lines.get(timeout=600)
        if line is None:
            raise SystemExit(f"the program ended (status {program.wait()}); its errors:\n" + open(err_path).read())
        return line

    while not next_line().startswith("QA-ENT-READY"):
        pass
    time.sleep(SETTLE_SECONDS)
    print(f"{args.rows}-row lists, faults {'on' if faults else 'off'}; at the login screen before the first cycle and "
          f"after the first, every tenth and the last (kB):")
    print(f"{'cycle':>5} {'fds':>4} {'RssAnon':>8} {'VmRSS':>8} {'Pss':>8} {'Anonymous':>9}  descriptors by kind")
    rows = [dict(cycle=0, **measure(program.pid))]
    print_row(rows[0])
    started = time.monotonic()
    for cycle in range(1, args.cycles + 1):
        program.stdin.write("\n")
        program.stdin.flush()
        while True:
            line = next_line()
            if line.startswith("QA-CYCLE timeout"):
                raise SystemExit(line)
            if line == f"QA-CYCLE at-login {cycle}":
                break
            page = re.fullmatch(r"QA-CYCLE page (\d+)", line)
            if not faults or page is None:
                continue
            index = int(page.group(1))
            if cycle % 3 == 0 and index == 3:
                platform.kill()
            elif cycle % 3 == 0 and index == 6:
                platform.start()
            elif cycle % 2 == 1 and index % 3 == 0:
                platform.fault({"path": "*", "times": 2, "status": 502, "body": "<html>bad gateway</html>",
                                "content_type": "text/html"} if index % 2 == 0 else
                               {"path": "*", "times": 2, "drop_after": 4096})
        time.sleep(SETTLE_SECONDS)
        rows.append(dict(cycle=cycle, **measure(program.pid)))
        if cycle in (1, args.cycles) or cycle % 10 == 0:
            print_row(rows[-1])

    program.stdin.close()
    status = program.wait(timeout=120)
    platform.proc.terminate()
    platform.proc.wait()
    if xvfb is not None:
        xvfb.terminate()
        xvfb.wait()

    print(f"{args.cycles} login cycles in {time.monotonic() - started:.0f} s")
    if args.csv:
        with open(args.csv, "w") as out:
            out.write("cycle,fds,RssAnon,VmRSS,Pss,Anonymous\n")
            for row in rows:
                out.write(f"{row['cycle']},{row['fds']},{row['RssAnon']},{row['VmRSS']},{row['Pss']},"
                          f"{row['Anonymous']}\n")
    bad = [l for l in open(err_path) if BAD_OUTPUT.search(l)]
    if bad:
        print("on the program's standard error:\n" + "".join(bad[:40]))
    found = rises(rows, warm)
    for finding in found:
        print("rise: " + finding)
    print(f"program status {status}")
    shutil.rmtree(work, ignore_errors=True)
    return 1 if bad or found or status != 0 else 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    finally:
        for child in CHILDREN:
            if child.poll() is None:
                child.kill()
                child.wait()
