#!/usr/bin/env python3
"""Writes one small summary document per error number that a document can
cause, each a copy of one good column with a single fault. Run it again after
changing the base column; the documents are committed."""
import copy
import json
import pathlib

HERE = pathlib.Path(__file__).parent
N, COMPS = 4, ["C3", "NC4"]


def stream(sid, t, p, vf, flow, liq, vap):
    props = [
        {"name": "TEMP", "phase": "TOTAL", "value": t, "desc": "TEMPERATURE", "units": "K"},
        {"name": "PRES", "phase": "TOTAL", "value": p, "units": "N/SQM"},
        {"name": "VFRAC", "phase": "TOTAL", "value": vf},
        {"name": "MOLEFLMX", "phase": "TOTAL", "value": flow, "units": "KMOL/SEC"},
    ]
    props += [{"name": "MOLEFLOW", "phase": "LIQUID", "component": c, "value": v} for c, v in zip(COMPS, liq)]
    props += [{"name": "MOLEFLOW", "phase": "VAPOR", "component": c, "value": v} for c, v in zip(COMPS, vap)]
    props += [
        {"name": "HMX", "phase": "LIQUID", "basis": "MOLE", "value": -1.2e8, "units": "J/KMOL"},
        {"name": "HMX", "phase": "VAPOR", "basis": "MOLE", "value": -1.0e8, "units": "J/KMOL"},
        {"name": "SMX", "phase": "LIQUID", "basis": "MOLE", "value": -3.1e5, "units": "J/KMOL-K"},
        {"name": "SMX", "phase": "VAPOR", "basis": "MOLE", "value": -2.6e5, "units": "J/KMOL-K"},
    ]
    return {"id": sid, "type": "MATERIAL", "properties": props}


def profile(desc, units, values):
    return {"desc": desc, "units": units, "values": values}


def base():
    x = [[0.6 - 0.1 * k, 0.4 + 0.1 * k] for k in range(N)]
    y = [[0.8 - 0.1 * k, 0.2 + 0.1 * k] for k in range(N)]
    column = {
        "stages": N,
        "components": COMPS,
        "property_catalogue": [{"code": 1, "name": "B_TEMP"}, {"code": 2, "name": "B_PRES"}],
        "profiles": {
            "B_TEMP": profile("TEMPERATURE", "K", [320.0, 330.0, 340.0, 350.0]),
            "B_PRES": profile("PRESSURE", "N/SQM", [1.0e6, 1.01e6, 1.02e6, 1.03e6]),
            "LIQ_FLOW": profile("MOLE-FLOW", "KMOL/SEC", [0.05, 0.06, 0.15, 0.04]),
            "VAP_FLOW": profile("MOLE-FLOW", "KMOL/SEC", [0.0, 0.09, 0.1, 0.11]),
            "LIQ_ENTH": profile("MOLE-ENTHALP", "J/KMOL", [-1.3e8, -1.31e8, -1.32e8, -1.33e8]),
            "VAP_ENTH": profile("MOLE-ENTHALP", "J/KMOL", [-1.1e8, -1.11e8, -1.12e8, -1.13e8]),
            "DUTY": profile("HEAT-DUTY", "WATT", [-2.0e6, 0.0, 0.0, 2.1e6]),
            "FEED_FLOW": profile("MOLE-FLOW", "KMOL/SEC", [0.0, 0.1, 0.0, 0.0]),
        },
        "compositions": {
            "X": {"desc": "MOLE-FRAC", "units": "", "values": x},
            "Y": {"desc": "MOLE-FRAC", "units": "", "values": y},
        },
        "tray_report": {
            "stages": list(range(1, N + 1)),
            "sets": [
                {"name": "SMX", "phase": "LIQUID", "basis": "MOLE", "desc": "ENTROPY", "units": "J/KMOL-K",
                 "values": [-3.0e5, -3.1e5, -3.2e5, -3.3e5]},
                {"name": "SMX", "phase": "VAPOR", "basis": "MOLE", "desc": "ENTROPY", "units": "J/KMOL-K",
                 "values": [-2.5e5, -2.6e5, -2.7e5, -2.8e5]},
            ],
        },
    }
    return {
        "summary_format": 1,
        "run_id": "ERRORS",
        "date": "16-DEC-2026 10:52:28",
        "streams": [
            stream("FEED", 330.0, 1.1e6, 0.25, 0.1, [0.03, 0.045], [0.015, 0.01]),
            stream("DIST", 320.0, 1.0e6, 0.0, 0.05, [0.04, 0.01], [0.0, 0.0]),
            stream("BOT", 350.0, 1.03e6, 0.0, 0.05, [0.005, 0.045], [0.0, 0.0]),
        ],
        "blocks": [
            {"id": "MIX", "type": "MIXER",
             "inlets": [{"stream": "DIST", "port": "F(IN", "stage": 0, "info": 0}],
             "outlets": [{"stream": "BOT", "port": "P(OU", "stage": 0, "info": 0}]},
            {"id": "COL", "type": "RADFRAC",
             "inlets": [{"stream": "FEED", "port": "F(IN", "stage": 2, "info": 1}],
             "outlets": [{"stream": "DIST", "port": "LD(O", "stage": 1, "info": 2},
                         {"stream": "BOT", "port": "B(OU", "stage": 4, "info": 3}],
             "pumparounds": 0,
             "column": column},
        ],
    }


