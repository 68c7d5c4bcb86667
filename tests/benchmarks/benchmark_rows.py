"""Runs benchmarks and reads their rows.

A benchmark prints one JSON object per table row on standard output:
  {"what": str, "ours": number, "reference": number or null, "unit": str, "ratio": number or null,
   "goal": str, "met": true, false or null}
and everything else on standard error.

  benchmark_rows.py --smoke -- COMMAND...         runs COMMAND --smoke; fails when it fails or prints
                                                   no row or a malformed one (the smoke tests)
  benchmark_rows.py --manifest FILE [NAME...]     runs the benchmarks of the manifest (all, or those
                                                   named) and prints one table (tools/bench)
"""

import json
import math
import os
import subprocess
import sys
import time

FIELDS = {
    "what": (str,),
    "ours": (int, float),
    "reference": (int, float, type(None)),
    "unit": (str,),
    "ratio": (int, float, type(None)),
    "goal": (str,),
    "met": (bool, type(None)),
}


def parse_rows(stdout):
    """The rows of a benchmark's standard output; raises ValueError on anything that is not a row."""
    rows = []
    for number, line in enumerate(stdout.splitlines(), 1):
        if not line.strip():
            continue
        try:
            row = json.loads(line)
        except json.JSONDecodeError as error:
            raise ValueError(f"line {number} is not JSON ({error}): {line!r}") from None
        if not isinstance(row, dict) or set(row) != set(FIELDS):
            raise ValueError(f"line {number} does not have the fields {sorted(FIELDS)}: {line!r}")
        for field, types in FIELDS.items():
            value = row[field]
            # JSON true/false are bools, which Python also counts as ints: keep them out of numbers.
            if not isinstance(value, types) or (bool not in types and isinstance(value, bool)):
                raise ValueError(f"line {number}: {field} has the wrong type: {line!r}")
            if isinstance(value, float) and not math.isfinite(value):
                raise ValueError(f"line {number}: {field} is not finite: {line!r}")
        rows.append(row)
    if not rows:
        raise ValueError("no row printed")
    return rows


def run(command, environment, timeout, stderr):
    completed = subprocess.run(command, stdout=subprocess.PIPE, stderr=stderr, text=True,
                               env={**os.environ, **environment}, timeout=timeout)
    if completed.returncode != 0:
        raise ValueError(f"exit status {completed.returncode}")
    return parse_rows(completed.stdout)


def smoke(command):
    try:
        rows = run(command + ["--smoke"], {}, None, None)
    except ValueError as error:
        print(f"benchmark {command[0]}: {error}", file=sys.stderr)
        return 1
    for row in rows:
        print(json.dumps(row))
    return 0


def number(value, unit):
    """Three significant digits, with k, M or G before the unit from a thousand on."""
    if value is None:
        return "-"
    shown, prefix = value, ""
    for name, scale in (("k ", 1e3), ("M ", 1e6), ("G ", 1e9)):
        if abs(value) >= scale:
            shown, prefix = value / scale, name
    return f"{shown:.3g} {prefix}{unit}".rstrip()


def table(manifest, names):
    with open(manifest, encoding="utf-8") as file:
        benchmarks = [json.loads(line) for line in file if line.strip()]
    known = {benchmark["name"] for benchmark in benchmarks}
    unknown = [name for name in names if name not in known]
    if unknown:
        print(f"unknown benchmarks: {' '.join(unknown)} (known: {' '.join(sorted(known))})", file=sys.stderr)
        return 2
    logs = os.path.join(os.path.dirname(os.path.abspath(manifest)), "benchmark-logs")
    os.makedirs(logs, exist_ok=True)
    lines = ["| what | ours | reference | ratio | goal | met |", "| --- | --- | --- | --- | --- | --- |"]
    failed = []
    for benchmark in benchmarks:
        if names and benchmark["name"] not in names:
            continue
        log = os.path.join(logs, benchmark["name"] + ".log")
        print(f"== {benchmark['name']} (standard error in {log})", file=sys.stderr, flush=True)
        environment = dict(variable.split("=", 1) for variable in benchmark["environment"])
        started = time.monotonic()
        try:
            with open(log, "w", encoding="utf-8") as stderr:
                rows = run(benchmark["command"], environment, 1800, stderr)
        except (ValueError, subprocess.TimeoutExpired) as error:
            print(f"   failed: {error}", file=sys.stderr)
            failed.append(benchmark["name"])
            continue
        print(f"   {time.monotonic() - started:.0f} s", file=sys.stderr)
        for row in rows:
            met = {True: "yes", False: "no", None: "-"}[row["met"]]
            ratio = "-" if row["ratio"] is None else f"{row['ratio']:.3g}x"
            lines.append(f"| {row['what']} | {number(row['ours'], row['unit'])} | "
                         f"{number(row['reference'], row['unit'])} | {ratio} | {row['goal']} | {met} |")
    print("\n".join(lines))
    if failed:
        print(f"failed: {' '.join(failed)}", file=sys.stderr)
        return 1
    return 0


def main(arguments):
    if len(arguments) >= 3 and arguments[0] == "--smoke" and arguments[1] == "--":
        return smoke(arguments[2:])
    if len(arguments) >= 2 and arguments[0] == "--manifest":
        return table(arguments[1], arguments[2:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
