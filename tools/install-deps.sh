#!/bin/sh
# Installs the Debian packages the build and the tests need, when any is missing.
# Runs apt-get directly as root, through sudo otherwise.
#   sh tools/install-deps.sh            what the builds and the tests need
#   sh tools/install-deps.sh PKG ...    these packages instead (make bench-compare)
set -e

PACKAGES="cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine32:i386 wine64
  xvfb xauth libx11-dev libxtst-dev libcairo2-dev zlib1g-dev libstb-dev fonts-liberation2 libpng-dev
  libsndfile1-dev
  lv2-dev liblilv-dev lilv-utils sordi serdi jalv jackd2 xdotool x11-utils ardour
  nsis dpkg-dev fakeroot lintian zip unzip pandoc weasyprint python3-pil python3-pefile poppler-utils"
[ $# -gt 0 ] && PACKAGES="$*"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
echo "Installing:$missing"
case "$missing" in
  *:i386*) dpkg --print-foreign-architectures | grep -q i386 || $SUDO dpkg --add-architecture i386 ;;
esac
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
