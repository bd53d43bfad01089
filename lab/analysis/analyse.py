#!/usr/bin/env python3
"""The laboratory's analysis: reads the samples that lab/benchmarks.sh had the
benchmarks write into DATA, checks what must hold whatever the machine's
speed, and writes into OUT
  series/*.csv   what each picture draws, a file per series;
  blocks/*.md    the figures of lab/README.md and README.md, a block each,
                 which fill_readme.py puts in place.
Every figure comes from summary.py.

  analyse.py DATA OUT"""

import collections
import math
import os
import sys

import summary
from tables import Table, write_series

SWEEP_BUILDS = ["gcc", "gcc-unoptimised", "clang", "clang-unoptimised"]
SHIFT_BUILDS = ["gcc", "gcc-unoptimised", "gcc-inlined", "clang", "clang-unoptimised", "clang-inlined"]
RUNTIMES = ["gcc", "clang"]
REGIMES = ["warm", "woken", "fresh"]

findings = []


def check(holds, finding):
    if not holds:
        findings.append(finding)


def x(value):
    return f"{value:.2f}x"


def duration(ns):
    return f"{ns / 1e6:.1f} ms" if ns >= 1e6 else f"{ns / 1e3:.0f} µs"


def between(low, high):
    """'low to high', or the one figure where both read the same."""
    return low if low == high else f"{low} to {high}"


def us(ns):
    return f"{ns / 1000:.2f} µs"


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


# -- the sweep -----------------------------------------------------------------

def sweep(data, out):
    rows = []
    top = {}
    for build in SWEEP_BUILDS:
        samples = Table(f"{data}/sweep-{build}/samples.csv",
                        needs=["bound", "round", "team", "ns_per_call", "threads", "waited_ms"])
        ceilings = Table(f"{data}/sweep-{build}/ceiling.csv",
                         needs=["bound", "round", "alone_s", "pair_s"])
        program = samples.program
        kind = program.split(": ", 1)[1]
        for row in samples.rows:
            check(row["threads"] == row["team"],
                  f"{samples.path}: a sample of a team of {row['team']} ran on {row['threads']}")
        bounds = sorted({row["bound"] for row in samples.rows})
        time = {1: [], 2: []}
        gain = []
        for bound in bounds:
            by_team = {team: [r["ns_per_call"] for r in sorted(samples.where(bound=bound, team=team),
                                                               key=lambda r: r["round"])]
                       for team in (1, 2)}
            for team in (1, 2):
                time[team].append((bound, *[v / 1000 for v in summary.spread(by_team[team])]))
            speed = summary.paired_ratios(by_team[1], by_team[2])
            gain.append((bound, *summary.spread(speed)))
        ceiling = []
        for bound in sorted({row["bound"] for row in ceilings.rows}):
            values = [summary.ceiling(r["alone_s"], r["pair_s"]) for r in ceilings.where(bound=bound)]
            ceiling.append((bound, summary.median(values), min(values), max(values),
                            summary.percentile(values, 0.25), summary.percentile(values, 0.75)))
        for team, words in ((1, "team of one"), (2, "team of two")):
            write_series(f"{out}/series/sweep-{build}-time-{team}.csv", f"{words}: {kind}",
                         ["bound", "median_us", "p25_us", "p75_us"], time[team],
                         panel=runtime_of(program))
        write_series(f"{out}/series/sweep-{build}-speed-up.csv", "the team of two",
                     ["bound", "median", "p25", "p75"], gain, panel=program)
        write_series(f"{out}/series/sweep-{build}-ceiling.csv",
                     "the pinned ceiling: the team of one in two processes on a processor each",
                     ["bound", "median", "low", "high"], [c[:4] for c in ceiling])
        # The smallest bound from which the team of two wins at every larger
        # bound too.
        faster_from = "never"
        for bound, median, *_ in reversed(gain):
            if median <= 1:
                break
            faster_from = bound
        waited = summary.median([r["waited_ms"] for r in samples.where(team=1)])
        top_bound, top_gain = gain[-1][0], gain[-1][1:]
        top_ceiling = [c for c in ceiling if c[0] == top_bound]
        rows.append([program, f"{time[1][0][1]:.2f} µs", f"{time[2][0][1]:.2f} µs", faster_from,
                     f"{x(top_gain[0])} ({top_gain[1]:.2f} to {top_gain[2]:.2f}) at {top_bound}",
                     f"{x(top_ceiling[0][1])} ({top_ceiling[0][4]:.2f} to {top_ceiling[0][5]:.2f})"
                     if top_ceiling else "not measured",
                     f"{waited:.1f} ms"])
        top[build] = (top_gain[0], top_ceiling[0][1] if top_ceiling else float("nan"), faster_from,
                      time[1][0][1], time[2][0][1])
    settings = samples.settings
    table = markdown_table(
        ["program", "bound 12, team of one", "bound 12, team of two", "team of two faster from",
         "speed-up at the top", "pinned ceiling at the top", "waited for the idle thread (median)"],
        rows)
    g, c = top["gcc"], top["clang"]
    text = (f"The sweep ran with {settings}. Medians of the samples; the speed-up and the "
            f"ceiling are medians of the per-round ratios, with the middle half of them:\n\n"
            f"{table}\n\n"
            f"At the bound 12 the call is all construct: {g[3]:.2f} µs on a team of one and "
            f"{g[4]:.2f} µs on a team of two with GCC, {c[3]:.2f} and {c[4]:.2f} µs with Clang. "
            f"The team of two was faster at every bound from "
            + (f"{g[2]} on with GCC and with Clang as shipped" if g[2] == c[2] else
               f"{g[2]} on with GCC as shipped and from {c[2]} on with Clang as shipped")
            + f". At the top bound it was {x(g[0])} (GCC) and "
            f"{x(c[0])} (Clang) as fast as the team of one, where the pinned ceiling of the same "
            f"rounds was {x(g[1])} and {x(c[1])}.")
    return text, settings


