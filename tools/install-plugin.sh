#!/bin/sh
# Copies the Linux plug-in into the first folder of $VST_PATH (default ~/.vst)
# and says where the Windows plug-ins are.
# usage: tools/install-plugin.sh BUILD_ROOT   (the folder holding linux/, win32/, win64/)
set -e
root="${1:-build}"
so="$root/linux/vst/QuarnVelmoor.so"
[ -f "$so" ] || { echo "install: $so is missing (build it with 'make linux')" >&2; exit 1; }

target="${VST_PATH:-$HOME/.vst}"
target="${target%%:*}"  # a search path: install into its first folder
mkdir -p "$target"
cp "$so" "$target/QuarnVelmoor.so"
echo "Installed the Linux plug-in: $target/QuarnVelmoor.so"

for arch in win32:32-bit win64:64-bit; do
  dir=${arch%%:*}
  bits=${arch#*:}
  dll="$root/$dir/vst/QuarnVelmoor.dll"
  if [ -f "$dll" ]; then
    echo "Windows $bits plug-in: $(cd "$(dirname "$dll")" && pwd)/QuarnVelmoor.dll (copy it into your host's VST folder)"
  else
    echo "Windows $bits plug-in: not built ('make $dir' builds it into $dll)"
  fi
done
