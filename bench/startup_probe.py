#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Time from exec to an idle event loop, and idle memory, of GUI programs, measured from outside.

A program counts as idle once none of its threads has used any CPU for --quiet ms; its start-up
time is the moment its CPU time last grew, counted from just before exec. The programs are run
alternately (A B A B ...), each in a fresh private HOME and XDG_RUNTIME_DIR, and the medians are
reported. Needs Linux's /proc/<pid>/task/*/schedstat (nanoseconds on CPU).
"""
import argparse
import glob
import os
import shutil
import statistics
import subprocess
import tempfile
import time


def cpu_ns(pid):
    total = 0
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(path) as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass
    return total


def memory_kb(pid):
    """VmRSS, PSS and private dirty memory (what the program itself wrote: heap, stacks,
    relocated data). PSS, like private clean pages, also moves with whatever other processes
    on the machine happen to map the same libraries at that moment; private dirty does not."""
    rss = pss = dirty = 0
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                rss = int(line.split()[1])
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Pss:"):
                    pss = int(line.split()[1])
                elif line.startswith("Private_Dirty:"):
                    dirty = int(line.split()[1])
    except OSError:
        pass
    return rss, pss, dirty


def measure(program, quiet_ms, timeout_s, platform, settings=None, bus=False):
    sandbox = tempfile.mkdtemp(prefix="brimvale-startup.")
    try:
        for sub in ("home", "run"):
            os.mkdir(os.path.join(sandbox, sub), 0o700)
        if settings:
            config = os.path.join(sandbox, "home", ".config", "Larchmoor")
            os.makedirs(config)
            shutil.copy(settings, os.path.join(config, "Brimvale.reg"))
        env = dict(os.environ)
        for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "SESSION_MANAGER"):
            env.pop(name, None)
        env.update(HOME=os.path.join(sandbox, "home"), XDG_RUNTIME_DIR=os.path.join(sandbox, "run"),
                   QT_QPA_PLATFORM=platform)
        if not bus or "DBUS_SESSION_BUS_ADDRESS" not in env:
            env["DBUS_SESSION_BUS_ADDRESS"] = "disabled:"
        if platform == "offscreen":
            env.pop("DISPLAY", None)
            env.pop("WAYLAND_DISPLAY", None)
        start = time.monotonic_ns()
        proc = subprocess.Popen([program], env=env, cwd=sandbox,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        last_cpu, last_change = -1, start
        try:
            while True:
                now = time.monotonic_ns()
                if proc.poll() is not None:
                    raise RuntimeError(f"{program} ended with {proc.returncode} while starting")
                cpu = cpu_ns(proc.pid)
                if cpu != last_cpu:
                    last_cpu, last_change = cpu, now
                elif now - last_change >= quiet_ms * 1_000_000:
                    break
                if now - start > timeout_s * 1_000_000_000:
                    raise RuntimeError(f"{program} never went idle")
                time.sleep(0.0005)
            return ((last_change - start) / 1e6, last_cpu / 1e6) + memory_kb(proc.pid)
        finally:
            proc.terminate()
            try:
                proc.wait(5)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
    finally:
        shutil.rmtree(sandbox, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("programs", nargs="+")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--quiet", type=int, default=500, help="ms without CPU use that count as idle")
    parser.add_argument("--timeout", type=int, default=20, help="seconds a start may take")
    parser.add_argument("--platform", default="offscreen", help="QT_QPA_PLATFORM for the programs")
    parser.add_argument("--settings", help="options file put into each fresh home as brimvale's")
    parser.add_argument("--bus", action="store_true",
                        help="keep the caller's session bus (else the programs get none)")
    parser.add_argument("--settle", type=int, default=0,
                        help="ms to wait after a program ended before the next starts")
    parser.add_argument("--title", help="a line printed above the figures")
    args = parser.parse_args()

    args.programs = [os.path.abspath(p) for p in args.programs]
    results = {p: [] for p in args.programs}
    for _ in range(args.runs):
        for program in args.programs:
            results[program].append(measure(program, args.quiet, args.timeout, args.platform,
                                            args.settings, args.bus))
            time.sleep(args.settle / 1000)

    if args.title:
        print(args.title)
    print(f"platform {args.platform}, {args.runs} alternating runs each, medians "
          f"(min-max); idle = no CPU use for {args.quiet} ms")
    names = [os.path.basename(p) for p in args.programs]
    if len(set(names)) < len(names):  # the same program from several builds
        names = ["/".join(p.split("/")[-3:]) for p in args.programs]
    label = dict(zip(args.programs, names))
    width = max(16, *(len(n) for n in names))
    print(f"{'program':<{width}} {'to idle ms':>20} {'CPU ms':>8} {'RSS MiB':>18} {'PSS MiB':>8} {'dirty MiB':>9}")
    medians = {}
    for program, rows in results.items():
        idle = [r[0] for r in rows]
        cpu = [r[1] for r in rows]
        rss = [r[2] / 1024 for r in rows]
        pss = [r[3] / 1024 for r in rows]
        dirty = [r[4] / 1024 for r in rows]
        medians[program] = (statistics.median(idle), statistics.median(rss), statistics.median(pss),
                            statistics.median(dirty), statistics.median(cpu))
        print(f"{label[program]:<{width}} "
              f"{statistics.median(idle):8.1f} ({min(idle):5.1f}-{max(idle):5.1f}) "
              f"{statistics.median(cpu):8.1f} "
              f"{statistics.median(rss):6.1f} ({min(rss):4.1f}-{max(rss):4.1f}) "
              f"{statistics.median(pss):8.1f} {statistics.median(dirty):9.1f}")
    if len(args.programs) >= 2:
        base = medians[args.programs[-1]]
        for program in args.programs[:-1]:
            m = medians[program]
            print(f"{label[program]} / {label[args.programs[-1]]}: "
                  f"time to idle x{m[0] / base[0]:.2f} (CPU x{m[4] / base[4]:.2f}), RSS x{m[1] / base[1]:.2f}, "
                  f"PSS x{m[2] / base[2]:.2f}, private dirty x{m[3] / base[3]:.2f}")


if __name__ == "__main__":
    main()