# -- the empty construct -------------------------------------------------------

def construct(data, out):
    rows = []
    cost = {}
    for runtime in RUNTIMES:
        for policy in ("", "-passive"):
            table = Table(f"{data}/construct-{runtime}{policy}/samples.csv",
                          needs=["ns_per_call", "threads"])
            for row in table.rows:
                check(row["threads"] == 2, f"{table.path}: a sample ran on {row['threads']} threads")
            median, p25, p75 = summary.spread(r["ns_per_call"] for r in table.rows)
            cost[runtime, policy] = median
            rows.append([runtime_of(table.program), table.settings,
                         f"{median / 1000:.2f} µs ({p25 / 1000:.2f} to {p75 / 1000:.2f})"])
            title = "an empty parallel sections on a team of two" + \
                    (" with OMP_WAIT_POLICY=passive" if policy else "")
            write_series(f"{out}/series/construct-{runtime}{policy}-line.csv", title,
                         ["bound", "us"], [(1, median / 1000), (2147483647, median / 1000)])
    text = (markdown_table(["program", "settings", "per construct"], rows, left=2) + "\n\n" +
            f"A spinning team pays {us(cost['gcc', ''])} per construct with libgomp and "
            f"{us(cost['clang', ''])} with libomp; a sleeping one pays the wake-up: "
            f"{us(cost['gcc', '-passive'])} and {us(cost['clang', '-passive'])}.")
    return text


# -- the shifts ----------------------------------------------------------------

