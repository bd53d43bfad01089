#!/usr/bin/env python3
"""The laboratory's analysis: reads the samples that lab/benchmarks.sh had the
benchmarks write into DATA, refuses data that cannot be right, and only then
writes into OUT
  series/*.csv   what each picture draws, a file per series;
  blocks/*.md    the figures of lab/README.md and README.md, a block each,
                 which fill_readme.py puts in place;
  captions.txt   what the pictures' captions say of their run.
Every figure comes from summary.py; test_analysis.py checks it all with
known data.

  analyse.py DATA OUT"""

import collections
import math
import os
import shutil
import sys

import summary
from tables import Table, write_series

RUNTIMES = ["gcc", "clang"]
SHIFT_BUILDS = ["gcc", "gcc-inlined", "clang", "clang-inlined"]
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


def paired_teams(table, keys):
    """The team of one's and the team of two's ns_per_call, round by round, at
    the sample keys given (bound, shift)."""
    by_team = {}
    for team in (1, 2):
        rows = sorted(table.where(team=team, **keys), key=lambda r: r["round"])
        by_team[team] = {r["round"]: r["ns_per_call"] for r in rows}
    require(by_team[1] and by_team[1].keys() == by_team[2].keys(),
            f"{table.path}: at {keys} the teams' rounds do not pair")
    rounds = sorted(by_team[1])
    return [by_team[1][r] for r in rounds], [by_team[2][r] for r in rounds]


def check_samples(table):
    for row in table.rows:
        require(row["threads"] == row["team"],
                f"{table.path}: a sample of a team of {row['team']} ran on {row['threads']}")
        require(row["ns_per_call"] > 0, f"{table.path}: a sample took no time")


def ceilings_of(table, **keys):
    rows = table.where(**keys)
    for row in rows:
        require(row["alone_s"] > 0 and row["pair_s"] > 0, f"{table.path}: a ceiling took no time")
    return [summary.ceiling(r["alone_s"], r["pair_s"]) for r in sorted(rows, key=lambda r: r["round"])]


# -- when two sections pay off ---------------------------------------------------

def sweep(data, series):
    rows = []
    said = {}
    settings = None
    for runtime in RUNTIMES:
        samples = Table(f"{data}/sweep-{runtime}/samples.csv",
                        needs=["bound", "round", "team", "ns_per_call", "threads", "waited_ms"])
        ceilings = Table(f"{data}/sweep-{runtime}/ceiling.csv",
                         needs=["bound", "round", "alone_s", "pair_s"])
        check_samples(samples)
        settings = samples.settings
        program = samples.program
        time = {1: [], 2: []}
        gain = []
        for bound in sorted({r["bound"] for r in samples.rows}):
            one, two = paired_teams(samples, {"bound": bound})
            time[1].append((bound, *[v / 1000 for v in summary.spread(one)]))
            time[2].append((bound, *[v / 1000 for v in summary.spread(two)]))
            gain.append((bound, *summary.spread(summary.paired_ratios(one, two))))
        ceiling = []
        for bound in sorted({r["bound"] for r in ceilings.rows}):
            values = ceilings_of(ceilings, bound=bound)
            ceiling.append((bound, summary.median(values), min(values), max(values)))
        for team, words in ((1, "team of one"), (2, "team of two")):
            write_series(f"{series}/sweep-{runtime}-time-{team}.csv", words,
                         ["bound", "median_us", "p25_us", "p75_us"], time[team],
                         panel=runtime_of(program))
        write_series(f"{series}/sweep-{runtime}-speed-up.csv", "the team of two",
                     ["bound", "median", "p25", "p75"], gain, panel=runtime_of(program))
        write_series(f"{series}/sweep-{runtime}-ceiling.csv",
                     "the pinned ceiling: the team of one in two processes on a processor each",
                     ["bound", "median", "low", "high"], ceiling)
        # The smallest bound from which the team of two wins at every larger
        # bound too; None where it does not win at the top.
        faster_from = None
        for bound, median, *_ in reversed(gain):
            if median <= 1:
                break
            faster_from = bound
        top_bound, top_gain = gain[-1][0], gain[-1][1:]
        top_ceiling = [c for c in ceiling if c[0] == top_bound]
        require(top_ceiling, f"{ceilings.path}: no ceiling at the top bound {top_bound}")
        waited = summary.median(r["waited_ms"] for r in samples.where(team=1))
        rows.append([runtime_of(program), f"{time[1][0][1]:.2f} µs", f"{time[2][0][1]:.2f} µs",
                     faster_from if faster_from is not None else "never",
                     f"{x(top_gain[0])} ({top_gain[1]:.2f} to {top_gain[2]:.2f}) at {top_bound}",
                     x(top_ceiling[0][1]), f"{waited:.1f} ms"])
        said[runtime] = {"one": time[1][0][1], "two": time[2][0][1], "from": faster_from,
                         "top": top_gain[0], "ceiling": top_ceiling[0][1]}
    g, c = said["gcc"], said["clang"]

    def faster(s, compiler):
        return (f"at every bound from {s['from']} on with {compiler}" if s["from"] is not None
                else f"at no bound with {compiler}")

    table = markdown_table(
        ["program", "bound 12, team of one", "bound 12, team of two", "team of two faster from",
         "speed-up at the top", "pinned ceiling at the top", "waited for the idle thread"],
        rows)
    text = (f"The sweep ran with {settings}. Medians of the samples; the speed-up is the median "
            f"of the per-round ratios, with the middle half of them:\n\n{table}\n\n"
            f"At the bound 12 the call is all construct: {g['one']:.2f} µs on a team of one and "
            f"{g['two']:.2f} µs on a team of two with GCC, {c['one']:.2f} and {c['two']:.2f} µs "
            f"with Clang. The team of two was faster {faster(g, 'GCC')} and "
            f"{faster(c, 'Clang')}. At the top bound it was {x(g['top'])} (GCC) and "
            f"{x(c['top'])} (Clang) as fast as the team of one, where the pinned ceiling of the "
            f"same rounds was {x(g['ceiling'])} and {x(c['ceiling'])}.")
    return text, settings


