# The shift benchmark (in_process shifts) as one small picture, from its
# result files in dir, each build's rows by kind and team
# (shifts-BUILD-KIND-TEAM.csv), which lab/benchmarks.sh derives. Left:
# the team of one's time at each shift, the same code linked 0 to 112 bytes
# further into its page, over the median of the eight in the same round,
# which the machine's drift does not touch; right: the team of two's
# speed-up at each shift over the ceiling of the same round (the same code
# in two processes side by side), so that neither the drift nor how the
# machine shares its processors shows. The builds as shipped and
# unoptimised have each section's loop in a 64-byte line of its own;
# "inlined" is the worker as it was before, its loops inlined where they
# fell.
#   gnuplot -e "dir='...'; out='...'; bound_label='2^{28}'; machine='...'" shifts.gp
set datafile separator ","
file(name) = dir."/shifts-".name.".csv"
# The builds, each a series of its own: GCC's in green, Clang's in purple,
# light for the inlined control; as shipped solid, unoptimised dashed.
array names[6] = ["gcc", "gcc-unoptimised", "gcc-inlined", "clang", "clang-unoptimised", "clang-inlined"]
array titles[6] = ["GCC, as shipped", "GCC, unoptimised", "GCC, loops inlined as before", \
                   "Clang, as shipped", "Clang, unoptimised", "Clang, loops inlined as before"]
array colours[6] = ["#2ca02c", "#2ca02c", "#98df8a", "#9467bd", "#9467bd", "#c5b0d5"]
array dashes[6] = [1, 2, 3, 1, 2, 3]
array points[6] = [7, 6, 9, 5, 4, 11]
# Series side by side around each shift, 2 bytes apart.
dodge(k) = 2 * k - 5

set terminal svg size 1000,440 dynamic font "DejaVu Sans,12" background "white"
set output out
set multiplot layout 1,2 title sprintf("The same worker linked at eight places, called at the bound %s: medians, bars over the middle half of the rounds. %s", bound_label, machine) font ",11"
set xrange [-10:122]
set xtics 0,16,112
set xlabel "bytes further into its page than the first copy"
set grid xtics ytics lc "#e6e6e6"
set key top left font ",9" samplen 2 box opaque maxrows 3

set title "team of one: time over the round's median of the eight copies"
set ylabel "relative time"
set yrange [0.7:1.7]
plot for [k = 1:6] file(names[k]."-relative_time-1") using ($2 + dodge(k - 1)):6:9:10 \
    with yerrorlines lw 2 dt dashes[k] lc rgb colours[k] pt points[k] ps 0.6 title titles[k]

set title "team of two: speed-up over the same round's ceiling"
set ylabel "speed-up ÷ ceiling"
set format y "%.1f"
set yrange [0.4:1.4]
unset key
set label 1 "1: as much as two processes side by side got" at graph 0.02, graph 0.06 font ",9"
plot for [k = 1:6] file(names[k]."-of_ceiling-0") using ($2 + dodge(k - 1)):6:9:10 \
    with yerrorlines lw 2 dt dashes[k] lc rgb colours[k] pt points[k] ps 0.6 notitle, \
    1 with lines lw 1.5 lc 'black' dt 4 notitle
unset multiplot
