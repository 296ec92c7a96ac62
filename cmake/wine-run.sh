#!/bin/sh
# Runs a Windows test program under Wine in the build folder's own prefix.
# QV_WINE selects the loader (wine for 32-bit programs, wine64 for 64-bit ones).
: "${WINEPREFIX:=${QV_WINEPREFIX:-$PWD/wineprefix}}"
export WINEPREFIX
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
exec timeout "${QV_WINE_TIMEOUT:-300}" "${QV_WINE:-wine}" "$@"
