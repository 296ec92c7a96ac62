#!/bin/sh
# Renders the built-in test programme through three factory programs into one
# folder: the programme, the three renders, their plots and one summary.
# usage: tools/demo.sh RENDERER OUTDIR
set -e
render="$1"
out="${2:-demo}"
[ -x "$render" ] || { echo "demo: no renderer at '$render' (build it with 'make linux')" >&2; exit 1; }
mkdir -p "$out"

"$render" --generate-demo "$out/programme.wav"
summary="$out/summary.txt"
: > "$summary"
# program number : output name
for entry in "1:default" "10:leveller" "30:bus-comp-1"; do
  number=${entry%%:*}
  name=${entry#*:}
  "$render" --preset "$number" --gr-plot "$out/$name.png" "$out/programme.wav" "$out/$name.wav" | tee -a "$summary"
  echo >> "$summary"
done

echo
echo "Demo written to $(cd "$out" && pwd):"
echo "  programme.wav      the synthesised input (20 s: drums, bass, a vocal-like tone)"
echo "  default.wav        rendered through \"Default\"    (plot: default.png)"
echo "  leveller.wav       rendered through \"Leveller\"   (plot: leveller.png)"
echo "  bus-comp-1.wav     rendered through \"Bus Comp 1\" (plot: bus-comp-1.png)"
echo "  summary.txt        the three summaries"
