#!/bin/sh
# The packaging tests' fixture: runs tools/make-dist.sh once over a staging copy of
# the three builds (links to the real folders) into WORK/dist. Where a build has no
# CLAP plug-in yet, the staging copy gets a stand-in (a copy of that build's VST2
# module named QuarnVelmoor.clap), so the CLAP paths of every package are exercised;
# the stand-in exists only here, never in a real release.
# usage: make_test_release.sh SOURCE_DIR BUILD_ROOT WORK
set -e
src="$1"; builds="$2"; work="$3"
rm -rf "$work"
mkdir -p "$work/builds"
for build in linux win32 win64; do
  [ -d "$builds/$build" ] || { echo "packaging tests: $builds/$build is not built (make $build)" >&2; exit 1; }
  mkdir -p "$work/builds/$build"
  for part in vst vst3 lv2 tools; do
    [ -e "$builds/$build/$part" ] && ln -s "$(cd "$builds/$build/$part" && pwd)" "$work/builds/$build/$part"
  done
  mkdir -p "$work/builds/$build/clap"
  if [ -e "$builds/$build/clap/QuarnVelmoor.clap" ]; then
    cp -R "$builds/$build/clap/QuarnVelmoor.clap" "$work/builds/$build/clap/"
    echo real > "$work/builds/$build/clap/origin"
  elif [ "$build" = linux ]; then
    cp "$builds/$build/vst/QuarnVelmoor.so" "$work/builds/$build/clap/QuarnVelmoor.clap"
    echo stand-in > "$work/builds/$build/clap/origin"
  else
    cp "$builds/$build/vst/QuarnVelmoor.dll" "$work/builds/$build/clap/QuarnVelmoor.clap"
    echo stand-in > "$work/builds/$build/clap/origin"
  fi
done
cd "$src"
sh tools/make-dist.sh "$work/builds" "$work/dist"
