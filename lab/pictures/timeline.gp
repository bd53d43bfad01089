# One run of the construct as a runtime tells it, a lane per thread, from
# the spans that `timeline BOUND EVENTS.csv SPANS.csv` writes. Two rows: the
# bound 12, where starting the team is the whole run, and a large bound,
# where the sections run side by side; each titled by its spans file's
# caption. Beside each panel, up to two zooms of the places where marks lie
# too close to tell apart at the panel's scale (the spans file's zoom rows),
# each framed and numbered in the panel. The legend lists the kinds of mark
# that either panel draws, and nothing else.
#   gnuplot -e "small='12.csv'; large='large.csv'; runtime='GCC, libgomp';
#               out='timeline.svg'" timeline.gp
set terminal svg size 1000,660 dynamic font "DejaVu Sans,12" background "white"
set output out
set datafile separator ","
set style fill solid 1.0 border rgb "#333333"

is(kind) = strcol(1) eq kind
is_share = "(is('section0') || is('section1') || is('sections'))"
blue = "#1f77b4"; orange = "#ff7f0e"; purple = "#9467bd"; red = "#d62728"; grey = "#aaaaaa"; dark = "#555555"

# The plot command for one file's spans, x in µs after origin, divided by
# unit; titles for the legend when key_on, for the kinds that the panels
# draw; the section labels when labels_on is 1, or in a zoom, where two
# shares may lie side by side, when it is 2: only the section's number, over
# the middle of its bar; the lanes' names as y tics when lanes_on.
box(kind, colour, style, h, file, unit, title) = sprintf("'%s' every ::1 using (is('%s') ? (($3+$4)/2-origin)/%g : NaN):2:(($3-origin)/%g):(($4-origin)/%g):($2-%g):($2+%g) with boxxyerror fc rgb '%s' %s %s", file, kind, unit, unit, unit, h, h, colour, style, title eq "" || drawn[index_of(kind)] == 0 ? "notitle" : "title \"".title."\"")
kinds = "body starting section0 section1 sections wait_derived"
index_of(kind) = (sum [i = 1:words(kinds)] (word(kinds, i) eq kind ? i : 0))
spans(file, unit, key_on, labels_on, lanes_on) = \
    box("body", dark, "", 0.015, file, unit, key_on ? "in the region's body, outside its sections" : "") . ", " . \
    box("starting", grey, "fs pattern 4", 0.08, file, unit, key_on ? "starting: from the fork until the thread starts the region's body" : "") . ", " . \
    box("section0", blue, "", 0.22, file, unit, key_on ? "section 0 (the even numbers), from its hand-out to the thread's next request" : "") . ", " . \
    box("section1", orange, "", 0.22, file, unit, key_on ? "section 1 (the odd numbers), likewise" : "") . ", " . \
    box("sections", purple, "", 0.22, file, unit, key_on ? "sections 0 and 1 handed out at once (the runtime reports nothing between them)" : "") . ", " . \
    box("wait_derived", red, "fs pattern 2", 0.12, file, unit, key_on ? "waiting at the join's barrier (an implicit barrier) until the join" : "") . \
    (labels_on == 1 ? sprintf(", '%s' every ::1 using (%s ? ($3-origin)/%g : NaN):($2+0.36):5 with labels left offset 0.2,0 font ',10' notitle", file, is_share, unit) : "") . \
    (labels_on == 2 ? sprintf(", '%s' every ::1 using (%s ? (($3+$4)/2-origin)/%g : NaN):($2+0.36):(is('section0') ? '0' : is('section1') ? '1' : '0, 1') with labels center font ',10' notitle", file, is_share, unit) : "") . \
    ""

# About four tics over a range.
step(range) = (tic = 10.0**floor(log10(range)), range / tic >= 5 ? 2 * tic : range / tic >= 2 ? tic : tic / 2)

# Which kinds either file draws.
array drawn[words(kinds)]
do for [i = 1:words(kinds)] {
    drawn[i] = 0
    do for [file in small." ".large] {
        stats file every ::1 using (is(word(kinds, i)) ? 1 : 0) nooutput
        drawn[i] = drawn[i] + STATS_sum
    }
}
# Each row's title, its spans file's caption; each lane's label, the name
# that the file gives the thread of that number.
caption(file) = system(sprintf("sed -n 's/^caption,0,0,0,//p' '%s'", file))
lane(file, n) = system(sprintf("sed -n 's/^lane,%d,0,0,//p' '%s'", n, file))

