# The bound sweep (in_process sweep) as two pictures, from its result files
# in dir: each build's rows by kind and team (sweep-BUILD-KIND-TEAM.csv), the
# empty construct's (construct-RUNTIME[-passive].csv), which
# lab/benchmarks.sh derives:
#   time:     time per call against the bound, log-log, a team of one and of
#             two, optimised as shipped and unoptimised, a panel per runtime,
#             with an empty parallel sections under each wait policy;
#   speed-up: the team of one's time over the team of two's against the
#             bound, a panel per build, each before the band of its own
#             two-core ceiling (the same code in two processes side by side).
#   gnuplot -e "dir='...'; time_svg='...'; speedup_svg='...'; machine='...'" bound_sweep.gp
set datafile separator ","
file(name) = dir."/".name.".csv"
# The four series of a panel sit side by side around each bound (factors
# 0.85 to 1.15 of it), so that where they lie together each stays in view.
dodge(k) = 0.85 + 0.1 * k

set terminal svg size 1000,500 dynamic font "DejaVu Sans,12" background "white"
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
set key top left font ",10" samplen 2 box opaque
set multiplot layout 1,2 title "count\\_odd\\_even per call, thread pool warm: median of the samples, bars over their middle half. ".machine font ",11"
do for [runtime in "gcc clang"] {
    set title (runtime eq "gcc" ? "GCC, libgomp" : "Clang, libomp")
    stats file("construct-".runtime) every ::1 using 6 nooutput
    empty = STATS_median / 1000
    stats file("construct-".runtime."-passive") every ::1 using 6 nooutput
    passive = STATS_median / 1000
    plot file("sweep-".runtime."-time-1") using ($2 * dodge(0)):($6/1000):($9/1000):($10/1000) with yerrorlines lw 2 lc "#1f77b4" pt 7 ps 0.6 title "team of one, optimised", \
         file("sweep-".runtime."-time-2") using ($2 * dodge(1)):($6/1000):($9/1000):($10/1000) with yerrorlines lw 2 lc "#ff7f0e" pt 5 ps 0.6 title "team of two, optimised", \
         file("sweep-".runtime."-unoptimised"."-time-1") using ($2 * dodge(2)):($6/1000):($9/1000):($10/1000) with yerrorlines lw 2 dt 2 lc "#1f77b4" pt 6 ps 0.6 title "team of one, unoptimised", \
         file("sweep-".runtime."-unoptimised"."-time-2") using ($2 * dodge(3)):($6/1000):($9/1000):($10/1000) with yerrorlines lw 2 dt 2 lc "#ff7f0e" pt 4 ps 0.6 title "team of two, unoptimised", \
         empty with lines dt 3 lw 2 lc "#555555" title "empty parallel sections, team of two", \
         passive with lines dt 4 lw 2 lc "#999999" title "the same, OMP\\_WAIT\\_POLICY=passive"
}
unset multiplot

# The speed-up, a panel per build, each before its own ceiling: the same
# code in two processes side by side, sampled in the same rounds.
set terminal svg size 1000,640 dynamic font "DejaVu Sans,12" background "white"
set output speedup_svg
unset logscale y
set format y "%.1fx"
set yrange [0:3]
set ytics 0.5
set key top left font ",10" box opaque samplen 2
set multiplot layout 2,2 title "When two sections pay off: the team of one's time over the team of two's, median of the per-sample ratios, bars over their\nmiddle half; band: the same build's team of one in two processes side by side, lowest to highest sample. ".machine font ",11"
array names[4] = ["gcc", "gcc-unoptimised", "clang", "clang-unoptimised"]
array titles[4] = ["GCC, optimised", "GCC, unoptimised", "Clang, optimised", "Clang, unoptimised"]
array colours[4] = ["#2ca02c", "#2ca02c", "#9467bd", "#9467bd"]
do for [k = 1:4] {
    set title titles[k] font ",11"
    set ylabel (k % 2 == 1 ? "speed-up" : "")
    set xlabel (k > 2 ? "bound" : "")
    if (k == 1) { set key } else { unset key }
    plot file("sweep-".names[k]."-ceiling-0") using 2:7:8 with filledcurves fc rgb "#dddddd" fs solid 1.0 noborder title "the machine's ceiling", \
         file("sweep-".names[k]."-speed_up-0") using 2:6:9:10 with yerrorlines lw 2 lc rgb colours[k] pt 7 ps 0.5 title "the team of two", \
         2 with lines lw 1.5 lc "black" dt 4 title "2x: twice as fast as the team of one", \
         1 with lines lw 1.5 lc "#888888" title "1x: no gain"
}
unset multiplot
