#!/bin/sh
# Side-by-side table: our plug-in (Valve, Clear, Off; float and double) and the
# peer compressors, at 44.1, 48 and 96 kHz, on the 60 s programme signal of
# velmoor-compare: ns per stereo frame (median of the rounds, plug-ins taking
# turns block by block) and instructions per stereo frame inside the process call
# (valgrind --tool=callgrind --toggle-collect=qvCompareProcess).
#
#   sh bench/compare.sh <build dir>          (make bench-compare)
# Needs: valgrind, and the Debian packages zam-plugins and lsp-plugins-vst.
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
ZamCompX2-4.1=$zam:float
LSP-Compressor-Stereo-1.2.5=$lsp:float"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Instruction counts, all configurations in parallel.
jobs=$(nproc)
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
