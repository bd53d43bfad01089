#!/usr/bin/env bash
# Builds the laboratory (lab/CMakeLists.txt) with GCC and with Clang, runs
# its benchmarks, prints the figures of lab/README.md as Markdown tables and
# draws its pictures (lab/pictures/*.svg, each rendered to PNG as a viewer
# would, and checked against the data it was drawn from by
# lab/pictures/check_pictures.py). Says on standard error which benchmark
# runs. Checks, whatever the machine's speed, what must hold of every run:
# each team was the size asked for in every sample, every time and CPU time
# is above zero, and each runtime's hand-outs add up to its runs. No check
# compares two times.
#   lab/benchmarks.sh           the figures; the pictures replace lab/pictures/*.svg
#   lab/benchmarks.sh --quick   CI: the laboratory's lint and its test, then
#                               every benchmark once and small; its figures
#                               mean nothing, and it leaves them and its
#                               pictures in build/lab-results/quick
source "$(dirname "$0")/../scripts/common.sh"

need gnuplot gnuplot-nox
need rsvg-convert librsvg2-bin
need python3 python3
need nm binutils
need clang++ clang

quick=0 whole_runs=401 handouts=1000 flag=() results=build/lab-results/full lint=OFF
if [ "${1:-}" = "--quick" ]; then
    quick=1 whole_runs=3 handouts=20 flag=(--quick) results=build/lab-results/quick lint=ON
fi
rm -rf "$results"
mkdir -p "$results/data"
# A quick run's noise must never reach the committed pictures.
pictures_before=$(git status --porcelain -- lab/pictures 2>/dev/null || true)
data=$results/data
pictures=$scratch/pictures # drawn here, put in place at the end
mkdir -p "$pictures"
# The sweep runs with the team bound to processors apart, and warm: three
# calls wake it before each sample. The words are said once, here, for the
# run and for the picture's caption.
sweep_setting=OMP_PROC_BIND=spread
sweep_regime="the team warm (three calls wake it before each sample), $sweep_setting"

stage=0
progress() {
    stage=$((stage + 1))
    printf '[%d/9] %s\n' "$stage" "$*" >&2
}

# table LEFT TITLE COLUMN...: a Markdown table's title, head and alignment
# row; the first LEFT columns are text, the others numbers.
table() {
    local left=$1 title=$2 i
    shift 2
    printf '%s\n\n|' "$title"
    printf ' %s |' "$@"
    printf '\n|'
    for ((i = 0; i < $#; i++)); do
        if [ "$i" -lt "$left" ]; then printf -- '---|'; else printf -- '---:|'; fi
    done
    printf '\n'
}

# awk's median and nearest-rank percentile of a[1..n], as statistics.h has
# them; a result file's first line, its program's identity, and its header
# are skipped by the pattern data().
awk_stats='function sorted(a, n,    i, j, x) {
    for (i = 2; i <= n; i++) { x = a[i]; for (j = i - 1; j >= 1 && a[j] > x; j--) a[j + 1] = a[j]; a[j + 1] = x }
}
function median(a, n) { sorted(a, n); return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
function nearest(a, n, p) { sorted(a, n); return a[int(p * (n - 1) + 0.5) + 1] }
function data() { return $0 !~ /^#/ && $1 != "kind" && $1 != "runtime" && $1 != "what" }'

progress "building the laboratory with GCC and with Clang"
# From its own folder, as a parent project takes the product in; warnings are
# errors here, and a quick run lints the laboratory's own sources.
lab_options=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
quietly cmake -S lab -B build/lab "${lab_options[@]}" -DPARITY_COUNT_LINT=$lint
quietly cmake --build build/lab
quietly cmake -S lab -B build/lab-clang "${lab_options[@]}" -DCMAKE_CXX_COMPILER=clang++
quietly cmake --build build/lab-clang
if [ "$quick" = 1 ]; then
    quietly ctest --test-dir build/lab --output-on-failure --no-tests=error
    echo "The laboratory: its lint clean, $(tail -n 3 "$scratch/step.log" | grep 'tests passed')"
fi
bin() { if [ "$1" = gcc ]; then echo build/lab/benchmarks; else echo build/lab-clang/benchmarks; fi; }
# The in-process program of a build named COMPILER[-unoptimised|-inlined].
program_of() {
    case $1 in
    *-unoptimised) echo in_process_unoptimised ;;
    *-inlined) echo in_process_inlined ;;
    *) echo in_process ;;
    esac
}
# Each program says what it is, and the figures and pictures say what it
# said; that its words are true of its code, its symbols show: a build that
# says its loops are inlined holds no loop of its own, every other one holds
# sixteen (eight copies, two loops), each on a 64-byte line of its own.
for compiler in gcc clang; do
    for build in "$compiler" "$compiler-unoptimised" "$compiler-inlined"; do
        program=$(bin "$compiler")/$(program_of "$build")
        "$program" construct "$scratch/identity.csv" --quick
        says=$(sed -n '1s/^# //p' "$scratch/identity.csv")
        loops=$(nm "$program" | grep -c ' [tT] .*count_every_other' || true)
        lined=$(nm "$program" | awk '/ [tT] .*count_every_other/ && $1 ~ /(00|40|80|c0)$/' | wc -l)
        want=16
        [[ $says == *"loops inlined"* ]] && want=0
        if [ "$loops" != "$want" ] || [ "$lined" != "$want" ]; then
            echo "FAILED: $program says '$says', and holds $loops loops of their own, $lined on a line" >&2
            exit 1
        fi
    done
