#!/bin/sh
# Builds the user manual from docs/manual/: the pictures are drawn by the renderer
# (the panel at 200 %, close-ups cut from it, gain-reduction plots of the demo
# programme), the factory programs table comes from the renderer's own list, and
# pandoc with weasyprint turns the text into one self-contained HTML file and a PDF.
# usage: tools/dist/make-manual.sh RENDERER VERSION OUT_DIR
#   writes OUT_DIR/QuarnVelmoor-VERSION-manual.pdf and .html
set -e
render="$1"; version="$2"; out="$3"
if [ ! -x "$render" ] || [ -z "$version" ] || [ -z "$out" ]; then
  echo "usage: make-manual.sh RENDERER VERSION OUT_DIR" >&2; exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
source_dir="$here/../../docs/manual"
# The system's Python, which has the Debian packages (python3-pil).
python=/usr/bin/python3
[ -x "$python" ] || python=python3
for tool in pandoc weasyprint "$python"; do
  command -v "$tool" >/dev/null || { echo "manual: $tool is missing (sh tools/install-deps.sh)" >&2; exit 1; }
done
mkdir -p "$out"
out=$(cd "$out" && pwd)
render=$(cd "$(dirname "$render")" && pwd)/$(basename "$render")
work="$out/manual-work"
rm -rf "$work"
mkdir -p "$work/pictures"
cd "$work"

# The panel at 200 % (800 x 618) and close-ups cut from it (positions at 200 %).
"$render" --screenshot pictures/panel.png --scale 2 --preset Default >/dev/null
crop() { "$python" "$here/crop-png.py" pictures/panel.png "pictures/$1.png" "$2" "$3" "$4" "$5"; }
crop top-row     70  90 660 200
crop knobs        0 280 800 270
crop meter      280 110 240 150
crop preset-bar   0 546 800  72
"$render" --screenshot pictures/panel-clear.png --scale 2 --preset "Bus Comp 2" >/dev/null

# Gain-reduction plots of the built-in demo programme at characteristic settings.
"$render" --generate-demo demo.wav >/dev/null
plot() {
  name="$1"; shift
  "$render" "$@" --gr-plot "pictures/gr-$name.png" demo.wav "render-$name.wav" >/dev/null
  rm -f "render-$name.wav"
}
plot default     --preset Default
plot ratio-low   --preset Default --set Ratio=1.5:1
plot ratio-high  --preset Default --set Ratio=10:1
plot time-fast   --preset Default --set Time=0
plot time-slow   --preset Default --set Time=10
plot comp-low    --preset Default --set Compression=2.5
plot comp-high   --preset Default --set Compression=8
plot leveller    --preset Leveller
rm -f demo.wav

# The factory programs as a Markdown table, from the renderer's list.
"$render" --list-presets | awk '
  NR == 1 { print "| No. | Name | Process | Ratio | Time | Compression | Output (dB) |";
            print "|---:|---|---|---|---:|---:|---:|"; next }
  {
    match($0, /"[^"]*"/); name = substr($0, RSTART + 1, RLENGTH - 2)
    rest = substr($0, RSTART + RLENGTH); split(rest, f, " ")
    printf "| %s | %s | %s | %s | %s | %s | %s |\n", $1, name, f[1], f[2], f[3], f[4], f[5]
  }' > programs.md
[ "$(wc -l < programs.md)" -gt 30 ] || { echo "manual: the renderer listed no factory programs" >&2; exit 1; }

# The text with the version and the table put in.
awk -v version="$version" '
  /^@FACTORY_PROGRAMS@$/ { while ((getline line < "programs.md") > 0) print line; next }
  { gsub(/@VERSION@/, version); print }' "$source_dir/manual.md" > manual.md
cp "$source_dir/manual.css" .

name="QuarnVelmoor-$version-manual"
pandoc manual.md --standalone --toc --toc-depth=2 --css manual.css --self-contained \
  --metadata title="Quarn Velmoor $version — User Manual" --metadata lang=en \
  -o "$out/$name.html"
weasyprint "$out/$name.html" "$out/$name.pdf" 2>weasyprint.log ||
  { cat weasyprint.log >&2; exit 1; }
cd "$out"
rm -rf "$work"
echo "manual: $out/$name.pdf, $out/$name.html"
