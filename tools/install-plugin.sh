#!/bin/sh
# Copies the Linux plug-in into the first folder of $VST_PATH (default ~/.vst),
# the LV2 bundle into the first folder of $LV2_PATH (default ~/.lv2) and the VST3
# bundle into the first folder of $VST3_PATH (default ~/.vst3), the CLAP module
# into the first folder of $CLAP_PATH (default ~/.clap), and says where the
# Windows plug-ins are.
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

bundle="$root/linux/lv2/QuarnVelmoor.lv2"
[ -f "$bundle/manifest.ttl" ] || { echo "install: $bundle is missing (build it with 'make linux')" >&2; exit 1; }
lv2="${LV2_PATH:-$HOME/.lv2}"
lv2="${lv2%%:*}"
mkdir -p "$lv2"
rm -rf "$lv2/QuarnVelmoor.lv2"  # no files of an older bundle left behind
cp -R "$bundle" "$lv2/QuarnVelmoor.lv2"
echo "Installed the LV2 bundle: $lv2/QuarnVelmoor.lv2"

bundle="$root/linux/vst3/QuarnVelmoor.vst3"
if [ -d "$bundle" ]; then
  target3="${VST3_PATH:-$HOME/.vst3}"
  target3="${target3%%:*}"
  mkdir -p "$target3"
  rm -rf "$target3/QuarnVelmoor.vst3"
  cp -R "$bundle" "$target3/QuarnVelmoor.vst3"
  echo "Installed the Linux VST3 bundle: $target3/QuarnVelmoor.vst3"
fi

clap="$root/linux/clap/QuarnVelmoor.clap"
if [ -f "$clap" ]; then
  targetc="${CLAP_PATH:-$HOME/.clap}"
  targetc="${targetc%%:*}"
  mkdir -p "$targetc"
  cp "$clap" "$targetc/QuarnVelmoor.clap"
  echo "Installed the Linux CLAP plug-in: $targetc/QuarnVelmoor.clap"
fi

for arch in win32:32-bit win64:64-bit; do
  dir=${arch%%:*}
  bits=${arch#*:}
  dll="$root/$dir/vst/QuarnVelmoor.dll"
  if [ -f "$dll" ]; then
    echo "Windows $bits plug-in: $(cd "$(dirname "$dll")" && pwd)/QuarnVelmoor.dll (copy it into your host's VST folder)"
  else
    echo "Windows $bits plug-in: not built ('make $dir' builds it into $dll)"
  fi
  vst3="$root/$dir/vst3/QuarnVelmoor.vst3"
  if [ -d "$vst3" ]; then
    echo "Windows $bits VST3 bundle: $(cd "$vst3" && pwd) (copy it into C:\\Program Files\\Common Files\\VST3)"
  fi
  clapw="$root/$dir/clap/QuarnVelmoor.clap"
  if [ -f "$clapw" ]; then
    echo "Windows $bits CLAP plug-in: $(cd "$(dirname "$clapw")" && pwd)/QuarnVelmoor.clap (copy it into C:\\Program Files\\Common Files\\CLAP)"
  fi
done
