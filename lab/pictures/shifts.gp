# The shift benchmark (in_process shifts) as one small picture, from the
# series files in dir that the analysis writes (shifts-BUILD-relative.csv,
# shifts-BUILD-of-ceiling.csv), each headed by the program's own words for
# its build, which the legend takes, and its column names. Left: the team of one's time at each
# shift, the same code linked 0 to 112 bytes further into its page, over the
# median of the eight in the same round, which the machine's drift does not
# touch; right: the team of two's speed-up at each shift over the pinned
# ceiling of the same round, so that neither the drift nor how the machine
# shares its processors shows. The builds as shipped have each section's
# loop on a 64-byte line of its own; "inlined" is the worker as it was
# before, its loops inlined where they fell. The y ranges take in
# every bar, and the legend stands below the panels, over none of them.
# bound_label is the bound, from the run's own record.
#   gnuplot -e "dir='...'; out='...'; bound_label='2^{28}'; machine='...'" shifts.gp
set datafile separator ","
set datafile columnheaders
file(name) = dir."/shifts-".name.".csv"
title_of(name) = system(sprintf("sed -n '1s/^# //p' '%s'", file(name)))
# The builds, each a series of its own: GCC's in green, Clang's in purple;
# as shipped solid, the inlined control light and dashed.
array names[4] = ["gcc", "gcc-inlined", "clang", "clang-inlined"]
array colours[4] = ["#2ca02c", "#98df8a", "#9467bd", "#c5b0d5"]
array dashes[4] = [1, 3, 1, 3]
array points[4] = [7, 9, 5, 11]
# Series side by side around each shift, 2 bytes apart.
dodge(k) = 2 * k - 3

set terminal svg size 1000,500 dynamic font "DejaVu Sans,12" background "white"
set output out
set multiplot title sprintf("The same worker linked at eight places, called at the bound %s: medians, bars over the middle half of the rounds.\n%s", bound_label, machine) font ",11"
set xrange [-10:122]
set xtics 0,16,112
set xlabel "bytes further into its page than the first copy"
set grid xtics ytics lc "#e6e6e6"
set key at screen 0.07, 0.15 left top Left reverse vertical maxrows 2 font ",10" samplen 2
set tmargin at screen 0.84
set bmargin at screen 0.30
# Every bar inside, with room to spare above and below.
set autoscale y
set offsets 0, 0, graph 0.05, graph 0.05

set lmargin at screen 0.07
set rmargin at screen 0.48
set title "team of one: time over the round's median of the eight copies"
set ylabel "relative time"
plot for [k = 1:4] file(names[k]."-relative") using ($1 + dodge(k - 1)):"median":"p25":"p75" \
    with yerrorlines lw 2 dt dashes[k] lc rgb colours[k] pt points[k] ps 0.6 title title_of(names[k]."-relative") noenhanced

set lmargin at screen 0.57
set rmargin at screen 0.98
set title "team of two: speed-up over the same round's pinned ceiling"
set ylabel "speed-up ÷ ceiling"
set format y "%.1f"
# The builds are in the legend already; this panel's key adds its line.
set key at screen 0.75, 0.15
plot for [k = 1:4] file(names[k]."-of-ceiling") using ($1 + dodge(k - 1)):"median":"p25":"p75" \
    with yerrorlines lw 2 dt dashes[k] lc rgb colours[k] pt points[k] ps 0.6 notitle, \
    1 with lines lw 1.5 lc 'black' dt 4 title "1: as much as the pinned ceiling"
unset multiplot