# What each row's file says: the join, and its zooms.
array join_at[2]; array zooms[2]; array z_from[4]; array z_to[4]
do for [p = 1:2] {
    file = p == 1 ? small : large
    stats file every ::1 using (is('join') ? $3 : NaN) nooutput
    join_at[p] = STATS_max
    stats file every ::1 using (is('zoom') ? 1 : 0) nooutput
    zooms[p] = int(STATS_sum)
    do for [z = 0:zooms[p] - 1] {
        stats file every ::1 using (is('zoom') && $2 == z ? $3 : NaN):(is('zoom') && $2 == z ? $4 : NaN) nooutput
        z_from[2 * p - 1 + z] = STATS_min_x
        z_to[2 * p - 1 + z] = STATS_max_y
    }
}

set multiplot title sprintf("One run of parity\\_count's parallel sections (%s): a lane per thread.\nA dotted frame numbered n in a panel is enlarged as zoom n on its right.", runtime) font ",14"
set yrange [-0.55:1.7]
set grid xtics lc "#e6e6e6"
set key at screen 0.03, 0.17 left top Left reverse font ",10" samplen 2 spacing 1.1 maxrows 6

do for [p = 1:2] {
    file = p == 1 ? small : large
    join = join_at[p]
    n_zooms = zooms[p]
    unit = join > 5000 ? 1000.0 : 1.0
    top = p == 1 ? 0.85 : 0.47
    main_right = n_zooms == 0 ? 0.97 : 0.60

    # The panel.
    set lmargin at screen 0.20
    set rmargin at screen main_right
    set tmargin at screen top
    set bmargin at screen top - 0.23
    set title caption(file) font ",12"
    set xlabel (unit > 1 ? "ms since the fork" : "µs since the fork") font ",11" offset 0,0.6
    set xrange [-0.02 * join / unit : 1.04 * join / unit]
    set xtics autofreq font ",11"
    set ytics (lane(file, 0) 0, lane(file, 1) 1) scale 0 font ",11"
    unset arrow
    unset label
    unset object
    set arrow 1 from 0, graph 0 to 0, graph 1 nohead lw 1.5 lc "black" dt 2
    set label 1 "fork" at 0, graph 1.05 center font ",10"
    set arrow 2 from join / unit, graph 0 to join / unit, graph 1 nohead lw 1.5 lc "black" dt 2
    set label 2 "join" at join / unit, graph 1.05 center font ",10"
    # Each zoom's place, framed and numbered (a frame at least 1% wide).
    do for [z = 0:n_zooms - 1] {
        zfrom = z_from[2 * p - 1 + z]
        zto = z_to[2 * p - 1 + z]
        half = (zto - zfrom < 0.01 * join ? 0.01 * join : zto - zfrom) / 2
        middle = (zfrom + zto) / 2
        set object 10 + z rect from (middle - half) / unit, graph 0.03 to (middle + half) / unit, graph 0.97 fs empty border rgb "#444444" dt 3 lw 1.2
        set label 10 + z sprintf("%d", z + 1) at (middle + half) / unit, graph 0.9 left offset 0.3,0 font ",10" tc rgb "#444444"
    }
    if (p == 1) { set key } else { unset key }
    origin = 0
    eval "plot " . spans(file, unit, p == 1, p == 2, 1)

    # The zooms, in µs.
    do for [z = 0:n_zooms - 1] {
        zfrom = z_from[2 * p - 1 + z]
        zto = z_to[2 * p - 1 + z]
        zleft = n_zooms == 1 ? 0.66 : (z == 0 ? 0.66 : 0.83)
        set lmargin at screen zleft
        set rmargin at screen (n_zooms == 1 ? 0.97 : zleft + 0.14)
        set title sprintf("zoom %d, from %g µs", z + 1, zfrom < 0 ? 0 : floor(zfrom * 10) / 10.0) font ",10"
        # Its axis in µs from a round time just before it, which the title
        # gives: the times themselves would not fit under the tics.
        origin = zfrom < 0 ? 0 : floor(zfrom * 10) / 10.0
        set xlabel "µs after that" font ",10" offset 0,0.6
        set xrange [zfrom - origin : zto - origin]
        set xtics step(zto - zfrom) font ",9"
        set ytics ("" 0, "" 1) scale 0
        unset arrow
        unset label
        unset object
        if (join >= zfrom && join <= zto) {
            set arrow 2 from join - origin, graph 0 to join - origin, graph 1 nohead lw 1.5 lc "black" dt 2
            set label 2 "join" at join - origin, graph 1.05 center font ",10"
        }
        unset key
        eval "plot " . spans(file, 1.0, 0, 2, 0)
    }
}
unset multiplot
