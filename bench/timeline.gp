# One run of the construct, a lane per thread: each thread's share of the
# region (grey), the sections it ran (blue: even, orange: odd), the fork and
# the join. Two panels: the bound 12, where the fork and join are all there
# is, and a large bound, where the two sections overlap.
#   gnuplot -e "small='12.csv'; large='large.csv'; large_label='2^26'; out='timeline.svg'" timeline.gp
set terminal svg size 900,520 dynamic font "DejaVu Sans,13" background "white"
set output out
set datafile separator ","
set multiplot layout 2,1 title "One run of parity\\_count's parallel sections (GCC, libgomp): a lane per thread" font ",15"

set ytics ("main thread" 0, "worker thread" 1)
set grid xtics lc "#dddddd"
set key outside right top
# Spans too short to see as bars (the sections at the bound 12 take well
# under a microsecond) still show as their markers: a dot where a thread
# enters and leaves the region, a triangle where it starts a section.
set style fill solid 1.0 noborder
set lmargin at screen 0.13
set rmargin at screen 0.68

# Rows of one span kind, else NaN so that the row is skipped.
is(kind) = strcol(1) eq kind
colour(s) = s == 0 ? 0x1f77b4 : 0xff7f0e

do for [p = 1:2] {
    file = p == 1 ? small : large
    label = p == 1 ? "bound 12" : "bound ".large_label
    set autoscale
    stats file using 5 every ::1 nooutput
    join = STATS_max
    set yrange [-0.7:1.7]
    unit = join > 5000 ? 1000.0 : 1.0
    set xlabel (unit > 1 ? "time since the fork (ms)" : "time since the fork (µs)")
    set title label
    if (p == 2) { unset key }
    set xrange [-0.03 * join / unit : 1.08 * join / unit]
    unset arrow
    unset label
    set arrow 1 from 0, graph 0 to 0, graph 1 nohead lw 2 lc "black" dt 2
    set label 1 "fork" at 0, graph 1.07 center
    set arrow 2 from join / unit, graph 0 to join / unit, graph 1 nohead lw 2 lc "black" dt 2
    set label 2 "join" at join / unit, graph 1.07 center
    plot file every ::1 using (is("body") ? ($4 + $5) / 2 / unit : NaN):2:($4 / unit):($5 / unit):($2 - 0.28):($2 + 0.28) \
            with boxxyerror fc "#cccccc" title "thread in the region", \
         file every ::1 using (is("section") && $3 == 0 ? ($4 + $5) / 2 / unit : NaN):2:($4 / unit):($5 / unit):($2 - 0.16):($2 + 0.16) \
            with boxxyerror fc rgb colour(0) title "section 0: even numbers", \
         file every ::1 using (is("section") && $3 == 1 ? ($4 + $5) / 2 / unit : NaN):2:($4 / unit):($5 / unit):($2 - 0.16):($2 + 0.16) \
            with boxxyerror fc rgb colour(1) title "section 1: odd numbers", \
         file every ::1 using (is("body") ? $4 / unit : NaN):2 with points pt 7 ps 0.7 lc "#888888" notitle, \
         file every ::1 using (is("body") ? $5 / unit : NaN):2 with points pt 7 ps 0.7 lc "#888888" notitle, \
         file every ::1 using (is("section") && $3 == 0 ? $4 / unit : NaN):($2 + 0.45):("section 0") \
            with labels left offset 0.5,0 font ",11" notitle, \
         file every ::1 using (is("section") && $3 == 1 ? $4 / unit : NaN):($2 - 0.45):("section 1") \
            with labels left offset 0.5,0 font ",11" notitle, \
         file every ::1 using (is("section") ? $4 / unit : NaN):2:(colour($3)) \
            with points pt 9 ps 1.4 lc rgb variable notitle
}
unset multiplot
