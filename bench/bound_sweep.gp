# The bound sweep as two pictures:
#   time: time per call against the bound, log-log, a team of one and a team
#         of two, optimised as shipped and unoptimised, one panel per runtime,
#         with the cost of an empty parallel sections construct;
#   speed-up: team of one over team of two against the bound, with 1x and 2x.
# Reads the tables that scripts/benchmarks.sh derives from bound_sweep's
# results (RUNTIME[-unoptimised]-team1.csv, -team2.csv, -speedup.csv and
# RUNTIME-empty.csv: bound, median, fastest, slowest) in dir:
#   gnuplot -e "dir='...'; time_svg='...'; speedup_svg='...'; machine='...'" bound_sweep.gp
set datafile separator ","
set terminal svg size 1000,480 dynamic font "DejaVu Sans,13" background "white"
set output time_svg

set logscale x 2
set xtics 16
set format x "2^{%L}"
set mxtics 4
set logscale y 10
set format y "10^{%L}"
set grid xtics ytics lc "#dddddd"
set xlabel "bound"
set ylabel "time per call (µs)"
set key top left font ",10" samplen 2 box opaque
set yrange [0.1:1e9]
set multiplot layout 1,2 title "count\\_odd\\_even per call, thread pool warm (median; bars from fastest to slowest sample). ".machine font ",12"

file(runtime, what) = dir."/".runtime."-".what.".csv"
do for [runtime in "gcc clang"] {
    set title (runtime eq "gcc" ? "GCC, libgomp" : "Clang, libomp")
    empty = real(system("cat '".file(runtime, "empty")."'"))
    plot file(runtime, "team1") using 1:2:3:4 with yerrorlines lw 2 lc "#1f77b4" pt 7 ps 0.5 title "team of one, optimised", \
         file(runtime, "team2") using 1:2:3:4 with yerrorlines lw 2 lc "#ff7f0e" pt 7 ps 0.5 title "team of two, optimised", \
         file(runtime."-unoptimised", "team1") using 1:2:3:4 with yerrorlines lw 2 dt 2 lc "#1f77b4" pt 6 ps 0.5 title "team of one, unoptimised", \
         file(runtime."-unoptimised", "team2") using 1:2:3:4 with yerrorlines lw 2 dt 2 lc "#ff7f0e" pt 6 ps 0.5 title "team of two, unoptimised", \
         empty with lines dt 3 lw 2 lc "#555555" title "empty parallel sections, team of two"
}
unset multiplot

set terminal svg size 760,480 dynamic font "DejaVu Sans,13" background "white"
set output speedup_svg
unset logscale y
set format y "%.1fx"
set ylabel "speed-up: team of one ÷ team of two"
set autoscale y
set yrange [0:2.6]
set ytics 0.5
set key bottom right font ",11" box opaque
set title "When two sections pay off. ".machine font ",12"
plot file("gcc", "speedup") using 1:2:3:4 with yerrorlines lw 2 lc "#2ca02c" pt 7 ps 0.5 title "GCC, optimised", \
     file("gcc-unoptimised", "speedup") using 1:2:3:4 with yerrorlines lw 2 dt 2 lc "#2ca02c" pt 6 ps 0.5 title "GCC, unoptimised", \
     file("clang", "speedup") using 1:2:3:4 with yerrorlines lw 2 lc "#9467bd" pt 7 ps 0.5 title "Clang, optimised", \
     file("clang-unoptimised", "speedup") using 1:2:3:4 with yerrorlines lw 2 dt 2 lc "#9467bd" pt 6 ps 0.5 title "Clang, unoptimised", \
     2 with lines lw 1.5 lc "black" dt 4 title "2x: two threads at best", \
     1 with lines lw 1.5 lc "#888888" title "1x: no gain"
