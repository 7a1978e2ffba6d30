#!/usr/bin/env python3
"""Runs the converter over every DWSIM flowsheet in a folder and prints what it
converts: per flowsheet the native and ChemSep columns it holds and converted,
then the totals and every failure by reason.

    bench/dwsim_collection.py CONVERTER FOLDER [--data-dir DIR] [--verbose]

The columns a flowsheet holds are counted from the file itself, not from the
converter, so that a flowsheet the converter refuses whole still counts its
columns as lost: native columns are the unit operations of the classes
DistillationColumn, AbsorptionColumn, ReboiledAbsorber and RefluxedAbsorber;
ChemSep columns are the CAPE-OPEN units named ChemSep whose column text says
"Operation Column". Every column is then converted with `--all` into a
scratch folder, and each outcome is matched to its block through `--list`.
"""

import argparse
import base64
import collections
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zipfile

NATIVE = ("DistillationColumn", "AbsorptionColumn", "ReboiledAbsorber", "RefluxedAbsorber")
NATIVE_TYPES = {"DISTILLATION", "ABSORBER", "REB-ABSORBER", "REF-ABSORBER"}


def flowsheet_xml(path):
    if zipfile.is_zipfile(path):
        with zipfile.ZipFile(path) as z:
            for name in z.namelist():
                if name.lower().endswith(".xml"):
                    return z.read(name)
        return None
    with open(path, "rb") as f:
        return f.read()


def count_columns(path):
    """(native, chemsep) columns in the flowsheet, or None when unreadable."""
    try:
        data = flowsheet_xml(path)
        root = ET.fromstring(data)
    except Exception:  # noqa: BLE001 - any unreadable file counts as none
        return None
    native = chemsep = 0
    objects = root.find("SimulationObjects")
    for obj in objects if objects is not None else []:
        cls = (obj.findtext("Type") or "").strip().rsplit(".", 1)[-1]
        if cls in NATIVE:
            native += 1
        elif cls == "CapeOpenUO" and "ChemSep" in (
                obj.findtext("CAPEOPEN_Object_Info/Name") or ""):
            try:
                text = base64.b64decode(obj.findtext("PersistedData") or "")
            except Exception:  # noqa: BLE001
                continue
            if re.search(rb"\n\s*2\s+Operation Column", text[8:]):
                chemsep += 1
    return native, chemsep


def run(cmd):
    p = subprocess.run(cmd, capture_output=True, text=True, errors="replace", timeout=600)
    return p.returncode, p.stdout, p.stderr


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("converter")
    ap.add_argument("folder")
    ap.add_argument("--data-dir")
    ap.add_argument("--verbose", action="store_true", help="print every flowsheet")
    args = ap.parse_args()

    files = sorted(os.path.join(d, f) for d, _, fs in os.walk(args.folder) for f in fs
                   if f.lower().endswith((".dwxmz", ".dwxml")))
    extra = ["--data-dir", args.data_dir] if args.data_dir else []
    totals = collections.Counter()
    reasons = collections.Counter()
    where = collections.defaultdict(list)
    for path in files:
        counts = count_columns(path)
        if counts is None or counts == (0, 0):
            continue
        native, chemsep = counts
        totals["flowsheets"] += 1
        totals["native"] += native
        totals["chemsep"] += chemsep
        name = os.path.relpath(path, args.folder)
        rc, out, err = run([args.converter, path, "--list"] + extra)
        if rc != 0:
            reason = "flowsheet refused: " + " ".join(err.split("reason:", 1)[-1].split())
            reason = re.sub(r'"[^"]*"', '"X"', reason)
            reasons[reason] += native + chemsep
            where[reason].append(name)
            totals["refused"] += 1
            if args.verbose:
                print(f"{name}: refused ({native} native, {chemsep} ChemSep lost)")
            continue
        types = {}
        for line in out.splitlines():
            m = re.match(r"(\S+) \(([^)]*)\)", line)
            if m:
                types[m.group(1)] = m.group(2)
        done = collections.Counter()
        with tempfile.TemporaryDirectory() as tmp:
            rc, out, err = run([args.converter, path, "--all", "--output-dir", tmp] + extra)
        failed_reason = {}
        current = None
        for line in err.splitlines():
            m = re.match(r"(\S+): error (\d+): (.*)", line)
            if m:
                current = m.group(1)
                failed_reason[current] = "error " + m.group(2) + ": " + m.group(3)
            elif current and line.strip().startswith("reason:"):
                failed_reason[current] += " / " + line.strip()[7:].strip()
        for line in out.splitlines():
            m = re.match(r"(\S+): (.*)", line)
            if not m or m.group(2).startswith("skipped"):
                continue
            block, outcome = m.groups()
            kind = "native" if types.get(block) in NATIVE_TYPES else "chemsep"
            if outcome == "failed":
                reason = re.sub(r'"[^"]*"', '"X"', failed_reason.get(block, "unknown"))
                reason = re.sub(r"\d+(\.\d+)?", "N", reason)
                reasons[f"{kind}: {reason}"] += 1
                where[f"{kind}: {reason}"].append(f"{name} [{block}]")
            else:
                done[kind] += 1
        totals["native converted"] += done["native"]
        totals["chemsep converted"] += done["chemsep"]
        if args.verbose:
            print(f"{name}: native {done['native']}/{native}, ChemSep {done['chemsep']}/{chemsep}")
    print(f"flowsheets with columns: {totals['flowsheets']} (refused whole: {totals['refused']})")
    print(f"native columns converted: {totals['native converted']} of {totals['native']}")
    print(f"ChemSep columns converted: {totals['chemsep converted']} of {totals['chemsep']}")
    print("failures by reason (columns):")
    for reason, n in reasons.most_common():
        print(f"  {n:4d}  {reason}")
        for w in where[reason]:
            print(f"          {w}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
