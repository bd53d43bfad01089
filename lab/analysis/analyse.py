#!/usr/bin/env python3
"""The laboratory's analysis: reads the samples that lab/benchmarks.sh had the
benchmarks write into DATA, refuses data that cannot be right, and only then
writes into OUT
  blocks/*.md    the figures of lab/README.md and README.md, a block each,
                 which fill_readme.py puts in place.
Every figure comes from summary.py; test_analysis.py checks it all with
known data.

  analyse.py DATA OUT"""

import collections
import math
import os
import sys

import summary
from tables import Table

RUNTIMES = ["gcc", "clang"]
HANDOUTS = {"main thread took both", "second thread took both",
            "section 0 on the main thread; section 1 on the second thread",
            "section 0 on the second thread; section 1 on the main thread"}


class Refused(Exception):
    """Data that cannot be right: nothing is written."""


def require(holds, finding):
    if not holds:
        raise Refused(finding)


def x(value):
    return f"{value:.2f}x"


def ms(ns):
    return f"{ns / 1e6:.1f} ms"


def between(low, high):
    """'low to high', or the one figure where both read the same."""
    return low if low == high else f"{low} to {high}"


def power_of_two(bound):
    exponent = round(math.log2(bound)) if bound > 0 else 0
    return f"2^{exponent}" if bound >= 1024 and 2 ** exponent == bound else str(bound)


def markdown_table(head, rows, left=1):
    lines = ["| " + " | ".join(head) + " |",
             "|" + "".join("---|" if i < left else "---:|" for i in range(len(head)))]
    lines += ["| " + " | ".join(str(cell) for cell in row) + " |" for row in rows]
    return "\n".join(lines)


def runtime_of(program):
    """"GCC 12 with libgomp: as shipped" -> "GCC 12 with libgomp"."""
    return program.split(":")[0]


def machine(data):
    """The run's record of where it ran: date, cpus, model, kernel, gcc, clang."""
    fields = {}
    with open(f"{data}/machine.txt", encoding="utf-8") as record:
        for line in record:
            key, _, value = line.strip().partition("=")
            fields[key] = value
    for key in ("date", "cpus", "model", "kernel", "gcc", "clang"):
        require(fields.get(key), f"{data}/machine.txt says nothing of its {key}")
    return fields


def provenance(where, runtimes=("gcc", "clang")):
    """Where a figure comes from, for the page that quotes it."""
    names = {"gcc": f"GCC {where['gcc']} with libgomp", "clang": f"Clang {where['clang']} with libomp"}
    return (f"the laboratory's run of {where['date']} on {where['cpus']} CPUs ({where['model']}, "
            f"Linux {where['kernel']}), {' and '.join(names[r] for r in runtimes)}")


def ceilings_of(table):
    rows = table.rows
    for row in rows:
        require(row["alone_s"] > 0 and row["pair_s"] > 0, f"{table.path}: a ceiling took no time")
    return [summary.ceiling(r["alone_s"], r["pair_s"]) for r in sorted(rows, key=lambda r: r["round"])]


# -- which thread takes which section --------------------------------------------

def handouts(data):
    said = {}
    rows = []
    for runtime in RUNTIMES:
        table = Table(f"{data}/handouts-{runtime}.csv",
                      needs=["run", "handout", "fork_to_join_us", "one_processor"])
        require(table.rows, f"{table.path}: no run")
        for row in table.rows:
            require(row["handout"] in HANDOUTS,
                    f"{table.path}: run {row['run']} handed out '{row['handout']}'")
            require(row["fork_to_join_us"] > 0, f"{table.path}: run {row['run']} took no time")
        tally = collections.Counter(r["handout"] for r in table.rows)
        shared = sum(1 for r in table.rows if r["one_processor"] == 1)
        times = [r["fork_to_join_us"] for r in table.rows]
        said[runtime] = {"tally": tally, "runs": len(table.rows), "shared": shared}
        rows.append([table.program,
                     "; ".join(f"{h}: {tally[h]}" for h in sorted(HANDOUTS) if tally[h]),
                     f"{shared} of {len(table.rows)}",
                     f"{summary.median(times):.0f} µs ({summary.percentile(times, 0.1):.0f} to "
                     f"{summary.percentile(times, 0.9):.0f})"])
    table = markdown_table(["runtime", "hand-outs", "both threads began on one processor",
                            "fork to join (median, 10th to 90th percentile)"], rows, left=2)
    return table, said