def shifts(data, out):
    rows = []
    ranges = {}
    for build in SHIFT_BUILDS:
        samples = Table(f"{data}/shifts-{build}/samples.csv",
                        needs=["bound", "shift", "round", "team", "ns_per_call", "threads",
                               "section0_ns", "section1_ns"])
        ceilings = Table(f"{data}/shifts-{build}/ceiling.csv",
                         needs=["shift", "round", "alone_s", "pair_s"])
        for row in samples.rows:
            check(row["threads"] == row["team"],
                  f"{samples.path}: a sample of a team of {row['team']} ran on {row['threads']}")
            check(row["team"] == 1 or (row["section0_ns"] > 0 and row["section1_ns"] > 0),
                  f"{samples.path}: a section of the team of two took no time")
        shift_list = sorted({r["shift"] for r in samples.rows})
        round_list = sorted({r["round"] for r in samples.rows})
        one = {(r["shift"], r["round"]): r for r in samples.where(team=1)}
        two = {(r["shift"], r["round"]): r for r in samples.where(team=2)}
        ceiling = {(r["shift"], r["round"]): summary.ceiling(r["alone_s"], r["pair_s"])
                   for r in ceilings.rows}
        relative = collections.defaultdict(list)
        for rnd in round_list:
            median = summary.median(one[s, rnd]["ns_per_call"] for s in shift_list)
            for s in shift_list:
                relative[s].append(one[s, rnd]["ns_per_call"] / median)
        speed = {s: summary.paired_ratios([one[s, r]["ns_per_call"] for r in round_list],
                                          [two[s, r]["ns_per_call"] for r in round_list])
                 for s in shift_list}
        of_ceiling = {s: summary.paired_ratios(speed[s], [ceiling[s, r] for r in round_list])
                      for s in shift_list}
        write_series(f"{out}/series/shifts-{build}-relative.csv", samples.program,
                     ["shift", "median", "p25", "p75"],
                     [(s, *summary.spread(relative[s])) for s in shift_list])
        write_series(f"{out}/series/shifts-{build}-of-ceiling.csv", samples.program,
                     ["shift", "median", "p25", "p75"],
                     [(s, *summary.spread(of_ceiling[s])) for s in shift_list])

        def extremes(by_shift, low_first=False):
            medians = {s: summary.median(v) for s, v in by_shift.items()}
            high = max(medians, key=medians.get)
            low = min(medians, key=medians.get)
            first, second = (low, high) if low_first else (high, low)
            return medians, first, second

        rel, slow, fast = extremes(relative)
        spd, worst, best = extremes(speed, low_first=True)
        ofc, o_low, o_high = extremes(of_ceiling, low_first=True)
        # One section over the other on the same thread in the same call: a
        # ratio that neither the machine's drift nor its processors touch.
        ratios = {s: summary.paired_ratios([one[s, r]["section0_ns"] for r in round_list],
                                           [one[s, r]["section1_ns"] for r in round_list])
                  for s in shift_list if all(one[s, r]["section1_ns"] > 0 for r in round_list)}
        if ratios:
            ratio = {s: summary.median(v) for s, v in ratios.items()}
            far = max(ratio, key=lambda s: max(ratio[s], 1 / ratio[s]))
            one_cell = f"{ratio[far]:.3f} (at {far})"
        else:
            one_cell = "not told apart (one share)"
        two_ratio = {s: summary.median(two[s, r]["section0_ns"] for r in round_list) /
                     summary.median(two[s, r]["section1_ns"] for r in round_list) for s in shift_list}
        far2 = max(two_ratio, key=lambda s: max(two_ratio[s], 1 / two_ratio[s]))
        rows.append([samples.program,
                     f"{rel[slow]:.2f} (at {slow}) and {rel[fast]:.2f} (at {fast})",
                     f"{x(spd[worst])} (at {worst}) and {x(spd[best])} (at {best})",
                     f"{ofc[o_low]:.2f} (at {o_low}) and {ofc[o_high]:.2f} (at {o_high})",
                     one_cell, f"{two_ratio[far2]:.2f} (at {far2})",
                     x(summary.median(ceiling.values()))])
        ranges[build] = (rel[fast], rel[slow])
    bound = power_of_two(samples.rows[0]["bound"])
    table = markdown_table(
        ["program", "team of one, relative: slowest and fastest shift",
         "speed-up: slowest and fastest shift", "speed-up ÷ ceiling: lowest and highest",
         "section 0 ÷ section 1, team of one: farthest from 1", "the same, team of two",
         "pinned ceiling"], rows)
    words = {b: f"{lo:.2f} to {hi:.2f}" for b, (lo, hi) in ranges.items()}
    text = (f"At the bound {bound}:\n\n{table}\n\nThe team of one ran at {words['gcc']} of its round's median with GCC "
            f"as shipped, {words['gcc-unoptimised']} unoptimised and {words['gcc-inlined']} with "
            f"the loops inlined as before; with Clang at {words['clang']}, "
            f"{words['clang-unoptimised']} and {words['clang-inlined']}.")
    return text, bound


# -- the regimes ---------------------------------------------------------------

POLICY_FILE = {"nothing set": "nothing-set", "OMP_PROC_BIND=spread": "spread",
               "OMP_PROC_BIND=close": "close", "OMP_WAIT_POLICY=active": "active"}


