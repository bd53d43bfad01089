# The bound sweep (in_process sweep) as two pictures, from the series files
# in dir that the analysis writes (lab/analysis/analyse.py), each headed by
# its title, which the legend takes, and its column names:
#   time:     time per call against the bound, log-log, a team of one and of
#             two, a panel per runtime;
#   speed-up: the team of one's time over the team of two's against the
#             bound, a panel per runtime, each before the band of its own
#             pinned ceiling (the same code in two processes side by side,
#             each on a processor of its own); one legend, in the first
#             panel, for what every panel draws.
# regime says how the sweep ran, from the run's own record; machine, where.
#   gnuplot -e "dir='...'; time_svg='...'; speedup_svg='...'; machine='...'; regime='...'" bound_sweep.gp
set datafile separator ","
set datafile columnheaders
file(name) = dir."/".name.".csv"
# A series' title, and its panel's, from the comment lines that head its file.
title_of(name) = system(sprintf("sed -n '1s/^# //p' '%s'", file(name)))
panel_of(name) = system(sprintf("sed -n 's/^# panel: //p' '%s'", file(name)))
# The two series of a panel sit side by side around each bound, so that
# where they lie together each stays in view.
dodge(k) = 0.93 + 0.14 * k

set terminal svg size 1000,560 dynamic font "DejaVu Sans,12" background "white"
set output time_svg
set logscale x 2
set xtics 16
set format x "2^{%L}"
set mxtics 4
set logscale y 10
set format y "10^{%L}"
set grid xtics ytics lc "#e6e6e6"
set xlabel "bound"
set ylabel "time per call (µs)"
set key at screen 0.08, 0.12 left top Left reverse vertical maxcols 1 font ",10" samplen 2
set multiplot layout 1,2 margins 0.08, 0.98, 0.24, 0.84 spacing 0.08 title "count_odd_even per call, ".regime.":\nmedian of the samples, bars over their middle half.\n".machine font ",11" noenhanced
do for [runtime in "gcc clang"] {
    if (runtime eq "gcc") { set key } else { unset key }
    set title panel_of("sweep-".runtime."-time-1") noenhanced
    set xrange [8:*]
    plot file("sweep-".runtime."-time-1") using ($1 * dodge(0)):"median_us":"p25_us":"p75_us" with yerrorlines lw 2 lc "#1f77b4" pt 7 ps 0.6 title title_of("sweep-".runtime."-time-1") noenhanced, \
         file("sweep-".runtime."-time-2") using ($1 * dodge(1)):"median_us":"p25_us":"p75_us" with yerrorlines lw 2 lc "#ff7f0e" pt 5 ps 0.6 title title_of("sweep-".runtime."-time-2") noenhanced
}
unset multiplot

# The speed-up, a panel per runtime, each before its own ceiling.
set terminal svg size 1000,560 dynamic font "DejaVu Sans,12" background "white"
set output speedup_svg
unset logscale y
set format y "%.1fx"
# Every point and band inside, whatever it is.
set yrange [0:*]
set offsets 0, 0, graph 0.05, 0
set ytics 0.5
set key default
set key at screen 0.08, 0.16 left top Left reverse vertical maxcols 1 font ",10" samplen 2
set multiplot layout 1,2 margins 0.08, 0.98, 0.28, 0.80 spacing 0.08 title "When two sections pay off, ".regime.":\nthe team of one's time over the team of two's, median of the per-round ratios, bars over their middle half;\nband: the pinned ceiling, its lowest to its highest round.\n".machine font ",11" noenhanced
do for [runtime in "gcc clang"] {
    set title panel_of("sweep-".runtime."-speed-up") font ",11" noenhanced
    set ylabel (runtime eq "gcc" ? "speed-up" : "")
    if (runtime eq "gcc") { set key } else { unset key }
    plot file("sweep-".runtime."-ceiling") using "bound":"low":"high" with filledcurves fc rgb "#dddddd" fs solid 1.0 noborder title title_of("sweep-".runtime."-ceiling") noenhanced, \
         file("sweep-".runtime."-speed-up") using "bound":"median":"p25":"p75" with yerrorlines lw 2 lc rgb "#2ca02c" pt 7 ps 0.5 title title_of("sweep-".runtime."-speed-up") noenhanced, \
         2 with lines lw 1.5 lc "black" dt 4 title "2x: twice as fast as the team of one", \
         1 with lines lw 1.5 lc "#888888" title "1x: no gain"
}
unset multiplot