done
echo "Each program's words for its build are true of it: 16 loops on lines of their own where it says so, none where it says its loops are inlined"

# lscpu needs /sys, which a bare root may lack; the model is only a label.
model=$(lscpu 2>/dev/null | sed -n 's/^Model name: *//p' | head -1 || true)
machine="$(nproc) CPUs, ${model:-unknown model}"
echo "Machine: $machine, Linux $(uname -r), $(g++ --version | head -1), $(clang++ --version | head -1)"
echo

progress "whole runs ($whole_runs rounds)"
"$(bin gcc)/whole_runs" "$whole_runs" "$(bin gcc)/sequential_reference" \
    "parity_count (GCC, libgomp)=build/lab/parity_count/parity_count" \
    "minimal OpenMP program (GCC, libgomp)=$(bin gcc)/minimal_openmp" \
    "parity_count (Clang, libomp)=build/lab-clang/parity_count/parity_count" | tee "$data/whole_runs.md"
echo

# The words that a result file's first line gives: "GCC 12 with libgomp: as shipped".
identity() { sed -n '1s/^# //p' "$1"; }

progress "the empty construct, each runtime under each wait policy"
for runtime in gcc clang; do
    "$(bin $runtime)/in_process" construct "$data/construct-$runtime.csv" "${flag[@]}"
    OMP_WAIT_POLICY=passive "$(bin $runtime)/in_process" construct \
        "$data/construct-$runtime-passive.csv" "${flag[@]}"
done
table 2 "An empty parallel sections on a warm team of two (median of the samples, and the middle half of them):" \
    "program" "wait policy" "per construct"
for runtime in gcc clang; do
    for policy in "" -passive; do
        awk -F, -v name="$(identity "$data/construct-$runtime.csv")" -v policy="${policy:+passive}" \
            "$awk_stats"'data() { printf "| %s | %s | %.2f µs (%.2f to %.2f) |\n", name,
                policy == "" ? "default" : policy, $6 / 1000, $9 / 1000, $10 / 1000 }' \
            "$data/construct-$runtime$policy.csv"
    done
done
echo

progress "the bound sweep ($sweep_regime): GCC and Clang, as shipped and unoptimised"
builds=(gcc gcc-unoptimised clang clang-unoptimised)
for build in "${builds[@]}"; do
    echo "  $build" >&2
    env "$sweep_setting" "$(bin "${build%%-*}")/$(program_of "$build")" sweep \
        "$data/sweep-$build.csv" "${flag[@]}"
done
table 1 "Bound sweep, in process, $sweep_regime: the same count_odd_even call on a team of one and on a team of two (medians; speed-up and ceiling: medians of the per-round ratios, with the middle half of them):" \
    "program" "bound 12, team of one" "bound 12, team of two" "team of two faster from" "speed-up at the top" "pinned ceiling at the top" "waited for the idle thread (median)"