def regimes(data, out):
    rows = []
    said = {}
    for runtime in RUNTIMES:
        samples = Table(f"{data}/regimes-{runtime}/samples.csv",
                        needs=["policy", "regime", "bound", "round", "one_ns", "two_ns",
                               "alone_s", "pair_s"])
        calls = Table(f"{data}/regimes-{runtime}/calls.csv",
                      needs=["policy", "regime", "bound", "team", "call", "ns", "threads",
                             "section0_thread", "section1_thread", "cpu0_enter", "cpu0_leave",
                             "cpu1_enter", "cpu1_leave", "involuntary_switches", "migrations"])
        for row in calls.rows:
            check(row["threads"] == row["team"] and row["ns"] > 0,
                  f"{calls.path}: a call of a team of {row['team']} ran on {row['threads']} "
                  f"threads in {row['ns']} ns")
        program = samples.program
        policies = list(dict.fromkeys(r["policy"] for r in samples.rows))
        bounds = sorted({r["bound"] for r in samples.rows})
        last_two = bounds[-2:] if len(bounds) > 1 else bounds * 2
        for policy in policies:
            series = []
            for k, regime in enumerate(REGIMES):
                cells = []
                figures = {}
                for bound in bounds:
                    picked = sorted(samples.where(policy=policy, regime=regime, bound=bound),
                                    key=lambda r: r["round"])
                    speed = summary.paired_ratios([r["one_ns"] for r in picked],
                                                  [r["two_ns"] for r in picked])
                    ceiling = [summary.ceiling(r["alone_s"], r["pair_s"]) for r in picked]
                    of = summary.paired_ratios(speed, ceiling)
                    figures[bound] = (summary.spread(speed), summary.median(ceiling),
                                      summary.median(of))
                    cells.append(f"{x(figures[bound][0][0])} ({x(figures[bound][1])})")
                two = calls.where(policy=policy, regime=regime, team=2)
                both = sum(1 for r in two if r["section0_thread"] >= 0 and
                           r["section0_thread"] == r["section1_thread"])
                shared = sum(1 for r in two if
                             (r["cpu0_enter"] >= 0 and r["cpu0_enter"] == r["cpu1_enter"]) or
                             (r["cpu0_leave"] >= 0 and r["cpu0_leave"] == r["cpu1_leave"]))
                switches = sum(r["involuntary_switches"] for r in two) / len(two)
                migrations = sum(r["migrations"] for r in two) / len(two)
                both_share, shared_share = summary.share(both, len(two)), summary.share(shared, len(two))
                low, high = figures[last_two[0]], figures[last_two[1]]
                rows.append([program, regime, policy, *cells, f"{low[2]:.2f} and {high[2]:.2f}",
                             f"{both_share:.0f}%", f"{shared_share:.0f}%",
                             f"{switches:.2f} and {migrations:.2f}"])
                series.append((k * 5 + policies.index(policy), regime,
                               *low[0], low[1], *high[0], high[1], both_share, shared_share))
                said[runtime, policy, regime] = (low, high, both_share, shared_share)
            write_series(f"{out}/series/regimes-{runtime}-{POLICY_FILE[policy]}.csv", policy,
                         ["x", "regime", "speed_a", "p25_a", "p75_a", "ceiling_a", "speed_b",
                          "p25_b", "p75_b", "ceiling_b", "one_thread_both", "one_processor"],
                         series, panel=runtime_of(program))
        said[runtime, "program"] = program
        said[runtime, "bounds"] = last_two
        # A fresh process's calls one by one: the first forms the team.
        fresh = {}
        for policy in policies:
            picked = calls.where(policy=policy, regime="fresh", bound=last_two[0], team=2)
            by_call = collections.defaultdict(list)
            for r in picked:
                by_call[r["call"]].append(r)
            fresh[policy] = {c: (summary.median(r["ns"] for r in v),
                                 sum(r["migrations"] for r in v) / len(v))
                             for c, v in sorted(by_call.items())}
        said[runtime, "fresh calls"] = fresh
    head = ["program", "regime", "setting"] + \
           [f"speed-up at {power_of_two(b)} (pinned ceiling)" for b in bounds] + \
           ["speed-up ÷ ceiling at the last two bounds", "one thread ran both",
            "both threads on one CPU", "switches and migrations per call"]
    table = markdown_table(head, rows, left=3)
    a, b = (power_of_two(v) for v in said["gcc", "bounds"])
    gomp = said["gcc", "nothing set", "fresh"]
    gomp_spread = said["gcc", "OMP_PROC_BIND=spread", "fresh"]
    omp_spread = said["clang", "OMP_PROC_BIND=spread", "fresh"]
    first = said["clang", "fresh calls"]["OMP_PROC_BIND=spread"]
    later = [ns for call, (ns, _) in first.items() if call > 1]
    text = (f"{table}\n\n"
            f"At {a} a fresh libgomp team with nothing set was {x(gomp[0][0][0])} as fast as the "
            f"team of one, {gomp[0][2]:.2f} of the pinned ceiling of the same rounds "
            f"({x(gomp[0][1])}): in {gomp[2]:.0f}% of its calls one thread ran both sections, and "
            f"in {gomp[3]:.0f}% both threads were on one processor. With OMP_PROC_BIND=spread the "
            f"same fresh team ran at {x(gomp_spread[0][0][0])} ({gomp_spread[0][2]:.2f} of the "
            f"ceiling), one thread running both in {gomp_spread[2]:.0f}% of its calls and both "
            f"on one processor in {gomp_spread[3]:.0f}%. libomp, bound with spread, took "
            f"{duration(first[1][0])} for a fresh process's first call, with "
            f"{first[1][1]:.1f} migrations, against "
            f"{between(duration(min(later)), duration(max(later)))} for the next ones; its "
            f"fresh team reached "
            f"{x(omp_spread[0][0][0])} at {a} and {x(omp_spread[1][0][0])} at {b}.")
    return text, said