def drawn_run(data, runtime, bound):
    """What the run that a timeline draws did: who ran which section, where
    each thread began, when each began its body, and the join."""
    events = Table(f"{data}/timeline-{runtime}-{bound}/events.csv",
                   needs=["event", "thread", "first", "last", "us", "cpu"])
    thread_name = {0: "the main thread", 1: "the second thread"}
    sections, cpus, began = {}, {}, {}
    forked_on = None
    for e in events.rows:
        if e["event"] == "fork":
            forked_on = e["cpu"]
        elif e["event"] == "hand_out":
            for s in range(max(e["first"], 0), min(e["last"], 1) + 1):
                sections[s] = e["thread"]
        elif e["event"] == "enter":
            cpus[e["thread"]] = e["cpu"]
            began[e["thread"]] = e["us"]
    joins = [e["us"] for e in events.rows if e["event"] == "join"]
    require(joins and set(sections) == {0, 1} and set(began) == {0, 1},
            f"{events.path}: not one region of two threads and two sections")
    if sections[0] == sections[1]:
        who = f"{thread_name[sections[0]]} ran both sections"
    else:
        who = ", ".join(f"section {s} {thread_name[t]}" for s, t in sorted(sections.items()))
    return {"who": who, "cpus": cpus, "began": began, "join": joins[-1], "forked_on": forked_on}


def lesson(data, said, where):
    """The front door's sentences under its picture: the drawn run, then the
    many runs on each runtime."""
    run = drawn_run(data, "gcc", 12)
    gomp, omp = said["gcc"], said["clang"]
    split = sum(n for h, n in gomp["tally"].items() if h.startswith("section 0"))
    static = omp["tally"]["section 0 on the main thread; section 1 on the second thread"]
    if run["cpus"][0] == run["cpus"][1]:
        place = (f"both threads began on CPU {run['cpus'][0]}, so that only one of them ran at a "
                 f"time")
    else:
        place = f"the main thread began on CPU {run['cpus'][0]}, the second on CPU {run['cpus'][1]}"
    if run["forked_on"] is not None and run["forked_on"] != run["cpus"][0]:
        place += (f", the main thread having forked on CPU {run['forked_on']}, from which the "
                  f"kernel moved it")
    reversed_split = gomp["tally"]["section 0 on the second thread; section 1 on the main thread"]
    return (f"In the run drawn above, {run['who']}; {place}. The main thread began the region's "
            f"body {run['began'][0]:.0f} µs after the fork, the second thread "
            f"{run['began'][1]:.0f} µs after it. Over {gomp['runs']} fresh runs, libgomp's "
            f"second thread took both sections in {gomp['tally']['second thread took both']}, "
            f"the main thread both in {gomp['tally']['main thread took both']}, and they split "
            f"them in {split} ({reversed_split} of them section 0 on the second thread); both "
            f"threads began on one processor in {gomp['shared']}. libomp gave section 0 to the "
            f"main thread and section 1 to the second in {static} of {omp['runs']} runs, both "
            f"threads on one processor in {omp['shared']} ({provenance(where)}).")


# -- the first fork ----------------------------------------------------------------

