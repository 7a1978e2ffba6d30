#!/usr/bin/env python3
"""Times and weighs the converter on flowsheets built to be hard to read.

    bench/dwsim_limits.py CONVERTER FLOWSHEET.dwxml [--runs N] [--data-dir DIR]

FLOWSHEET is a plain-XML DWSIM flowsheet with one column (the generator's
column-v4.dwxml). From it, in a temporary folder, this makes:

  units-N      N extra valves whose names all shorten to the same identifier,
               for N = 7,000 and 20,000, listed with --list;
  compounds-N  N extra compound records, listed with --list, for N = 9,990
               (just under the 10,000 a flowsheet may hold) and 100,000
               (refused);
  empty        an archive whose flowsheet carries 100 MB of 4-byte empty
               elements (far under the archive's expansion limit);
  empty-8      the same with 8-byte elements, just under 6 million of them;
  long         just under 6 million elements of 85 bytes: 500 MB of XML, near
               the archive's 512 MB limit, the most memory a flowsheet that
               passes both limits can ask for; all three listed with --list;

and prints for each the median wall and CPU time (user + system) of the whole
process, its peak resident size, and how it ended (exit status, first line of
its output or error). Figures only: nothing here passes or fails.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import zipfile


def valves(xml: str, n: int) -> str:
    objects, graphics = [], []
    for i in range(n):
        name = f"VALV-{i:08x}-1e2d-4c3b-8a49-{i:012x}"
        objects.append(
            "<SimulationObject><Type>DWSIM.UnitOperations.UnitOperations.Valve</Type>"
            f"<Name>{name}</Name><Calculated>False</Calculated></SimulationObject>")
        graphics.append(f"<GraphicObject><Name>{name}</Name>"
                        "<Tag>Pressure letdown valve</Tag></GraphicObject>")
    xml = xml.replace("</SimulationObjects>", "".join(objects) + "</SimulationObjects>", 1)
    return xml.replace("</GraphicObjects>", "".join(graphics) + "</GraphicObjects>", 1)


def compounds(xml: str, n: int) -> str:
    records = "".join(
        "<Compound><Type>DWSIM.Thermodynamics.BaseClasses.ConstantProperties</Type>"
        f"<Name>Compound {i}</Name><Molar_Weight>30</Molar_Weight></Compound>" for i in range(n))
    at = xml.index("<Compounds>", xml.index("</GraphicObjects>")) + len("<Compounds>")
    return xml[:at] + records + xml[at:]


def empty_elements(size: int, width: int) -> bytes:
    """`size` bytes of empty elements `width` bytes long, with random names:
    a 64 KiB block repeated, more than deflate's window, so that the archive
    stays far under the expansion ratio any check would refuse."""
    letters = bytes(range(ord("a"), ord("a") + 16)) * 16
    table = bytes(letters[b] for b in range(256))
    n = 65536 // width
    names = os.urandom(n * (width - 3)).translate(table)
    block = b"".join(b"<" + names[i * (width - 3):(i + 1) * (width - 3)] + b"/>"
                     for i in range(n))
    return block * (size // len(block))


def empty_archive(xml: str, folder: str, name: str, size: int, width: int) -> str:
    head, tail = xml.encode("utf-8").split(b"<GeneralInfo>", 1)
    path = os.path.join(folder, name + ".dwxmz")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=6) as z:
        z.writestr(name + ".xml", head + empty_elements(size, width) + b"<GeneralInfo>" + tail)
    return path


def measure(cmd, runs, folder):
    """Median wall and CPU seconds, the largest peak in kB, the last exit
    status and first line said, through /usr/bin/time (each run's own peak)."""
    walls, cpus, peaks = [], [], []
    status, said = 0, ""
    report = os.path.join(folder, "time.txt")
    for _ in range(runs):
        p = subprocess.run(["/usr/bin/time", "-o", report, "-f", "%e %U %S %M"] + cmd,
                           capture_output=True, text=True, errors="replace")
        with open(report) as f:
            wall, user, system, peak = f.read().split()[-4:]
        walls.append(float(wall))
        cpus.append(float(user) + float(system))
        peaks.append(int(peak))
        status = p.returncode
        lines = (p.stdout or p.stderr).strip().splitlines()
        said = lines[0] if lines else ""
    return statistics.median(walls), statistics.median(cpus), max(peaks), status, said


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("converter")
    ap.add_argument("flowsheet")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--data-dir", default=None)
    a = ap.parse_args()
    with open(a.flowsheet, encoding="utf-8-sig") as f:
        xml = f.read()
    extra = ["--data-dir", a.data_dir] if a.data_dir else []
    print(f"{'case':<16} {'size':>9} {'wall ms':>9} {'CPU ms':>9} {'peak MB':>8}  exit  first line")
    with tempfile.TemporaryDirectory() as tmp:
        cases = []
        for n in (7000, 20000):
            path = os.path.join(tmp, f"units-{n}.dwxml")
            with open(path, "w", encoding="utf-8") as f:
                f.write(valves(xml, n))
            cases.append((f"units-{n}", path))
        for n in (9990, 100000):
            path = os.path.join(tmp, f"compounds-{n}.dwxml")
            with open(path, "w", encoding="utf-8") as f:
                f.write(compounds(xml, n))
            cases.append((f"compounds-{n}", path))
        # 100 MB of 4-byte elements; then as many 8-byte ones as the tag
        # count allows (just under 6 million).
        cases.append(("empty", empty_archive(xml, tmp, "empty", 100 * 1024 * 1024, 4)))
        cases.append(("empty-8", empty_archive(xml, tmp, "empty-8", 5_900_000 * 8, 8)))
        cases.append(("long", empty_archive(xml, tmp, "long", 5_900_000 * 85, 85)))
        for name, path in cases:
            # One process at a time, so that each peak is its own.
            wall, cpu, peak, status, said = measure([a.converter, path, "--list"] + extra, a.runs,
                                                    tmp)
            size = os.path.getsize(path) / 1e6
            print(f"{name:<16} {size:>7.1f}MB {wall * 1e3:>9.1f} {cpu * 1e3:>9.1f} "
                  f"{peak / 1024:>8.1f}  {status:>4}  {said[:70]}")
            sys.stdout.flush()


if __name__ == "__main__":
    main()
