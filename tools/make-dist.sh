#!/bin/sh
# Makes the release from the three builds (linux, win32, win64) under BUILD_ROOT:
#   QuarnVelmoor-V-windows-setup.exe    the Windows installer (NSIS)
#   QuarnVelmoor-V-windows.zip          the same files in folders named for where they go
#   quarn-velmoor_V_amd64.deb           the Debian package
#   QuarnVelmoor-V-linux-x86_64.tar.gz  the Linux plug-ins with an install script for ~/
#   QuarnVelmoor-V-manual.pdf / .html   the user manual, pictures drawn by the renderer
#   SHA256SUMS
# A CLAP plug-in goes in wherever a build has one (<build>/clap/QuarnVelmoor.clap).
# usage: tools/make-dist.sh BUILD_ROOT [OUT_DIR]   (default OUT_DIR: dist)
# V is the project's version in CMakeLists.txt, the one the binaries carry.
set -e
root="${1:-build}"
out="${2:-dist}"
src=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/^project(QuarnVelmoor VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
[ -n "$version" ] || { echo "dist: no version found in CMakeLists.txt" >&2; exit 1; }
fail() { echo "dist: $*" >&2; exit 1; }

linux="$root/linux"; win32="$root/win32"; win64="$root/win64"
need() { [ -e "$1" ] || fail "$1 is missing (build it with 'make $2')"; }
need "$linux/vst/QuarnVelmoor.so" linux
need "$linux/lv2/QuarnVelmoor.lv2/manifest.ttl" linux
need "$linux/vst3/QuarnVelmoor.vst3/Contents/x86_64-linux/QuarnVelmoor.so" linux
need "$linux/tools/velmoor-render" linux
need "$win32/vst/QuarnVelmoor.dll" win32
need "$win32/vst3/QuarnVelmoor.vst3/Contents/x86-win/QuarnVelmoor.vst3" win32
need "$win64/vst/QuarnVelmoor.dll" win64
need "$win64/vst3/QuarnVelmoor.vst3/Contents/x86_64-win/QuarnVelmoor.vst3" win64
for tool in makensis dpkg-deb dpkg-shlibdeps fakeroot zip pandoc weasyprint; do
  command -v "$tool" >/dev/null || fail "$tool is missing (sh tools/install-deps.sh)"
done

mkdir -p "$out"
out=$(cd "$out" && pwd)
root=$(cd "$root" && pwd); linux="$root/linux"; win32="$root/win32"; win64="$root/win64"
stage="$out/stage"
rm -rf "$stage"
mkdir -p "$stage"
base="QuarnVelmoor-$version"
clap_linux="$linux/clap/QuarnVelmoor.clap"
clap_win64="$win64/clap/QuarnVelmoor.clap"
clap_win32="$win32/clap/QuarnVelmoor.clap"

# ---- the manual -----------------------------------------------------------------
sh "$src/tools/dist/make-manual.sh" "$linux/tools/velmoor-render" "$version" "$stage/manual"
manual_pdf="$stage/manual/$base-manual.pdf"
manual_html="$stage/manual/$base-manual.html"
cp "$manual_pdf" "$manual_html" "$out/"

# The notices of what the Windows binaries link in statically (mingw-w64 and GCC runtimes).
third_party="$stage/third-party"
mkdir -p "$third_party"
for notice in mingw-w64-common:mingw-w64-runtime gcc-mingw-w64-base:gcc-runtime; do
  file="/usr/share/doc/${notice%%:*}/copyright"
  [ -f "$file" ] && cp "$file" "$third_party/${notice#*:}.txt"
done

# One VST3 bundle with every architecture side by side.
vst3_bundle() {  # DEST ARCH_BUILD...
  dest="$1"; shift
  mkdir -p "$dest/QuarnVelmoor.vst3/Contents"
  for build in "$@"; do
    cp -R "$build/vst3/QuarnVelmoor.vst3/Contents/." "$dest/QuarnVelmoor.vst3/Contents/"
  done
}

# ---- Linux archive ----------------------------------------------------------------
tree="$stage/tar/$base"
mkdir -p "$tree/linux-x86_64/lv2"
cp "$linux/vst/QuarnVelmoor.so" "$tree/linux-x86_64/"
cp -R "$linux/lv2/QuarnVelmoor.lv2" "$tree/linux-x86_64/lv2/"
if [ -e "$clap_linux" ]; then
  mkdir -p "$tree/linux-x86_64/clap"
  cp -R "$clap_linux" "$tree/linux-x86_64/clap/"
fi
vst3_bundle "$tree/vst3" "$linux" "$win32" "$win64"
cp "$src/README.md" "$manual_pdf" "$tree/"
cp "$src/tools/dist/install.sh" "$tree/install.sh"
chmod 755 "$tree/install.sh"
cp -R "$src/licenses" "$tree/licenses"
cp -R "$third_party" "$tree/licenses/third-party"
tar -C "$stage/tar" --owner=0 --group=0 -czf "$out/$base-linux-x86_64.tar.gz" "$base"

# ---- Windows tree: the .zip and the installer's files --------------------------------
win="$stage/windows"
mkdir -p "$win/Program Files/VSTPlugins" "$win/Program Files (x86)/VSTPlugins" \
         "$win/Program Files/Common Files/VST3" "$win/Manual" "$win/Licenses"
cp "$win64/vst/QuarnVelmoor.dll" "$win/Program Files/VSTPlugins/"
cp "$win32/vst/QuarnVelmoor.dll" "$win/Program Files (x86)/VSTPlugins/"
vst3_bundle "$win/Program Files/Common Files/VST3" "$win32" "$win64"
clap_defines=""
clap_lines=""
if [ -e "$clap_win64" ]; then
  mkdir -p "$win/Program Files/Common Files/CLAP"
  cp "$clap_win64" "$win/Program Files/Common Files/CLAP/"
  clap_defines="$clap_defines -DWITH_CLAP64"
  clap_lines="${clap_lines}  Program Files\\\\Common Files\\\\CLAP\\\\QuarnVelmoor.clap  CLAP plug-in, 64-bit\n"
fi
if [ -e "$clap_win32" ]; then
  mkdir -p "$win/Program Files (x86)/Common Files/CLAP"
  cp "$clap_win32" "$win/Program Files (x86)/Common Files/CLAP/"
  clap_defines="$clap_defines -DWITH_CLAP32"
  clap_lines="${clap_lines}  Program Files (x86)\\\\Common Files\\\\CLAP\\\\QuarnVelmoor.clap  CLAP plug-in, 32-bit\n"
fi
cp "$manual_pdf" "$manual_html" "$win/Manual/"
cp "$src"/licenses/* "$win/Licenses/"
cp -R "$third_party" "$win/Licenses/third-party"
# The read-me in Windows line endings, for Notepad.
awk -v version="$version" -v clap="$clap_lines" '
  BEGIN { gsub(/\n/, "\r\n", clap) }
  /^@CLAP_LINES@/ { sub(/^@CLAP_LINES@/, ""); printf "%s", clap }
  { gsub(/@VERSION@/, version); printf "%s\r\n", $0 }' "$src/tools/dist/README-windows.txt" > "$win/README.txt"
rm -f "$out/$base-windows.zip"
(cd "$win" && zip -q -r -X "$out/$base-windows.zip" .)

# shellcheck disable=SC2086  # the CLAP defines are words
makensis -V2 -DVERSION="$version" -DFILES="$win" -DOUTFILE="$out/$base-windows-setup.exe" $clap_defines \
  "$src/tools/dist/installer.nsi"

# ---- Debian package ------------------------------------------------------------------
deb="$stage/deb"
doc="$deb/usr/share/doc/quarn-velmoor"
mkdir -p "$deb/DEBIAN" "$deb/usr/lib/vst" "$deb/usr/lib/vst3" "$deb/usr/lib/lv2" "$deb/usr/bin" \
         "$deb/usr/share/man/man1" "$doc/licenses"
cp "$linux/vst/QuarnVelmoor.so" "$deb/usr/lib/vst/"
vst3_bundle "$deb/usr/lib/vst3" "$linux"
cp -R "$linux/lv2/QuarnVelmoor.lv2" "$deb/usr/lib/lv2/"
if [ -e "$clap_linux" ]; then
  mkdir -p "$deb/usr/lib/clap"
  cp "$clap_linux" "$deb/usr/lib/clap/"
fi
cp "$linux/tools/velmoor-render" "$deb/usr/bin/"
find "$deb/usr" -type f \( -name '*.so' -o -name '*.clap' -o -path '*/usr/bin/*' \) \
  -exec strip --strip-unneeded --remove-section=.comment --remove-section=.note {} +
awk -v version="$version" '{ gsub(/@VERSION@/, version); print }' "$src/docs/manual/velmoor-render.1.md" |
  pandoc --standalone -f markdown -t man -o "$deb/usr/share/man/man1/velmoor-render.1"
gzip -9n "$deb/usr/share/man/man1/velmoor-render.1"
cp "$manual_pdf" "$manual_html" "$doc/"
cp "$src/tools/dist/deb-copyright" "$doc/copyright"
cp "$src"/licenses/* "$doc/licenses/"
printf 'quarn-velmoor (%s) stable; urgency=medium\n\n  * Release %s.\n\n -- Quarnsound <support@quarnsound.example>  %s\n' \
  "$version" "$version" "$(LC_ALL=C date -u -R)" | gzip -9n > "$doc/changelog.gz"
find "$deb" -type d -exec chmod 755 {} +
find "$deb/usr" -type f -exec chmod 644 {} +
chmod 755 "$deb/usr/bin/velmoor-render"
# Depends from what the binaries link (dpkg-shlibdeps wants a debian/control beside it).
shlib="$stage/shlibdeps"
mkdir -p "$shlib/debian"
printf 'Source: quarn-velmoor\n\nPackage: quarn-velmoor\nArchitecture: amd64\n' > "$shlib/debian/control"
set --
newline='
'
old_ifs=$IFS; IFS=$newline
# shellcheck disable=SC2044  # split at newlines only (IFS above); our own file names
for elf in $(find "$deb/usr" -type f \( -name '*.so' -o -name '*.clap' -o -path '*/usr/bin/*' \)); do
  set -- "$@" "-e$elf"
done
IFS=$old_ifs
depends=$(cd "$shlib" && dpkg-shlibdeps -O "$@" 2>"$shlib/log" | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { cat "$shlib/log" >&2; fail "dpkg-shlibdeps found no dependencies"; }
size=$(du -sk "$deb/usr" | cut -f1)
awk -v version="$version" -v depends="$depends" -v size="$size" '
  { gsub(/@VERSION@/, version); gsub(/@DEPENDS@/, depends); gsub(/@SIZE@/, size); print }' \
  "$src/tools/dist/deb-control.in" > "$deb/DEBIAN/control"
(cd "$deb" && find usr -type f -print0 | sort -z | xargs -0 md5sum > DEBIAN/md5sums)
chmod 644 "$deb/DEBIAN/control" "$deb/DEBIAN/md5sums"
fakeroot dpkg-deb -Zxz --build "$deb" "$out/quarn-velmoor_${version}_amd64.deb" >/dev/null

# ---- checksums -------------------------------------------------------------------------
rm -rf "$stage"
cd "$out"
sha256sum "$base-windows-setup.exe" "$base-windows.zip" "quarn-velmoor_${version}_amd64.deb" \
  "$base-linux-x86_64.tar.gz" "$base-manual.pdf" "$base-manual.html" > SHA256SUMS
echo "Wrote into $out:"
sed 's/^[0-9a-f]*  /  /' SHA256SUMS