for build in "${builds[@]}"; do
    awk -F, -v name="$(identity "$data/sweep-$build.csv")" "$awk_stats"'
        !data() { next }
        $1 == "time" && $3 == 1 { one[$2] = $6; order[++n] = $2 }
        $1 == "time" && $3 == 2 { two[$2] = $6 }
        $1 == "speed_up" { gain[$2] = $6; gain_low[$2] = $9; gain_high[$2] = $10 }
        $1 == "ceiling" { ceiling[$2] = sprintf("%.2fx (%.2f to %.2f)", $6, $9, $10) }
        $1 == "waited_ms" { waited[++w] = $6 }
        function us(ns) { return sprintf("%.2f µs", ns / 1000) }
        END {
            # The smallest bound from which the team of two wins at every
            # larger bound too.
            from = "never"
            for (i = n; i >= 1 && gain[order[i]] > 1; i--) { from = order[i] }
            top = order[n]
            printf "| %s | %s | %s | %s | %.2fx (%.2f to %.2f) at %s | %s | %.1f ms |\n", name, us(one[12]),
                us(two[12]), from, gain[top], gain_low[top], gain_high[top], top, ceiling[top],
                median(waited, w)
        }' "$data/sweep-$build.csv"
done
echo

progress "the shifts: each build with its worker linked at eight places"
shift_builds=(gcc gcc-unoptimised gcc-inlined clang clang-unoptimised clang-inlined)
for build in "${shift_builds[@]}"; do
    echo "  $build" >&2
    "$(bin "${build%%-*}")/$(program_of "$build")" shifts "$data/shifts-$build.csv" "${flag[@]}"
done
shift_power=$((quick ? 20 : 28))
table 1 "Shifts: the same worker linked 0 to 112 bytes further into its page, at the bound 2^$shift_power, the eight copies in turn in each round (medians over the rounds; the team of one's time relative to the round's median of the eight; each section's time from the runtime's events):" \
    "program" "team of one, relative: slowest and fastest shift" "speed-up: slowest and fastest shift" "speed-up ÷ ceiling: lowest and highest" "section 0 ÷ section 1, team of one: farthest from 1" "the same, team of two" "pinned ceiling"
for build in "${shift_builds[@]}"; do
    awk -F, -v name="$(identity "$data/shifts-$build.csv")" "$awk_stats"'
        !data() { next }
        $1 == "relative_time" { r = $6; if (n++ == 0 || r > slow) { slow = r; slow_at = $2 }; if (n == 1 || r < fast) { fast = r; fast_at = $2 } }
        $1 == "speed_up" { g = $6; if (m++ == 0 || g < worst) { worst = g; worst_at = $2 }; if (m == 1 || g > best) { best = g; best_at = $2 } }
        $1 == "of_ceiling" { o = $6; if (l++ == 0 || o < o_low) { o_low = o; o_low_at = $2 }; if (l == 1 || o > o_high) { o_high = o; o_high_at = $2 } }
        $1 == "section_ratio" { q = $6 > 1 ? $6 : 1 / $6; if (q > one) { one = q; one_v = $6; one_at = $2 } }
        $1 == "section0_ns" && $3 == 2 { s0[$2] = $6 }
        $1 == "section1_ns" && $3 == 2 { s1[$2] = $6 }
        $1 == "ceiling" { c[++k] = $6 }
        END {
            for (s in s0) { q = s0[s] / s1[s]; d = q > 1 ? q : 1 / q; if (d > two) { two = d; two_v = q; two_at = s } }
            printf "| %s | %.2f (at %s) and %.2f (at %s) | %.2fx (at %s) and %.2fx (at %s) | %.2f (at %s) and %.2f (at %s) | %s | %.2f (at %s) | %.2fx |\n",
                name, slow, slow_at, fast, fast_at, worst, worst_at, best, best_at, o_low, o_low_at, o_high, o_high_at,
                one_at == "" ? "not told apart (one share)" : sprintf("%.3f (at %s)", one_v, one_at),
                two_v, two_at, median(c, k)
        }' "$data/shifts-$build.csv"
done
echo

