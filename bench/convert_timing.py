#!/usr/bin/env python3
"""Whole-process timing of the converter: median wall time and peak resident
memory of `tessaline-convert DOCUMENT --block BLOCK -o OUT` for one or more
converter builds, run in turn (interleaved, so that a busy machine slows all of
them alike).

    bench/convert_timing.py [--runs N] [--block NAME] [--python] DOCUMENT CONVERTER...

Make the document with tools' make-large-document. Prints one line per
converter: median and fastest wall time, median CPU time (user + system, which
a machine busy with other work disturbs less), all in ms, the peak RSS in MB
and the page faults (each first touch of a page costs the kernel time); then
whether the converters wrote the same file. With --python, the plain Python
reader-writer bench/python_convert.py runs in turn with them, and a last line
gives how many times faster than it each converter is in CPU time.

The peak RSS and the page faults come from a separate run under GNU time
(Debian package "time"):
the resource usage of a child started from here counts the memory of this
Python process, which the child had until it ran the converter.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


PYTHON_CONVERT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "python_convert.py")


def command(converter, document, block, out):
    """The command line of one run: a converter's, or the Python reader-writer's."""
    program = [sys.executable, PYTHON_CONVERT] if converter == "python" else [converter]
    return program + [document, "--block", block, "-o", out]


def run_once(converter, document, block, out):
    start = time.perf_counter()
    proc = subprocess.Popen(command(converter, document, block, out),
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    err = proc.stderr.read().decode(errors="replace")
    proc.stderr.close()
    if proc.returncode != 0:
        sys.exit(f"{converter} failed ({proc.returncode}): {err.strip()}")
    cpu = usage.ru_utime + usage.ru_stime
    return elapsed * 1000.0, cpu * 1000.0


def peak_rss(converter, document, block, out):
    """Peak resident memory in MB and the page faults (minor and major), or
    None without GNU time."""
    if not os.path.exists("/usr/bin/time"):
        return None
    with tempfile.NamedTemporaryFile("r") as report:
        subprocess.run(["/usr/bin/time", "-f", "%M %R %F", "-o", report.name]
                       + command(converter, document, block, out),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        kib, minor, major = report.read().split()[-3:]
        return int(kib) / 1024.0, int(minor) + int(major)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=40)
    parser.add_argument("--block", default="BIGCOL")
    parser.add_argument("--python", action="store_true",
                        help="also run the plain Python reader-writer, and compare")
    parser.add_argument("document")
    parser.add_argument("converters", nargs="+")
    args = parser.parse_args()
    if args.python:
        args.converters.append("python")

    with tempfile.TemporaryDirectory() as tmp:
        outputs = [os.path.join(tmp, f"out{i}.COL") for i in range(len(args.converters))]
        times = [[] for _ in args.converters]
        cpus = [[] for _ in args.converters]
        peaks = [peak_rss(conv, args.document, args.block, outputs[i])
                 for i, conv in enumerate(args.converters)]
        for i, conv in enumerate(args.converters):  # warm-up: caches, page cache
            run_once(conv, args.document, args.block, outputs[i])
        for _ in range(args.runs):
            for i, conv in enumerate(args.converters):
                ms, cpu = run_once(conv, args.document, args.block, outputs[i])
                times[i].append(ms)
                cpus[i].append(cpu)
        contents = []
        for conv, out in zip(args.converters, outputs):
            if conv == "python":  # text of the same kind, not the same file
                continue
            with open(out, "rb") as f:
                contents.append(f.read())

    for i, conv in enumerate(args.converters):
        peak = "n/a" if peaks[i] is None else \
            f"{peaks[i][0]:.1f} MB, {peaks[i][1]} page faults"
        print(f"{conv}: median {statistics.median(times[i]):.1f} ms, "
              f"fastest {min(times[i]):.1f} ms, CPU (user+sys) median "
              f"{statistics.median(cpus[i]):.1f} ms, peak RSS {peak} "
              f"({args.runs} runs)")
    if args.python:
        python_cpu = statistics.median(cpus[-1])
        for i, conv in enumerate(args.converters[:-1]):
            print(f"{conv}: {python_cpu / statistics.median(cpus[i]):.1f} times faster "
                  "than the Python reader-writer (median CPU time)")
    if len(set(contents)) > 1:
        print("OUTPUTS DIFFER")
        return 1
    if len(contents) > 1:
        print("outputs identical")
    return 0


if __name__ == "__main__":
    sys.exit(main())
