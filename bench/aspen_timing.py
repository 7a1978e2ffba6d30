#!/usr/bin/env python3
"""Whole-process timing of the converter on an Aspen Plus backup file: median
wall and CPU time (user + system) of `tessaline-convert BACKUP --list` and of
`tessaline-convert BACKUP --block BLOCK -o OUT`, in ms.

    bench/aspen_timing.py [--runs N] [--block NAME] BACKUP CONVERTER

Make the file with `make-aspen-fixtures --large FILE` (a 100-stage column
among 2,400 other streams, about 2 MB). Prints figures, checks nothing.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


def run_once(args):
    start = time.perf_counter()
    proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter() - start
    err = proc.stderr.read().decode(errors="replace")
    proc.stderr.close()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{args[0]} failed: {err.strip()}")
    return elapsed * 1000.0, (usage.ru_utime + usage.ru_stime) * 1000.0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=30)
    parser.add_argument("--block", default="COL1")
    parser.add_argument("backup")
    parser.add_argument("converter")
    a = parser.parse_args()
    size = os.path.getsize(a.backup) / 1e6
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "out.COL")
        for name, args in (("--list", [a.converter, a.backup, "--list"]),
                           ("--block", [a.converter, a.backup, "--block", a.block, "-o", out])):
            runs = [run_once(args) for _ in range(a.runs)]
            wall = statistics.median(r[0] for r in runs)
            cpu = statistics.median(r[1] for r in runs)
            fastest = min(r[0] for r in runs)
            print(f"{name}: {size:.1f} MB backup, median {wall:.1f} ms, fastest {fastest:.1f} ms, "
                  f"CPU (user+sys) median {cpu:.1f} ms ({a.runs} runs)")


if __name__ == "__main__":
    main()
