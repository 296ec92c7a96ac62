#!/bin/sh
# Side-by-side table: our plug-in (Valve, Clear, Off; float and double; on the
# fastest kernel path and, rows -SSE2, forced onto SSE2) and the peer
# compressors, at 44.1, 48 and 96 kHz, on the 60 s programme signal of
# velmoor-compare: ns per stereo frame (median of the rounds, plug-ins taking
# turns block by block) and instructions per stereo frame inside the process call
# (valgrind --tool=callgrind --toggle-collect=qvCompareProcess).
#
#   sh bench/compare.sh <build dir>          (make bench-compare)
# Needs: valgrind, and the Debian packages zam-plugins and lsp-plugins-vst.
# Then, when the Windows builds and Wine are there: both DLLs' time under the
# same host code (velmoor-compare.exe) against the Linux module's, per path.
set -eu
build=${1:-build/linux}
host="$build/bench/velmoor-compare"
ours="$build/vst/QuarnVelmoor.so"
zam=/usr/lib/vst/ZamCompX2-vst.so
lsp=/usr/lib/vst/lsp-plugins/compressor-stereo.so
seconds=${SECONDS_OF_SIGNAL:-60}
rounds=${ROUNDS:-5}
for f in "$host" "$ours" "$zam" "$lsp"; do
  [ -e "$f" ] || { echo "missing $f (apt-get install zam-plugins lsp-plugins-vst; make linux)" >&2; exit 1; }
done
command -v valgrind >/dev/null || { echo "valgrind is needed for the instruction counts" >&2; exit 1; }

plugins="Valve-float=$ours:float:p0=1
Valve-double=$ours:double:p0=1
Clear-float=$ours:float:p0=0.5
Clear-double=$ours:double:p0=0.5
Off-float=$ours:float:p0=0
Off-double=$ours:double:p0=0
Valve-float-SSE2=$ours:float:kernel=sse2:p0=1
Valve-double-SSE2=$ours:double:kernel=sse2:p0=1
Clear-float-SSE2=$ours:float:kernel=sse2:p0=0.5
Clear-double-SSE2=$ours:double:kernel=sse2:p0=0.5
ZamCompX2-4.1=$zam:float
LSP-Compressor-Stereo-1.2.5=$lsp:float"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Instruction counts, all configurations in parallel.
jobs=${JOBS:-$(nproc)}
for rate in 44100 48000 96000; do
  echo "$plugins" | while IFS= read -r entry; do
    label=${entry%%=*}
    echo "$rate $label $entry"
  done
done > "$work/jobs"
while read -r rate label entry; do
  echo "valgrind --tool=callgrind --toggle-collect=qvCompareProcess --callgrind-out-file=$work/cg.$label.$rate \
    $host --once --rate $rate --seconds $seconds '$entry' > /dev/null 2> $work/log.$label.$rate"
done < "$work/jobs" | xargs -P "$jobs" -I{} sh -c "{}"

# Wall time: one run per rate, every configuration taking turns.
for rate in 44100 48000 96000; do
  # shellcheck disable=SC2086
  echo "$plugins" | tr '\n' '\0' | xargs -0 "$host" --rate "$rate" --seconds "$seconds" --rounds "$rounds" > "$work/time.$rate"
done

printf '| plug-in | instr/frame 44.1k | ns/frame 44.1k | instr/frame 48k | ns/frame 48k | instr/frame 96k | ns/frame 96k |\n'
printf '|---|---|---|---|---|---|---|\n'
echo "$plugins" | while IFS= read -r entry; do
  label=${entry%%=*}
  line="| $label"
  for rate in 44100 48000 96000; do
    ir=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/log.$label.$rate")
    frames=$(awk -v r="$rate" -v s="$seconds" 'BEGIN { printf "%d", r * s }')
    ipf=$(awk -v i="$ir" -v f="$frames" 'BEGIN { printf "%.0f", i / f }')
    ns=$(awk -v l="$label" '$1 == l { print $5 }' "$work/time.$rate")
    line="$line | $ipf | $ns"
  done
  echo "$line |"
done
echo
echo "machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) threads; kernel path: $(grep -q avx2 /proc/cpuinfo && echo AVX2 || echo SSE2)"

# The Windows DLLs under Wine, the same host code compiled for Windows, against the
# Linux module in the native host; one process per line, taken in turn, 44.1 kHz.
root=$(dirname "$build")
if command -v wine >/dev/null && { [ -e "$root/win64/bench/velmoor-compare.exe" ] || [ -e "$root/win32/bench/velmoor-compare.exe" ]; }; then
  echo
  printf '| module | kernel path | Valve ns/frame | Clear ns/frame | Valve vs the Linux .so |\n'
  printf '|---|---|---|---|---|\n'
  wseconds=${WINE_SECONDS_OF_SIGNAL:-20}
  time_of() {  # runner module path -> "valve clear"
    runner=$1 module=$2 path=$3
    $runner --rate 44100 --seconds "$wseconds" --rounds "$rounds" "V=$module:float:kernel=$path:p0=1" \
      "C=$module:float:kernel=$path:p0=0.5" 2>/dev/null | awk '{ printf "%s ", $5 }'
  }
  for path in avx2 sse2; do
    set -- $(time_of "$host" "$ours" "$path")
    linux_valve=$1
    echo "| Linux .so | $path | $1 | $2 | 1.00 |"
    for arch in win64 win32; do
      exe="$root/$arch/bench/velmoor-compare.exe"
      dll="$root/$arch/vst/QuarnVelmoor.dll"
      [ -e "$exe" ] && [ -e "$dll" ] || continue
      set -- $(WINEPREFIX="$(cd "$root/$arch" && pwd)/wineprefix" WINEDEBUG=-all time_of "wine $exe" "$dll" "$path")
      ratio=$(awk -v a="${1:-0}" -v b="$linux_valve" 'BEGIN { if (b > 0) printf "%.2f", a / b }')
      echo "| $arch .dll | $path | ${1:-failed} | ${2:-failed} | $ratio |"
    done
  done
fi