progress "the regimes: warm, woken and fresh teams under four settings, on each runtime"
for runtime in gcc clang; do
    echo "  $runtime" >&2
    mkdir -p "$data/regimes-$runtime"
    "$(bin $runtime)/in_process" regimes "$data/regimes-$runtime" "${flag[@]}"
done
# Per runtime, regime and setting: the speed-up and the ceiling at each
# bound, medians of the rounds; and over all the team of two's calls the
# share in which one thread ran both sections, or both threads shared a
# processor, and the switches and migrations per call. Each runtime's
# picture file too (regimes.gp).
regimes_figures() {
    awk -F, -v picture="$2" -v name="$(identity "$1/samples.csv")" "$awk_stats"'
        !data() { next }
        FILENAME ~ /samples/ {
            key = $2 SUBSEP $3 SUBSEP $4
            k = ++rounds[key]
            speed[key, k] = $6 / $7; ceiling[key, k] = $8; of[key, k] = $6 / $7 / $8
            if (!($2 in seen)) { seen[$2] = 1; policies[++np] = $2 }
            if (!($4 in seen_bound)) { seen_bound[$4] = 1; bounds[++nb] = $4 }
            next
        }
        $5 == 2 {
            key = $2 SUBSEP $3
            calls[key]++
            both[key] += $10 >= 0 && $10 == $11
            shared[key] += ($12 >= 0 && $12 == $14) || ($13 >= 0 && $13 == $15)
            switches[key] += $16; migrations[key] += $17
        }
        function stat(array, key, p,    i, n, v) {
            n = rounds[key]
            for (i = 1; i <= n; i++) v[i] = array[key, i]
            return p == "median" ? median(v, n) : nearest(v, n, p)
        }
        function power(b,    p) { for (p = 0; 2 ^ p < b; p++); return p }
        END {
            split("warm woken fresh", regimes, " ")
            printf "# %s\n", name > picture
            for (p = 1; p <= np; p++) {
                printf "%s\n", policies[p] > picture
                for (r = 1; r <= 3; r++) {
                    cells = ""
                    for (b = 1; b <= nb; b++) {
                        key = policies[p] SUBSEP regimes[r] SUBSEP bounds[b]
                        cells = cells sprintf(" %.2fx (%.2fx) |", stat(speed, key, "median"), stat(ceiling, key, "median"))
                    }
                    # The last two bounds, 2^24 and 2^28 in a full run.
                    k24 = policies[p] SUBSEP regimes[r] SUBSEP bounds[nb > 1 ? nb - 1 : 1]
                    k28 = policies[p] SUBSEP regimes[r] SUBSEP bounds[nb]
                    key = policies[p] SUBSEP regimes[r]
                    printf "| %s | %s | %s |%s %.2f and %.2f | %.0f%% | %.0f%% | %.2f and %.2f |\n", name,
                        regimes[r], policies[p], cells, stat(of, k24, "median"), stat(of, k28, "median"),
                        100 * both[key] / calls[key], 100 * shared[key] / calls[key],
                        switches[key] / calls[key], migrations[key] / calls[key]
                    printf "%d,%s,%.4g,%.4g,%.4g,%.4g,%.4g,%.4g,%.4g,%.4g,%.4g,%.4g\n", (r - 1) * 5 + p - 1,
                        regimes[r], stat(speed, k24, "median"), stat(speed, k24, 0.25), stat(speed, k24, 0.75),
                        stat(ceiling, k24, "median"), stat(speed, k28, "median"), stat(speed, k28, 0.25),
                        stat(speed, k28, 0.75), stat(ceiling, k28, "median"),
                        100 * both[key] / calls[key], 100 * shared[key] / calls[key] > picture
                }
                printf "\n\n" > picture
            }
        }' "$1/samples.csv" "$1/calls.csv"
}
bounds_head=("2^20" "2^24" "2^28")
[ "$quick" = 0 ] || bounds_head=("2^16")
head_cells=()
for bound in "${bounds_head[@]}"; do head_cells+=("speed-up at $bound (pinned ceiling)"); done
table 3 "Regimes: each sample a process of its own, the pinned ceiling right after each pair of samples (medians of the rounds); of the team of two's calls, the share in which one thread ran both sections or both threads were on one processor, and the involuntary switches and migrations of the process's threads per call:" \
    "program" "regime" "setting" "${head_cells[@]}" "speed-up ÷ ceiling at the last two bounds" "one thread ran both" "both threads on one CPU" "switches and migrations per call"