# -- where each section's loop lies ----------------------------------------------

def shifts(data, series):
    rows = []
    ranges = {}
    bound = None
    for build in SHIFT_BUILDS:
        samples = Table(f"{data}/shifts-{build}/samples.csv",
                        needs=["bound", "shift", "round", "team", "ns_per_call", "threads"])
        ceilings = Table(f"{data}/shifts-{build}/ceiling.csv",
                         needs=["shift", "round", "alone_s", "pair_s"])
        check_samples(samples)
        bound = samples.rows[0]["bound"]
        shift_list = sorted({r["shift"] for r in samples.rows})
        one, two, ceiling = {}, {}, {}
        for s in shift_list:
            one[s], two[s] = paired_teams(samples, {"shift": s})
            ceiling[s] = ceilings_of(ceilings, shift=s)
            require(len(ceiling[s]) == len(one[s]), f"{ceilings.path}: a round without its ceiling")
        rounds = len(one[shift_list[0]])
        relative = collections.defaultdict(list)
        for k in range(rounds):
            median = summary.median(one[s][k] for s in shift_list)
            for s in shift_list:
                relative[s].append(one[s][k] / median)
        of_ceiling = {s: summary.paired_ratios(summary.paired_ratios(one[s], two[s]), ceiling[s])
                      for s in shift_list}
        write_series(f"{series}/shifts-{build}-relative.csv", samples.program,
                     ["shift", "median", "p25", "p75"],
                     [(s, *summary.spread(relative[s])) for s in shift_list])
        write_series(f"{series}/shifts-{build}-of-ceiling.csv", samples.program,
                     ["shift", "median", "p25", "p75"],
                     [(s, *summary.spread(of_ceiling[s])) for s in shift_list])
        rel = {s: summary.median(v) for s, v in relative.items()}
        ofc = {s: summary.median(v) for s, v in of_ceiling.items()}
        slow, fast = max(rel, key=rel.get), min(rel, key=rel.get)
        low, high = min(ofc, key=ofc.get), max(ofc, key=ofc.get)
        rows.append([samples.program, f"{rel[slow]:.2f} (at {slow}) and {rel[fast]:.2f} (at {fast})",
                     f"{ofc[low]:.2f} (at {low}) and {ofc[high]:.2f} (at {high})",
                     x(summary.median(v for s in shift_list for v in ceiling[s]))])
        ranges[build] = f"{rel[fast]:.2f} to {rel[slow]:.2f}"
    table = markdown_table(
        ["program", "team of one, relative: slowest and fastest shift",
         "speed-up ÷ ceiling: lowest and highest", "pinned ceiling"], rows)
    text = (f"At the bound {power_of_two(bound)}:\n\n{table}\n\nThe team of one ran at "
            f"{ranges['gcc']} of its round's median with GCC as shipped and at "
            f"{ranges['gcc-inlined']} with the loops inlined as before; with Clang at "
            f"{ranges['clang']} and {ranges['clang-inlined']}.")
    return text, power_of_two(bound)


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


