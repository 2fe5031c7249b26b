# Throughput bars per corpus for quilix, cat and recode l1..h, from the chart data that
# bench/report.py writes. Called by bench/run.sh as
#   gnuplot -e "data='chart.dat'; title='chart.title'; output='docs/bench.png'" bench/plot.gp
# where chart.title holds the second line of the title.
set terminal pngcairo size 1000,560 font "DejaVu Sans,11"
set output output
heading = "Whole-program throughput, output to /dev/null (higher is better)"
set title heading."\n".system("cat '".title."'")
set ylabel "MB/s (log scale)"
set logscale y
set grid ytics mytics
set style data histograms
set style histogram clustered gap 1
set style fill solid 0.85 border -1
set boxwidth 0.9
set key top right
set xtics nomirror
set ytics nomirror
plot data using 2:xtic(1) title "quilix" linecolor rgb "#1f77b4", \
     '' using 3 title "cat" linecolor rgb "#7f7f7f", \
     '' using 4 title "recode l1..h" linecolor rgb "#d62728"