for runtime in gcc clang; do
    regimes_figures "$data/regimes-$runtime" "$data/regimes-$runtime.dat"
done
echo

large_bound=$((1 << 26)) # the timelines' second run
progress "timelines of one run on each runtime, at the bound 12 and at 2^26, and $handouts runs' hand-outs"
for runtime in gcc clang; do
    for bound in 12 $large_bound; do
        "$(bin $runtime)/timeline" "$bound" "$data/events-$runtime-$bound.csv" \
            "$data/spans-$runtime-$bound.csv" >/dev/null
    done
    "$(bin $runtime)/timeline" handouts "$handouts" "$data/handouts-$runtime.csv"
done
table 2 "Which thread took which section, over $handouts runs of the program at the bound 12, each a fresh process (fork to join: median, and the tenth to the ninetieth percentile):" \
    "runtime" "hand-outs" "fork to join"
for runtime in gcc clang; do
    awk -F, -v name="$(identity "$data/construct-$runtime.csv" | sed 's/:.*//')" '
        NR == 1 { next }
        $1 == "runs" { runs = $2; next }
        $1 ~ /^fork_to_join_us_/ { v[substr($1, 17)] = $2; next }
        { counts = counts (counts == "" ? "" : "; ") $1 ": " $2 }
        END { printf "| %s | %s | %.0f µs (%.0f to %.0f) |\n", name,
                  counts, v["median"], v["p10"], v["p90"] }' "$data/handouts-$runtime.csv"
done
echo

progress "drawing the pictures, each checked against its data"
# Each result file's rows by kind and team, a file each, headed by the
# series' title, which the pictures' legends take: sweep-gcc.csv gives
# sweep-gcc-time-1.csv ("team of one: as shipped"), ... No title holds a
# comma, which would split it.
for result in "$data"/sweep-*.csv "$data"/shifts-*.csv; do
    awk -F, -v prefix="${result%.csv}" -v identity="$(identity "$result")" '
        BEGIN { kind = identity; sub(/.*: /, "", kind) }
        NR > 2 && NF == 12 {
            file = prefix "-" $1 "-" $3 ".csv"
            if (!(file in titled)) {
                titled[file] = 1
                if (prefix ~ /shifts/) title = identity
                else if ($1 == "time") title = ($3 == 1 ? "team of one: " : "team of two: ") kind
                else if ($1 == "ceiling") title = "the pinned ceiling: the team of one in two processes on a processor each"
                else title = "the team of two"
                print title > file
            }
            print > file
        }' "$result"
done
# The empty construct's time as a line across the sweep's bounds.
for runtime in gcc clang; do
    for policy in "" -passive; do
        awk -F, -v title="an empty parallel sections on a team of two${policy:+ with OMP_WAIT_POLICY=passive}" \
            "$awk_stats"'data() { print title; printf "1,%s\n2147483647,%s\n", $6, $6 }' \
            "$data/construct-$runtime$policy.csv" >"$data/construct-$runtime$policy-line.csv"
    done
done
quietly gnuplot -e "dir='$data'; time_svg='$pictures/bound_sweep_time.svg'; \
    speedup_svg='$pictures/bound_sweep_speedup.svg'; machine='$machine'; regime='$sweep_regime'" \
    lab/pictures/bound_sweep.gp
quietly gnuplot -e "dir='$data'; out='$pictures/shifts.svg'; \
    bound_label='2^{$shift_power}'; machine='$machine'" lab/pictures/shifts.gp
quietly gnuplot -e "left='$data/regimes-gcc.dat'; right='$data/regimes-clang.dat'; \
    out='$pictures/regimes.svg'; machine='$machine'" lab/pictures/regimes.gp
for runtime in gcc clang; do
    quietly gnuplot -e "small='$data/spans-$runtime-12.csv'; large='$data/spans-$runtime-$large_bound.csv'; \
        runtime='$(identity "$data/construct-$runtime.csv" | sed 's/:.*//')'; out='$pictures/timeline-$runtime.svg'" \
        lab/pictures/timeline.gp