def col(doc):
    return doc["blocks"][1]["column"]


def drop_profile(name):
    return lambda d: col(d)["profiles"].pop(name)


def drop_stream_entry(sid, name, phase):
    def f(d):
        s = next(s for s in d["streams"] if s["id"] == sid)
        s["properties"] = [p for p in s["properties"] if not (p["name"] == name and p["phase"] == phase)]
    return f


def grow(stages=None, comps=None):
    """Resizes the column (profiles, compositions, tray report) consistently."""
    def f(d):
        c = col(d)
        n = stages or c["stages"]
        names = c["components"] if comps is None else [f"K{i}" for i in range(comps)]
        c["stages"] = n
        c["components"] = names
        for p in c["profiles"].values():
            p["values"] = [p["values"][min(k, len(p["values"]) - 1)] for k in range(n)]
        for comp in c["compositions"].values():
            comp["values"] = [[1.0 / len(names)] * len(names) for _ in range(n)]
        c["tray_report"]["stages"] = list(range(1, n + 1))
        for s in c["tray_report"]["sets"]:
            s["values"] = [s["values"][0]] * n
        if comps is not None:
            for st in d["streams"]:
                head = [p for p in st["properties"] if p["name"] != "MOLEFLOW"]
                flows = [{"name": "MOLEFLOW", "phase": ph, "component": k, "value": 0.001}
                         for ph in ("LIQUID", "VAPOR") for k in names]
                st["properties"] = head[:4] + flows + head[4:]
    return f


def many_entries(count):
    def f(d):
        s = d["streams"][0]
        while len(s["properties"]) < count:
            s["properties"].append({"name": "OTHER", "phase": "TOTAL", "value": 0.0})
    return f


def set_value(path_fn):
    return path_fn


CASES = {
    "30121-no-feed-flow-profile": drop_profile("FEED_FLOW"),
    "30122-no-temperature-profile": drop_profile("B_TEMP"),
    "30123-no-pressure-profile": drop_profile("B_PRES"),
    "30124-no-liquid-enthalpy-profile": drop_profile("LIQ_ENTH"),
    "30125-no-duty-profile": drop_profile("DUTY"),
    "30126-no-mole-entropy-set": lambda d: [s.update(basis="MASS") for s in col(d)["tray_report"]["sets"]],
    "30130-no-liquid-flow-profile": drop_profile("LIQ_FLOW"),
    "30131-no-vapour-flow-profile": drop_profile("VAP_FLOW"),
    "30133-no-vapour-enthalpy-profile": drop_profile("VAP_ENTH"),
    "30134-no-vapour-entropy-set": lambda d: col(d)["tray_report"]["sets"].pop(1),
    "30135-no-liquid-composition": lambda d: col(d)["compositions"].pop("X"),
    "30136-no-vapour-composition": lambda d: col(d)["compositions"].pop("Y"),
    "30139-feed-without-temperature": drop_stream_entry("FEED", "TEMP", "TOTAL"),
    "30140-feed-without-pressure": drop_stream_entry("FEED", "PRES", "TOTAL"),
    "30141-product-without-flow": drop_stream_entry("BOT", "MOLEFLMX", "TOTAL"),
    "30142-feed-without-vapour-fraction": drop_stream_entry("FEED", "VFRAC", "TOTAL"),
    "30143-feed-without-vapour-enthalpy": drop_stream_entry("FEED", "HMX", "VAPOR"),
    "30144-product-without-liquid-entropy": drop_stream_entry("DIST", "SMX", "LIQUID"),
    "30145-feed-without-vapour-flows": drop_stream_entry("FEED", "MOLEFLOW", "VAPOR"),
    "30146-feed-with-1001-entries": many_entries(1001),
    "30147-101-components": grow(comps=101),
    "30148-301-stages": grow(stages=301),
    "30152-pumparounds": lambda d: d["blocks"][1].update(pumparounds=1),
    "30153-block-without-column": lambda d: d["blocks"][1].pop("column"),
}


def write(name, doc):
    small = len(json.dumps(doc)) < 20000
    text = json.dumps(doc, indent=1) if small else json.dumps(doc, separators=(",", ":"))
    (HERE / f"{name}.json").write_text(text + "\n")


if __name__ == "__main__":
    for name, fault in CASES.items():
        doc = copy.deepcopy(base())
        fault(doc)
        write(name, doc)
    # A document cut short: the open request refuses it.
    (HERE / "30111-truncated.json").write_text(json.dumps(base(), indent=1)[:700])
    # The good column the faults start from, and the edges that still convert.
    write("good", base())
    edge = copy.deepcopy(base())
    grow(stages=300, comps=100)(edge)
    many_entries(1000)(edge)
    write("good-limits", edge)