def timeline_units(data):
    """A timeline's times (µs, from the runtime's events) against the sweep's
    (ns per call, timed by the clock) at the timeline's large bound: the
    longest time that one thread spent in the region's body is at most about
    one call, so that times written in ns, a thousandfold too long, cannot
    pass. Only that way: on a busy machine a warm call of the team of two
    waits for a thread that the kernel has put aside, and took 300 times as
    long as one thread's body; and from fork to join would also hold the
    second thread's start."""
    for runtime in RUNTIMES:
        folders = [f for f in os.listdir(data) if f.startswith(f"timeline-{runtime}-")
                   and f != f"timeline-{runtime}-12"]
        sweep_path = f"{data}/sweep-{runtime}/samples.csv"
        for folder in folders:
            bound = int(folder.rsplit("-", 1)[1])
            if not os.path.exists(sweep_path):
                continue
            sweep = Table(sweep_path, needs=["bound", "team", "ns_per_call"])
            warm = [r["ns_per_call"] for r in sweep.where(bound=bound, team=2)]
            if not warm:
                continue
            events = Table(f"{data}/{folder}/events.csv", needs=["event", "us"])
            entered = {e["thread"]: e["us"] for e in events.rows if e["event"] == "enter"}
            busy_us = max((e["us"] - entered[e["thread"]] for e in events.rows
                           if e["event"] == "leave" and e["thread"] in entered), default=0)
            ratio = busy_us * 1000 / summary.median(warm)
            require(ratio < 100,
                    f"{data}/{folder}: a thread spent {busy_us:.1f} µs in its region, where the "
                    f"sweep's call at {bound} took {summary.median(warm) / 1000:.0f} µs: a unit is "
                    f"wrong")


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
    return (f"In the run drawn above, {run['who']}; {place}. The main thread began the region's "
            f"body {run['began'][0]:.0f} µs after the fork and the second thread "
            f"{run['began'][1]:.0f} µs after it, and the join came at {run['join']:.0f} µs. Over "
            f"{gomp['runs']} fresh runs, libgomp's second thread took both sections in "
            f"{gomp['tally']['second thread took both']}, the main thread both in "
            f"{gomp['tally']['main thread took both']}, and they split them in {split}; both "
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
        f"With nothing set, the two-thread runs took {free['low']} to {free['high']} (median "
        f"{ms(free['two'])}) against a median of {ms(free['one'])} for one thread: "
        f"{x(free['speed'])} as fast. In {len(free['shared'])} of {free['runs']} runs the second "
        f"thread began on the main thread's processor, and those took "
        f"{free['span'](free['shared'])}; the runs on two processors took "
        f"{free['span'](free['apart'])}. With OMP_PROC_BIND=spread the two threads began on one "
        f"processor in {len(bound_to['shared'])} of {bound_to['runs']} runs, and the two-thread "
        f"runs took a median of {ms(bound_to['two'])}: {x(bound_to['speed'])} as fast as one "
        f"thread, where two processors of the machine gave {x(ceiling)} side by side "
        f"({provenance(where, ['gcc'])}; [the laboratory](lab/README.md#a-teams-first-fork) "
        f"has the table).")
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
        f"In the laboratory, the same loop with the counters side by side in one cache line took "
        f"{ms(g['adjacent'])} against {ms(g['apart'])} with them 128 bytes apart, {x(g['ratio'])} "
        f"as long, and {x(c['ratio'])} with Clang ({ms(c['adjacent'])} against "
        f"{ms(c['apart'])}), at the bound {power_of_two(bound)} with {settings} "
        f"({provenance(where)}).")
    return lab_text, readme_text


def analyse(data, out):
    """Every block and series, or Refused before anything is written."""
    where = machine(data)
    staged = f"{out}/series.new"
    os.makedirs(staged, exist_ok=True)
    sweep_text, sweep_settings = sweep(data, staged)
    shifts_text, shifts_bound = shifts(data, staged)
    handouts_table, said = handouts(data)
    timeline_units(data)
    first_fork_lab, first_fork_readme = first_fork(data, where)
    false_sharing_lab, false_sharing_readme = false_sharing(data, where)
    blocks = {
        "run": (f"The figures below are from one run of `lab/benchmarks.sh`: "
                f"{provenance(where)}."),
        "lesson": lesson(data, said, where),
        "handouts": handouts_table,
        "first-fork": first_fork_lab,
        "first-fork-exercise": first_fork_readme,
        "false-sharing": false_sharing_lab,
        "false-sharing-exercise": false_sharing_readme,
        "sweep": sweep_text,
        "shifts": shifts_text,
    }
    captions = {"sweep_settings": sweep_settings, "shifts_bound": shifts_bound,
                "machine": f"{where['cpus']} CPUs, {where['model']}, Linux {where['kernel']}"}
    return blocks, captions, staged


def main(args):
    if len(args) != 2:
        print("usage: analyse.py DATA OUT", file=sys.stderr)
        sys.exit(2)
    data, out = args
    try:
        blocks, captions, staged = analyse(data, out)
    except Refused as refusal:
        shutil.rmtree(f"{out}/series.new", ignore_errors=True)
        print(f"FAILED: {refusal}; nothing written", file=sys.stderr)
        sys.exit(1)
    shutil.rmtree(f"{out}/series", ignore_errors=True)
    os.makedirs(f"{out}/blocks", exist_ok=True)
    for name, text in blocks.items():
        with open(f"{out}/blocks/{name}.md", "w", encoding="utf-8") as block:
            block.write(text.rstrip("\n") + "\n")
    with open(f"{out}/captions.txt", "w", encoding="utf-8") as record:
        record.writelines(f"{key}={value}\n" for key, value in captions.items())
    os.replace(staged, f"{out}/series")
    print(f"analysed: {len(blocks)} blocks of figures, {len(os.listdir(f'{out}/series'))} "
          f"series for the pictures; every sample ran on the team asked for and took time")


if __name__ == "__main__":
    main(sys.argv[1:])