done
# Each must render as a reader's viewer would, and show what its data holds.
for svg in "$pictures"/*.svg; do
    quietly rsvg-convert "$svg" -o "${svg%.svg}.png"
done
reference_lines=("2x: twice as fast as the team of one" "1x: no gain")
check_picture() { python3 lab/pictures/check_pictures.py "$@"; }
check_picture series "$pictures/bound_sweep_time.svg" "$data"/sweep-{gcc,clang}{,-unoptimised}-time-[12].csv \
    "$data"/construct-*-line.csv
check_picture series "$pictures/bound_sweep_speedup.svg" "$data"/sweep-*-speed_up-0.csv \
    "$data"/sweep-*-ceiling-0.csv --also "${reference_lines[@]}"
check_picture series "$pictures/shifts.svg" "$data"/shifts-*-relative_time-1.csv \
    "$data"/shifts-*-of_ceiling-0.csv --also "1: as much as the pinned ceiling"
check_picture blocks "$pictures/regimes.svg" "$data"/regimes-{gcc,clang}.dat --also "${reference_lines[@]}" \
    "the pinned ceiling: the team of one in two processes on a processor each, the same rounds (median)"
for runtime in gcc clang; do
    check_picture timeline "$pictures/timeline-$runtime.svg" \
        "$data/spans-$runtime-12.csv" "$data/events-$runtime-12.csv" \
        "$data/spans-$runtime-$large_bound.csv" "$data/events-$runtime-$large_bound.csv"
done

# What must hold whatever the machine's speed.
check() {
    if ! awk -F, "$awk_stats$2" "${@:3}"; then
        echo "FAILED: $1" >&2
        exit 1
    fi
}
for build in "${builds[@]}"; do
    check "every sample of $build ran on the team asked for" \
        'data() && $1 == "time" && ($11 != $3 || $12 != $3) { bad = 1 } END { exit bad }' \
        "$data/sweep-$build.csv"
done
for build in "${shift_builds[@]}"; do
    check "every sample of $build's shifts ran on the team asked for, each section took time" \
        'data() && ($1 == "time" && ($11 != $3 || $12 != $3) || $1 ~ /^section[01]/ && $3 == 2 && $6 <= 0) { bad = 1 }
         END { exit bad }' "$data/shifts-$build.csv"
done
for runtime in gcc clang; do
    check "every call of the $runtime regimes ran on the team asked for and took time" \
        'data() && ($9 != $5 || $8 <= 0) { bad = 1 } END { exit bad }' "$data/regimes-$runtime/calls.csv"
    check "$runtime's hand-outs add up to its runs" \
        'NR > 1 && $1 == "runs" { runs = $2; next } NR > 1 && $1 !~ /^fork_to_join/ { sum += $2 }
         END { exit sum != runs }' "$data/handouts-$runtime.csv"
done
check "every whole run took CPU time" \
    '/^\| .* \| [0-9.]+ \| [0-9.]+ \|/ { split($0, c, "|"); if (c[5] + 0 <= 0) bad = 1; rows++ }
     END { exit bad || rows == 0 }' "$data/whole_runs.md"
echo "Checked: the teams, the CPU times, the hand-outs, and each picture against its data."
# Said, not checked: the orderings that a machine's speed can turn around.
for runtime in gcc clang; do
    awk -F, '$1 == "join" { j[++n] = $5 } END {
        printf "%s: the region took %.0f µs at the bound 12 and %.0f µs at 2^26\n", r, j[1], j[2] }' \
        r="$runtime" "$data/events-$runtime-12.csv" "$data/events-$runtime-$large_bound.csv"
done

if [ "$quick" = 1 ]; then
    cp "$pictures"/* "$results/"
    echo "Pictures (a quick run's): $results/*.svg"
else
    cp "$pictures"/*.svg lab/pictures/
    echo "Pictures: lab/pictures/*.svg; the numbers behind them: $data"
fi
if [ "$quick" = 1 ] && [ "$(git status --porcelain -- lab/pictures 2>/dev/null || true)" != "$pictures_before" ]; then
    git status --porcelain -- lab/pictures >&2
    echo "FAILED: a quick run changed lab/pictures, which holds a full run's pictures" >&2
    exit 1
fi
