# The bound sweep (in_process sweep) as two pictures, from the files in dir
# that lab/benchmarks.sh derives, each headed by its series' title, which the
# legend takes: each build's rows by kind and team (sweep-BUILD-KIND-TEAM.csv),
# and the empty construct's time as a line (construct-RUNTIME[-passive]-line.csv):
#   time:     time per call against the bound, log-log, a team of one and of
#             two, as shipped and unoptimised, a panel per runtime, with an
#             empty parallel sections under each wait policy;
#   speed-up: the team of one's time over the team of two's against the
#             bound, a panel per build, each before the band of its own
#             pinned ceiling (the same code in two processes side by side,
#             each on a processor of its own); one legend, in the first
#             panel, for what every panel draws.
# regime says how the sweep ran; machine, where.
#   gnuplot -e "dir='...'; time_svg='...'; speedup_svg='...'; machine='...'; regime='...'" bound_sweep.gp
set datafile separator ","
file(name) = dir."/".name.".csv"
# The words that a result file's first line gives: "GCC 12, libgomp, as shipped".
identity(name) = system(sprintf("sed -n '1s/^# //p' '%s'", file(name)))
# A time panel draws both builds of a runtime: its title names the runtime.
runtime_of(name) = system(sprintf("sed -n '1{s/^# //;s/: [^:]*$//;p}' '%s'", file(name)))
# The four series of a panel sit side by side around each bound (factors
# 0.85 to 1.15 of it), so that where they lie together each stays in view.
dodge(k) = 0.85 + 0.1 * k

set terminal svg size 1000,640 dynamic font "DejaVu Sans,12" background "white"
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
set key at screen 0.08, 0.175 left top Left reverse vertical maxcols 1 font ",10" samplen 2
set multiplot layout 1,2 margins 0.08, 0.98, 0.30, 0.89 spacing 0.08 title "count_odd_even per call, ".regime.": median of the samples, bars over their middle half.\n".machine font ",11" noenhanced
do for [runtime in "gcc clang"] {
    if (runtime eq "gcc") { set key } else { unset key }
    set title runtime_of("sweep-".runtime) noenhanced
    set xrange [8:*]
    plot file("sweep-".runtime."-time-1") using ($2 * dodge(0)):($6/1000):($9/1000):($10/1000) with yerrorlines lw 2 lc "#1f77b4" pt 7 ps 0.6 title columnheader(1) noenhanced, \
         file("sweep-".runtime."-time-2") using ($2 * dodge(1)):($6/1000):($9/1000):($10/1000) with yerrorlines lw 2 lc "#ff7f0e" pt 5 ps 0.6 title columnheader(1) noenhanced, \
         file("sweep-".runtime."-unoptimised"."-time-1") using ($2 * dodge(2)):($6/1000):($9/1000):($10/1000) with yerrorlines lw 2 dt 2 lc "#1f77b4" pt 6 ps 0.6 title columnheader(1) noenhanced, \
         file("sweep-".runtime."-unoptimised"."-time-2") using ($2 * dodge(3)):($6/1000):($9/1000):($10/1000) with yerrorlines lw 2 dt 2 lc "#ff7f0e" pt 4 ps 0.6 title columnheader(1) noenhanced, \
         file("construct-".runtime."-line") using 1:($2/1000) with lines dt 3 lw 2 lc "#555555" title columnheader(1) noenhanced, \
         file("construct-".runtime."-passive-line") using 1:($2/1000) with lines dt 4 lw 2 lc "#999999" title columnheader(1) noenhanced
}
unset multiplot

# The speed-up, a panel per build, each before its own ceiling.
set terminal svg size 1000,760 dynamic font "DejaVu Sans,12" background "white"
set output speedup_svg
unset logscale y
set format y "%.1fx"
# Every point and band inside, whatever it is.
set yrange [0:*]
set offsets 0, 0, graph 0.05, 0
set ytics 0.5
set key default
set key at screen 0.08, 0.115 left top Left reverse vertical maxcols 1 font ",10" samplen 2
set multiplot layout 2,2 margins 0.08, 0.98, 0.19, 0.86 spacing 0.08, 0.1 title "When two sections pay off, ".regime.":\nthe team of one's time over the team of two's, median of the per-round ratios, bars over their middle half;\nband: the pinned ceiling, its lowest to its highest round. ".machine font ",11" noenhanced
array names[4] = ["gcc", "gcc-unoptimised", "clang", "clang-unoptimised"]
do for [k = 1:4] {
    set title identity("sweep-".names[k]) font ",11" noenhanced
    set ylabel (k % 2 == 1 ? "speed-up" : "")
    set xlabel (k > 2 ? "bound" : "")
    if (k == 1) { set key } else { unset key }
    plot file("sweep-".names[k]."-ceiling-0") using 2:7:8 with filledcurves fc rgb "#dddddd" fs solid 1.0 noborder title columnheader(1) noenhanced, \
         file("sweep-".names[k]."-speed_up-0") using 2:6:9:10 with yerrorlines lw 2 lc rgb "#2ca02c" pt 7 ps 0.5 title columnheader(1) noenhanced, \
         2 with lines lw 1.5 lc "black" dt 4 title "2x: twice as fast as the team of one", \
         1 with lines lw 1.5 lc "#888888" title "1x: no gain"
}
unset multiplot