# -- the timelines and the hand-outs -------------------------------------------

def handouts(data):
    rows = []
    counts = {}
    for runtime in RUNTIMES:
        table = Table(f"{data}/handouts-{runtime}.csv", needs=["run", "handout", "fork_to_join_us"])
        tally = collections.Counter(r["handout"] for r in table.rows)
        for row in table.rows:
            check("took both" in row["handout"] or "section 1 on the" in row["handout"],
                  f"{table.path}: run {row['run']} handed out '{row['handout']}'")
        times = [r["fork_to_join_us"] for r in table.rows]
        rows.append([table.program, "; ".join(f"{h}: {n}" for h, n in sorted(tally.items())),
                     f"{summary.median(times):.0f} µs ({summary.percentile(times, 0.1):.0f} to "
                     f"{summary.percentile(times, 0.9):.0f})"])
        counts[runtime] = (tally, len(table.rows), summary.median(times))
    table = markdown_table(["runtime", "hand-outs", "fork to join"], rows, left=2)
    return table, counts


def drawn_run(data, runtime, bound):
    """Who ran which section in the run that a timeline draws, and where."""
    events = Table(f"{data}/timeline-{runtime}-{bound}/events.csv",
                   needs=["event", "thread", "first", "last", "us", "cpu"])
    thread_name = {0: "the main thread", 1: "the second thread"}
    sections = {}
    cpus = {}
    for e in events.rows:
        if e["event"] == "share":
            for s in range(max(e["first"], 0), min(e["last"], 1) + 1):
                sections[s] = e["thread"]
        if e["event"] == "enter":
            cpus[e["thread"]] = e["cpu"]
    join = [e["us"] for e in events.rows if e["event"] == "join"][-1]
    if sections.get(0) == sections.get(1):
        who = f"{thread_name[sections[0]]} ran both sections"
    else:
        who = ", ".join(f"section {s} {thread_name[t]}" for s, t in sorted(sections.items()))
    if len(set(cpus.values())) == 1 and len(cpus) > 1:
        where = f"both threads began on CPU {next(iter(cpus.values()))}"
    else:
        where = " and ".join(f"{thread_name[t]} began on CPU {c}" for t, c in sorted(cpus.items()))
    return who, where, join


def lesson(data, counts):
    """The front door's sentences: the drawn run, and the many runs."""
    who, where, join = drawn_run(data, "gcc", 12)
    gomp, runs, _ = counts["gcc"]
    omp, omp_runs, _ = counts["clang"]
    split = sum(n for h, n in gomp.items() if "section 1 on the" in h)
    second_both = gomp.get("second thread took both", 0)
    main_both = gomp.get("main thread took both", 0)
    static = omp.get("section 0 on the main thread; section 1 on the second thread", 0)
    return (f"In the run drawn above, {who} ({where}); the region took {join:.0f} µs. Over "
            f"{runs} fresh runs, libgomp's second thread took both sections in {second_both}, the "
            f"main thread both in {main_both}, and they split them in {split}; libomp gave section "
            f"0 to the main thread and section 1 to the second in {static} of {omp_runs} runs "
            f"([the laboratory](lab/README.md) has the counts, the times and how they were "
            f"taken).")


# -- the whole runs ------------------------------------------------------------

