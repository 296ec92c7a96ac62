#!/bin/sh
# Packs the built plug-ins (VST2, the LV2 bundle, VST3), the README and the licences
# into one archive: dist/QuarnVelmoor-<version>.tar.gz. Windows DLLs go in when they
# were built; the VST3 bundle holds every architecture that was built, side by side.
# usage: tools/make-dist.sh BUILD_ROOT [VERSION]   (default: the project's version in CMakeLists.txt)
set -e
root="${1:-build}"
version="${2:-$(sed -n 's/^project(QuarnVelmoor VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)}"
[ -n "$version" ] || { echo "dist: no version found in CMakeLists.txt" >&2; exit 1; }
so="$root/linux/vst/QuarnVelmoor.so"
[ -f "$so" ] || { echo "dist: $so is missing (build it with 'make linux')" >&2; exit 1; }

name="QuarnVelmoor-$version"
stage="dist/stage"
rm -rf "$stage"
mkdir -p "$stage/$name/linux-x86_64"
cp "$so" "$stage/$name/linux-x86_64/"
bundle="$root/linux/lv2/QuarnVelmoor.lv2"
[ -f "$bundle/manifest.ttl" ] || { echo "dist: $bundle is missing (build it with 'make linux')" >&2; exit 1; }
mkdir -p "$stage/$name/linux-x86_64/lv2"
cp -R "$bundle" "$stage/$name/linux-x86_64/lv2/"
cp README.md "$stage/$name/"
if [ -d licenses ]; then
  cp -R licenses "$stage/$name/licenses"
else
  echo "dist: warning: no licenses/ folder in the source tree" >&2
  mkdir -p "$stage/$name/licenses"
fi

# One VST3 bundle: Contents/<architecture>/ of each build.
for dir in linux win32 win64; do
  contents="$root/$dir/vst3/QuarnVelmoor.vst3/Contents"
  [ -d "$contents" ] || { echo "dist: $root/$dir/vst3 not built; the VST3 bundle goes without it" >&2; continue; }
  mkdir -p "$stage/$name/vst3/QuarnVelmoor.vst3/Contents"
  cp -R "$contents"/* "$stage/$name/vst3/QuarnVelmoor.vst3/Contents/"
done

dlls=0
for arch in win32:windows-x86 win64:windows-x64; do
  dir=${arch%%:*}
  folder=${arch#*:}
  dll="$root/$dir/vst/QuarnVelmoor.dll"
  if [ -f "$dll" ]; then
    mkdir -p "$stage/$name/$folder"
    cp "$dll" "$stage/$name/$folder/"
    dlls=$((dlls + 1))
  else
    echo "dist: $dll not built; the archive goes without it" >&2
  fi
done
# The DLLs carry the mingw-w64 and GCC runtimes linked in statically: ship their notices.
if [ "$dlls" -gt 0 ]; then
  mkdir -p "$stage/$name/licenses/third-party"
  for notice in mingw-w64-common:mingw-w64-runtime gcc-mingw-w64-base:gcc-runtime; do
    src="/usr/share/doc/${notice%%:*}/copyright"
    [ -f "$src" ] && cp "$src" "$stage/$name/licenses/third-party/${notice#*:}.txt"
  done
fi

archive="dist/$name.tar.gz"
tar -C "$stage" -czf "$archive" "$name"
rm -rf "$stage"
echo "Wrote $archive:"
tar -tzf "$archive" | sed 's/^/  /'