def first_fork(data, where):
    samples = Table(f"{data}/first-fork/samples.csv",
                    needs=["bound", "round", "setting", "team", "wall_ns", "threads", "cpu0", "cpu1"])
    ceilings = Table(f"{data}/first-fork/ceiling.csv", needs=["round", "alone_s", "pair_s"])
    for row in samples.rows:
        require(row["threads"] == row["team"],
                f"{samples.path}: a run of a team of {row['team']} ran on {row['threads']}")
        require(row["wall_ns"] > 0, f"{samples.path}: a run took no time")
    bound = samples.rows[0]["bound"]
    settings = list(dict.fromkeys(r["setting"] for r in samples.rows))
    require(settings == ["nothing set", "OMP_PROC_BIND=spread"] or
            sorted(settings) == sorted(["nothing set", "OMP_PROC_BIND=spread"]),
            f"{samples.path}: the settings {settings}")
    rows = []
    said = {}
    for setting in ["nothing set", "OMP_PROC_BIND=spread"]:
        by_team = {team: {r["round"]: r for r in samples.where(setting=setting, team=team)}
                   for team in (1, 2)}
        require(by_team[1] and by_team[1].keys() == by_team[2].keys(),
                f"{samples.path}: with {setting} the teams' rounds do not pair")
        rounds = sorted(by_team[1])
        one = [by_team[1][r]["wall_ns"] for r in rounds]
        two = [by_team[2][r]["wall_ns"] for r in rounds]
        shared = [by_team[2][r] for r in rounds if by_team[2][r]["cpu0"] == by_team[2][r]["cpu1"]]
        apart = [by_team[2][r] for r in rounds if by_team[2][r]["cpu0"] != by_team[2][r]["cpu1"]]
        speed = summary.median(summary.paired_ratios(one, two))

        def span(runs):
            if not runs:
                return "none"
            return between(ms(min(r["wall_ns"] for r in runs)), ms(max(r["wall_ns"] for r in runs)))

        for team, times in ((1, one), (2, two)):
            median, p25, p75 = summary.spread(times)
            rows.append([setting, "two" if team == 2 else "one",
                         f"{ms(median)} ({ms(p25)} to {ms(p75)})",
                         f"{len(shared)} of {len(rounds)}: {span(shared)}" if team == 2 else "",
                         f"{len(apart)}: {span(apart)}" if team == 2 else "",
                         x(speed) if team == 2 else ""])
        said[setting] = {"one": summary.median(one), "two": summary.median(two), "speed": speed,
                         "shared": shared, "apart": apart, "runs": len(rounds),
                         "span": span, "low": ms(min(two)), "high": ms(max(two))}
    ceiling = summary.median(ceilings_of(ceilings))
    table = markdown_table(
        ["setting", "team", "whole run (median, middle half)",
         "runs whose second thread began on the main thread's processor",
         "runs on two processors", "speed-up"], rows, left=2)
    free, bound_to = said["nothing set"], said["OMP_PROC_BIND=spread"]
    lab_text = (f"At the bound {power_of_two(bound)}, {free['runs']} rounds, each case a fresh "
                f"process timed whole; the speed-up is the median of the per-round ratios, and "
                f"the pinned ceiling of the same rounds was {x(ceiling)}:\n\n{table}")
    readme_text = (
        f"In the laboratory, with nothing set, two threads ran a median {x(free['speed'])} as "
        f"fast as one, and in {len(free['shared'])} of {free['runs']} runs the second thread "
        f"began on the main thread's processor; with OMP_PROC_BIND=spread, {x(bound_to['speed'])}"
        f" as fast, where two of the machine's processors side by side gave {x(ceiling)} "
        f"({provenance(where, ['gcc'])}; [the laboratory's table](lab/README.md#a-teams-first-"
        f"fork)).")
    return lab_text, readme_text


# -- false sharing -----------------------------------------------------------------