def whole_runs(data):
    table = Table(f"{data}/whole_runs.csv",
                  needs=["case", "environment", "round", "wall_ms", "cpu_ms", "peak_mib"])
    for row in table.rows:
        check(row["wall_ms"] > 0 and row["cpu_ms"] > 0,
              f"{table.path}: a run of {row['case']} took no time")
    rows = []
    said = {}
    for environment in dict.fromkeys(r["environment"] for r in table.rows):
        reference = {r["round"]: r for r in table.where(case="sequential reference",
                                                        environment=environment)}
        for case in dict.fromkeys(r["case"] for r in table.rows):
            runs = sorted(table.where(case=case, environment=environment), key=lambda r: r["round"])
            wall = summary.median(r["wall_ms"] for r in runs)
            cpu = summary.median(r["cpu_ms"] for r in runs)
            wall_ratio = summary.median(summary.paired_ratios(
                [r["wall_ms"] for r in runs], [reference[r["round"]]["wall_ms"] for r in runs]))
            cpu_ratio = summary.median(summary.paired_ratios(
                [r["cpu_ms"] for r in runs], [reference[r["round"]]["cpu_ms"] for r in runs]))
            rows.append([case, environment, f"{wall:.2f}", f"{cpu:.2f}", x(wall_ratio),
                         x(cpu_ratio)])
            said[case, environment] = (wall, wall_ratio)
    peaks = [summary.median(r["peak_mib"] for r in table.where(case=c, environment=e))
             for c, e in said]
    gomp = said["parity_count with GCC and libgomp", "default"]
    gomp_passive = said["parity_count with GCC and libgomp", "OMP_WAIT_POLICY=passive"]
    minimal = said["minimal OpenMP program with GCC and libgomp", "OMP_WAIT_POLICY=passive"]
    omp = said["parity_count with Clang and libomp", "default"]
    omp_passive = said["parity_count with Clang and libomp", "OMP_WAIT_POLICY=passive"]
    runs = len(table.where(case="sequential reference", environment="default"))
    text = (f"Medians of {runs} runs of each, the programs taking turns; each ratio is the median "
            f"of the ratios to the reference's run of the same round.\n\n"
            + markdown_table(["case", "environment", "wall ms", "CPU ms", "wall / reference",
                              "CPU / reference"], rows, left=2) +
            f"\n\nPeak resident memory was {between(f'{min(peaks):.1f}', f'{max(peaks):.1f}')} "
            f"MiB in every case. Left to its default wait policy, libgomp's run took {gomp[0]:.2f} ms, "
            f"{x(gomp[1])} the sequential program's. With OMP_WAIT_POLICY=passive it took "
            f"{gomp_passive[0]:.2f} ms, {x(gomp_passive[1])}, where the minimal OpenMP program "
            f"took {x(minimal[1])}: the cost is the runtime's start, not this program's. libomp's "
            f"runs took {omp[0]:.2f} ms by default and {omp_passive[0]:.2f} ms passive.")
    return text


def main(args):
    if len(args) != 2:
        print("usage: analyse.py DATA OUT", file=sys.stderr)
        sys.exit(2)
    data, out = args
    os.makedirs(f"{out}/blocks", exist_ok=True)
    with open(f"{data}/machine.txt", encoding="utf-8") as machine:
        run = machine.read().strip()
    sweep_text, sweep_settings = sweep(data, out)
    regimes_text, said = regimes(data, out)
    regimes_bounds = [round(math.log2(b)) for b in said["gcc", "bounds"]]
    handouts_table, counts = handouts(data)
    shifts_text, shifts_bound = shifts(data, out)
    blocks = {
        "run": f"The figures below are from one run of `lab/benchmarks.sh` ({run}).",
        "regimes": regimes_text,
        "sweep": sweep_text,
        "shifts": shifts_text,
        "construct": construct(data, out),
        "handouts": handouts_table,
        "whole-runs": whole_runs(data),
        "lesson": lesson(data, counts),
    }
    # What the pictures' captions say of their run, from its own record.
    with open(f"{out}/captions.txt", "w", encoding="utf-8") as captions:
        captions.write(f"sweep_settings={sweep_settings}\nshifts_bound={shifts_bound}\n"
                       f"regimes_bounds={' '.join(str(b) for b in regimes_bounds)}\n")
    for name, text in blocks.items():
        with open(f"{out}/blocks/{name}.md", "w", encoding="utf-8") as block:
            block.write(text.rstrip("\n") + "\n")
    if findings:
        for finding in findings:
            print("FAILED: " + finding, file=sys.stderr)
        sys.exit(1)
    print(f"analysed: {len(blocks)} blocks of figures, "
          f"{len(os.listdir(os.path.join(out, 'series')))} series for the pictures; every sample "
          f"ran on the team asked for and took time")


if __name__ == "__main__":
    main(sys.argv[1:])
