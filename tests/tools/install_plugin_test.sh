#!/bin/sh
# make install's script: the VST2 plug-in goes into the first folder of VST_PATH,
# the LV2 bundle into the first folder of LV2_PATH (default ~/.lv2), replacing an
# older bundle whole, the CLAP module into the first folder of CLAP_PATH (default ~/.clap).
# Usage: install_plugin_test.sh SOURCE_DIR BUILD_DIR WORK_DIR
# BUILD_DIR is the build folder under test, whatever it is called: the script
# is handed a root whose linux/ is that folder.
src="$1"
build="$2"
work="$3"
rm -rf "$work"
mkdir -p "$work/home" "$work/root"
ln -s "$(cd "$build" && pwd)" "$work/root/linux"
root="$work/root"
fail() {
  echo "install test: $1" >&2
  exit 1
}

# A search path: the first folder; an older bundle's stray file does not survive.
mkdir -p "$work/lv2a/QuarnVelmoor.lv2"
touch "$work/lv2a/QuarnVelmoor.lv2/stale.ttl"
HOME="$work/home" VST3_PATH="$work/vst3" VST_PATH="$work/vst1:$work/vst2" LV2_PATH="$work/lv2a:$work/lv2b" \
  CLAP_PATH="$work/clapa:$work/clapb" sh "$src/tools/install-plugin.sh" "$root" >"$work/out.txt" 2>&1 || fail "install failed: $(cat "$work/out.txt")"
[ -f "$work/vst1/QuarnVelmoor.so" ] || fail "no VST2 plug-in in the first VST_PATH folder"
for f in manifest.ttl QuarnVelmoor.ttl presets.ttl QuarnVelmoor.so QuarnVelmoor_ui.so; do
  cmp -s "$root/linux/lv2/QuarnVelmoor.lv2/$f" "$work/lv2a/QuarnVelmoor.lv2/$f" || fail "$f not installed as built"
done
[ -e "$work/lv2a/QuarnVelmoor.lv2/stale.ttl" ] && fail "an older bundle's file survived"
[ -e "$work/lv2b" ] && fail "installed into a later LV2_PATH folder"
cmp -s "$root/linux/clap/QuarnVelmoor.clap" "$work/clapa/QuarnVelmoor.clap" || fail "no CLAP module in the first CLAP_PATH folder"
[ -e "$work/clapb" ] && fail "installed into a later CLAP_PATH folder"

# Without LV2_PATH: ~/.lv2.
env -u LV2_PATH -u CLAP_PATH HOME="$work/home" VST3_PATH="$work/vst3" VST_PATH="$work/vst1" \
  sh "$src/tools/install-plugin.sh" "$root" >"$work/out.txt" 2>&1 || fail "install failed: $(cat "$work/out.txt")"
[ -f "$work/home/.lv2/QuarnVelmoor.lv2/manifest.ttl" ] || fail "no bundle in ~/.lv2"
[ -f "$work/home/.clap/QuarnVelmoor.clap" ] || fail "no CLAP module in ~/.clap"
echo "install test: plug-in and bundle where the paths say"