def false_sharing(data, where):
    rows = []
    said = {}
    bound = None
    settings = None
    for runtime in RUNTIMES:
        samples = Table(f"{data}/false-sharing-{runtime}/samples.csv",
                        needs=["bound", "round", "layout", "ns", "threads", "cpu0", "cpu1"])
        for row in samples.rows:
            require(row["threads"] == 2, f"{samples.path}: a call ran on {row['threads']} threads")
            require(row["ns"] > 0, f"{samples.path}: a call took no time")
        bound = samples.rows[0]["bound"]
        settings = samples.settings
        by_layout = {layout: {r["round"]: r for r in samples.where(layout=layout)}
                     for layout in ("apart", "adjacent")}
        require(by_layout["apart"] and by_layout["apart"].keys() == by_layout["adjacent"].keys(),
                f"{samples.path}: the layouts' rounds do not pair")
        rounds = sorted(by_layout["apart"])
        apart = [by_layout["apart"][r]["ns"] for r in rounds]
        adjacent = [by_layout["adjacent"][r]["ns"] for r in rounds]
        ratio = summary.spread(summary.paired_ratios(adjacent, apart))
        distinct = sum(1 for r in samples.rows if r["cpu0"] != r["cpu1"])
        for layout, times in (("128 bytes apart", apart), ("side by side in one line", adjacent)):
            median, p25, p75 = summary.spread(times)
            rows.append([runtime_of(samples.program), layout,
                         f"{ms(median)} ({ms(p25)} to {ms(p75)})"])
        rows[-1].append(f"{x(ratio[0])} ({ratio[1]:.2f} to {ratio[2]:.2f})")
        rows[-2].append("")
        rows[-1].append(f"{distinct} of {len(samples.rows)}")
        rows[-2].append("")
        said[runtime] = {"apart": summary.median(apart), "adjacent": summary.median(adjacent),
                         "ratio": ratio[0], "rounds": len(rounds)}
    table = markdown_table(["program", "counters", "per call (median, middle half)",
                            "side by side ÷ apart", "calls on two processors"], rows, left=2)
    g, c = said["gcc"], said["clang"]
    lab_text = (f"At the bound {power_of_two(bound)}, {g['rounds']} rounds of each layout in turn, "
                f"with {settings}; the ratio is the median of the per-round ratios:\n\n{table}")
    readme_text = (
        f"In the laboratory, the counters side by side in one line made the loop {x(g['ratio'])} "
        f"as slow as with them 128 bytes apart with GCC, and {x(c['ratio'])} with Clang, at the "
        f"bound {power_of_two(bound)} with {settings} ({provenance(where)}; [the laboratory's "
        f"table](lab/README.md#what-a-shared-cache-line-costs)).")
    return lab_text, readme_text


def analyse(data):
    """Every block, or Refused."""
    where = machine(data)
    handouts_table, said = handouts(data)
    first_fork_lab, first_fork_readme = first_fork(data, where)
    false_sharing_lab, false_sharing_readme = false_sharing(data, where)
    return {
        "run": (f"The figures below are from one run of `lab/benchmarks.sh --publish`: "
                f"{provenance(where)}."),
        "lesson": lesson(data, said, where),
        "handouts": handouts_table,
        "first-fork": first_fork_lab,
        "first-fork-exercise": first_fork_readme,
        "false-sharing": false_sharing_lab,
        "false-sharing-exercise": false_sharing_readme,
    }


def main(args):
    if len(args) != 2:
        print("usage: analyse.py DATA OUT", file=sys.stderr)
        sys.exit(2)
    data, out = args
    try:
        blocks = analyse(data)
    except Refused as refusal:
        print(f"FAILED: {refusal}; nothing written", file=sys.stderr)
        sys.exit(1)
    os.makedirs(f"{out}/blocks", exist_ok=True)
    for name, text in blocks.items():
        with open(f"{out}/blocks/{name}.md", "w", encoding="utf-8") as block:
            block.write(text.rstrip("\n") + "\n")
    print(f"analysed: {len(blocks)} blocks of figures; every run ran on the team asked for "
          f"and took time")


if __name__ == "__main__":
    main(sys.argv[1:])
