#!/usr/bin/env python3
"""Sums the per-step log of tools/build-cost by kind of step and prints one table."""

import argparse
import os
import re
from collections import defaultdict

# A step's kind: the tool it ran, and for the compiler what it compiled (named by the object it made).
COMPILED = [
    ("precompiled headers", re.compile(r"cmake_pch.*\.gch$")),
    ("QML generated C++", re.compile(r"(\.rcc/qmlcache/|_qmltyperegistrations|_qmlcache_loader|"
                                     r"_qml_plugins|plugin_init|_qmlassets)")),
    ("protobuf generated C++", re.compile(r"\.pb\.cc\.o$|/protobuf_unity/")),
    ("moc output", re.compile(r"mocs_compilation|/moc_[^/]*\.cpp\.o$|_autogen/")),
    ("resources", re.compile(r"qrc_|\.rcc/")),
    ("test objects", re.compile(r"^tests/")),
    ("program and library objects", re.compile(r"")),
]
TOOLS = {
    "qmlcachegen": "qmlcachegen",
    "qmltyperegistrar": "qmltyperegistrar",
    "moc": "moc and automoc",
    "cmake_-E_cmake_autogen": "moc and automoc",
    "cmake_automoc_parser": "moc and automoc",
    "rcc": "rcc",
    "cmake_-E_cmake_autorcc": "rcc",
    "protoc": "protoc",
    "ar": "links",
    "ranlib": "links",
}
COMPILERS = {"g++", "gcc", "c++", "cc"}


def kind_of(tool, made):
    if tool in COMPILERS:
        if made.endswith(".o") or made.endswith(".gch"):
            return next(name for name, pattern in COMPILED if pattern.search(made))
        return "links"
    return TOOLS.get(tool, "other steps")


TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")


def seconds(ticks):
    return int(ticks) / TICKS_PER_SECOND


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("log")
    parser.add_argument("--configure", type=float, required=True)
    parser.add_argument("--total", type=float, required=True)
    parser.add_argument("--wall", type=int, required=True)
    parser.add_argument("--cores", type=int, required=True)
    args = parser.parse_args()
    time_by_kind = defaultdict(float)
    steps_by_kind = defaultdict(int)
    with open(args.log) as log:
        for line in log:
            times, made = line.rstrip("\n").split("\t", 1)
            user, system, tool = times.split(" ")
            kind = kind_of(tool, made)
            time_by_kind[kind] += seconds(user) + seconds(system)
            steps_by_kind[kind] += 1
    build = args.total - args.configure
    logged = sum(time_by_kind.values())
    print(f"cold build on {args.cores} cores: {args.total / 60:.1f} processor-minutes "
          f"(configure {args.configure / 60:.1f}, build {build / 60:.1f}), {args.wall / 60:.1f} minutes")
    print(f"{'kind of step':32} {'steps':>6} {'minutes':>8} {'share':>6}")
    for kind, time in sorted(time_by_kind.items(), key=lambda item: -item[1]):
        print(f"{kind:32} {steps_by_kind[kind]:6} {time / 60:8.1f} {100 * time / build:5.1f}%")
    print(f"{'not in a step (ninja, cmake)':32} {'':6} {(build - logged) / 60:8.1f} "
          f"{100 * (build - logged) / build:5.1f}%")


if __name__ == "__main__":
    main()
