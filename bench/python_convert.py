#!/usr/bin/env python3
"""A plain Python reader-writer of summary documents, to measure the converter
against: the json module reads the whole document, and one column block is
written as .COL text of the same kind and size (the same sections, one line
per stage, per stage and component, per feed and product and component, the
numbers in %g forms). It checks nothing and converts no units: it is the
least a script does for the same output, not a second converter.

    bench/python_convert.py DOCUMENT --block NAME -o OUT
"""

import argparse
import json
import sys


def profile(column, name):
    p = column.get("profiles", {}).get(name)
    return p["values"] if p else [0.0] * column["stages"]


def property_value(stream, name, phase="TOTAL"):
    for p in stream["properties"]:
        if p["name"] == name and p.get("phase", "") == phase and not p.get("component"):
            return p["value"]
    return 0.0


def component_flows(stream, phase):
    return [p["value"] for p in stream["properties"]
            if p["name"] == "MOLEFLOW" and p.get("phase", "") == phase and p.get("component")]


def fractions(flows):
    total = sum(flows)
    return [f / total if total else 0.0 for f in flows]


def write_ports(out, kind, ports, streams, components):
    out.append(f"[### {kind} Information]")
    for i, port in enumerate(ports, 1):
        s = streams[port["stream"]]
        stage = port.get("stage", 0)
        out.append(f"CSM_{kind[:4]}Name       = {i:5d}, {s['id']}")
        out.append(f"CSM_{kind[:4]}TempPress  = {i:5d}, {stage:3d}, "
                   f"{property_value(s, 'TEMP'):13.8g}, {property_value(s, 'PRES'):13.8g}")
        out.append(f"CSM_{kind[:4]}LFlowVFlow = {i:5d}, {stage:3d}, "
                   f"{property_value(s, 'MOLEFLMX', 'LIQUID'):13.8g}, "
                   f"{property_value(s, 'MOLEFLMX', 'VAPOR'):13.8g}")
    out.append(f"[### {kind} Compositions (Molar Fraction)]")
    for i, port in enumerate(ports, 1):
        s = streams[port["stream"]]
        out.append("[###          Stage     Compn   Liquid        Vapour]")
        x = fractions(component_flows(s, "LIQUID")) or [0.0] * len(components)
        y = fractions(component_flows(s, "VAPOR")) or [0.0] * len(components)
        for k in range(len(components)):
            out.append(f"CSM_{kind[:4]}Compn = {i:3d}, {k + 1:2d}, "
                       f"{x[k] if k < len(x) else 0.0:13.8g}, {y[k] if k < len(y) else 0.0:13.8g}")


def convert(document, block_id, output):
    with open(document, encoding="utf-8") as f:
        doc = json.load(f)
    block = next(b for b in doc["blocks"] if b["id"] == block_id)
    column = block["column"]
    streams = {s["id"]: s for s in doc["streams"]}
    components = column.get("components", [])
    stages = column["stages"]
    out = [" 4.0 [COL Data File]", "", "[DATA]", "[### Project Description]",
           f"Proj_Descript=    1, Run ID : {doc['run_id']}",
           f"Proj_Descript=    2, Date : {doc['date']}",
           f"CSM_ColName = {block_id}", f"CSM_NumComponents = {len(components)}",
           f"CSM_NumStages = {stages}", "[### Component Names]"]
    out += [f"CSM_CompName = {k:2d}, {c}" for k, c in enumerate(components, 1)]
    out.append("[### Heat Flow / Duty Per Stage]")
    out += [f"CSM_HeatDuty = {n:3d}, {v:13.8g}"
            for n, v in enumerate(profile(column, "DUTY"), 1)]
    out.append("[### Stage by Stage Information]")
    for label, first, second in (("TempPress", "B_TEMP", "B_PRES"),
                                 ("LFlowVFlow", "LIQ_FLOW", "VAP_FLOW"),
                                 ("LVEnthalpy", "LIQ_ENTH", "VAP_ENTH")):
        a, b = profile(column, first), profile(column, second)
        out += [f"CSM_StgByStg{label} = {n:3d}, {n:3d}, {a[n - 1]:13.8g}, {b[n - 1]:13.8g}"
                for n in range(1, stages + 1)]
    out.append("[### Stage by Stage Composition (Molar Fraction)]")
    x = column.get("compositions", {}).get("X", {}).get("values", [])
    y = column.get("compositions", {}).get("Y", {}).get("values", [])
    for n in range(stages):
        for k in range(len(components)):
            out.append(f"CSM_StageComposition = {n + 1:3d}, {k + 1:3d}, "
                       f"{x[n][k]:13.8g}, {y[n][k]:13.8g}")
    write_ports(out, "Feed", block["inlets"], streams, components)
    write_ports(out, "Product", block["outlets"], streams, components)
    with open(output, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("document")
    parser.add_argument("--block", required=True)
    parser.add_argument("-o", "--output", required=True)
    args = parser.parse_args()
    convert(args.document, args.block, args.output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
