#!/usr/bin/env python3
"""Times and weighs the converter on large ChemSep column files.

    bench/sep_limits.py CONVERTER COLUMN.sep [--sizes MB ...] [--runs N] [--data-dir DIR]

COLUMN.sep is a ChemSep column file that converts (the generator's
xylene-splitter.sep). From it, in a temporary folder, this makes for each size
(default 100 and 500 MB, under the 512 MB limit):

  log-N       the column followed by N MB of solver log ([ChemSep Output]), a
              section the reader passes over;
  profiles-N  the column with N MB of heading lines inside [Profiles], a
              section the reader reads line by line;
  utf16-N     log-N saved as UTF-16 (twice the bytes), which is read as the
              same text in UTF-8 (only for sizes up to 250 MB, the limit
              counting its bytes);

converts each with --all into a scratch folder, and prints the median wall and
CPU time (user + system) of the whole process, its peak resident size against
the file's size, and how it ended (exit status, first line of its output).
Figures only: nothing here passes or fails.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

MB = 1024 * 1024


def padded(column: bytes, size: int, where: str) -> bytes:
    if where == "log":
        line = b"  Iteration   12  Newton step   1.000E+00  Error   3.141592E-07  Damping 1\r\n"
        body = line * (size // len(line) + 1)
        return column + b"\r\n[ChemSep Output]\r\n" + body + b"[End ChemSep Output]\r\n"
    line = b" Stage  Temperature      Pressure     Vapour Flow     Liquid Flow   Duties\r\n"
    body = line * (size // len(line) + 1)
    at = column.index(b"[Profiles]\r\n") + len(b"[Profiles]\r\n")
    return column[:at] + body + column[at:]


def measure(cmd, runs, folder, out):
    """Median wall and CPU seconds, the largest peak in kB, the last exit status and first
    line said, through /usr/bin/time (each run's own peak)."""
    walls, cpus, peaks = [], [], []
    status, said = 0, ""
    report = os.path.join(folder, "time.txt")
    for _ in range(runs):
        shutil.rmtree(out, ignore_errors=True)
        p = subprocess.run(["/usr/bin/time", "-o", report, "-f", "%e %U %S %M"] + cmd,
                           capture_output=True, text=True, errors="replace")
        with open(report) as f:
            wall, user, system, peak = f.read().split()[-4:]
        walls.append(float(wall))
        cpus.append(float(user) + float(system))
        peaks.append(int(peak))
        status = p.returncode
        lines = [l for l in (p.stdout + p.stderr).strip().splitlines()
                 if not l.startswith("warning:")]
        said = lines[0] if lines else ""
    return statistics.median(walls), statistics.median(cpus), max(peaks), status, said


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("converter")
    ap.add_argument("column")
    ap.add_argument("--sizes", type=int, nargs="+", default=[100, 500])
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--data-dir", default=None)
    a = ap.parse_args()
    with open(a.column, "rb") as f:
        column = f.read()
    extra = ["--data-dir", a.data_dir] if a.data_dir else []
    print(f"{'case':<14} {'size':>9} {'wall s':>7} {'CPU s':>7} {'peak MB':>8} {'peak/size':>9}"
          "  exit  first line")
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "out")
        for size in a.sizes:
            cases = [(f"log-{size}", padded(column, size * MB, "log")),
                     (f"profiles-{size}", padded(column, size * MB, "profiles"))]
            if size <= 250:
                text = padded(column, size * MB, "log").decode("latin-1")
                cases.append((f"utf16-{size}", text.encode("utf-16")))
            for name, data in cases:
                path = os.path.join(tmp, name + ".sep")
                with open(path, "wb") as f:
                    f.write(data)
                del data
                # One process at a time, so that each peak is its own.
                wall, cpu, peak, status, said = measure(
                    [a.converter, path, "--all", "--output-dir", out] + extra, a.runs, tmp, out)
                size_mb = os.path.getsize(path) / MB
                print(f"{name:<14} {size_mb:>7.1f}MB {wall:>7.2f} {cpu:>7.2f} "
                      f"{peak / 1024:>8.1f} {peak / 1024 / size_mb:>9.2f}  {status:>4}  "
                      f"{said[:60]}")
                sys.stdout.flush()
                os.remove(path)


if __name__ == "__main__":
    main()
