# The regimes (in_process regimes) as one picture, from the series files in
# dir that the analysis writes, one per runtime and policy
# (regimes-RUNTIME-POLICY.csv): its title the policy as the program names
# it, its panel the program, and a row per regime: x, regime, at the first
# of the two bounds (bound_a, 2^24 in a full run) the team of two's
# speed-up (median, 25th and 75th percentile of the rounds) and the pinned
# ceiling (median), the same at the second (bound_b, 2^28), and the share of
# the team of two's calls (%) in which one thread ran both sections and in
# which both threads were on one processor.
#   gnuplot -e "dir='...'; bound_a=24; bound_b=28; out='...'; machine='...'" regimes.gp
set terminal svg size 1000,1040 dynamic font "DejaVu Sans,12" background "white"
set output out
set datafile separator ","
set datafile columnheaders
set style fill solid 0.85 border rgb "#333333"
set boxwidth 0.8
set grid ytics lc "#e6e6e6"
# The policies' colours, in the order of the blocks.
colours = "#7f7f7f #1f77b4 #2ca02c #ff7f0e"
policies = "nothing-set spread close active"
file(runtime, i) = sprintf("%s/regimes-%s-%s.csv", dir, runtime, word(policies, i))
title_of(name) = system(sprintf("sed -n '1s/^# //p' '%s'", name))
panel_of(name) = system(sprintf("sed -n 's/^# panel: //p' '%s'", name))
ceiling_title = "the pinned ceiling: the team of one in two processes on a processor each, the same rounds (median)"

set multiplot layout 4,2 margins 0.07, 0.98, 0.14, 0.90 spacing 0.07, 0.07 title "The team of two against the team of one in three regimes, under four settings of the runtime: warm (woken by calls just before), woken (after a\npause of 250 ms, longer than either runtime spins) and fresh (a process's first calls).\nSpeed-up: median of the rounds, bars over their middle half. ".machine font ",11"
set xrange [-1:15]
set xtics ("warm team" 1.5, "woken team" 6.5, "fresh process" 11.5) scale 0
set key at screen 0.07, 0.112 left top Left reverse vertical maxcols 1 font ",10" samplen 2 spacing 1.05
do for [row = 1:4] {
    do for [side = 1:2] {
        runtime = side == 1 ? "gcc" : "clang"
        if (row == 1 && side == 1) { set key } else { unset key }
        if (row <= 2) {
            power = row == 1 ? bound_a : bound_b
            set title sprintf("%s: the bound 2^{%d}", panel_of(file(runtime, 1)), power) font ",11"
            set ylabel (side == 1 ? "speed-up" : "")
            set format y "%.1fx"
            # Every bar and mark inside, whatever it is.
            set yrange [0:*]
            set offsets 0, 0, graph 0.08, 0
            set ytics 0.5
            s = row == 1 ? "_a" : "_b"
            plot for [i = 1:4] file(runtime, i) using "x":"speed".s:"p25".s:"p75".s:(0.8) with boxerrorbars lc rgb word(colours, i) title title_of(file(runtime, i)) noenhanced, \
                 for [i = 1:4] file(runtime, i) using "x":"ceiling".s with points pt 7 ps 0.7 lc "black" title (i == 1 ? ceiling_title : ""), \
                 2 with lines dt 4 lw 1.5 lc "black" title "2x: twice as fast as the team of one", \
                 1 with lines lw 1.5 lc "#888888" title "1x: no gain"
        } else {
            set title sprintf("%s: %s", panel_of(file(runtime, 1)), row == 3 ? "one thread ran both sections" : "both threads on one processor") font ",11"
            set ylabel (side == 1 ? "% of the calls" : "")
            set format y "%.0f"
            set yrange [0:105]
            set offsets 0, 0, 0, 0
            set ytics 25
            c = row == 3 ? "one_thread_both" : "one_processor"
            plot for [i = 1:4] file(runtime, i) using "x":c with boxes lc rgb word(colours, i) title title_of(file(runtime, i)) noenhanced
        }
    }
}
unset multiplot
