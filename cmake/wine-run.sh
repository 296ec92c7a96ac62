#!/bin/sh
# Runs a Windows program under Wine: `wine-run.sh PROGRAM [ARGS...]`.
#   WINEPREFIX / QV_WINEPREFIX  the prefix (default ./wineprefix); the test
#                               setup gives every build folder its own
#   QV_WINE                     the loader: wine (32-bit programs) or wine64;
#                               unset, it follows the program's PE header
#   QV_WINEARCH                 win32 or win64 (default: the loader's), used when
#                               the prefix is created
#   QV_WINE_TIMEOUT             seconds before the run is killed (default 300)
: "${WINEPREFIX:=${QV_WINEPREFIX:-$PWD/wineprefix}}"
export WINEPREFIX
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# The machine field of a PE file (hex), empty for anything else.
pe_machine() {
  [ -f "$1" ] || return 0
  [ "$(od -An -c -N2 "$1" | tr -d ' ')" = MZ ] || return 0
  at=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  od -An -tx2 -j"$((at + 4))" -N2 "$1" | tr -d ' '
}
loader="${QV_WINE:-}"
if [ -z "$loader" ]; then
  case "$(pe_machine "$1")" in
    8664) loader=wine64 ;;
    *) loader=wine ;;
  esac
fi
if [ "$loader" = wine64 ]; then : "${QV_WINEARCH:=win64}"; else : "${QV_WINEARCH:=win32}"; fi
# A prefix made by one loader cannot be used by the other: only name the
# architecture when the prefix does not exist yet.
[ -d "$WINEPREFIX" ] || export WINEARCH="$QV_WINEARCH"
# Debian installs wine64 outside PATH.
if ! command -v "$loader" >/dev/null 2>&1 && [ -x "/usr/lib/wine/$loader" ]; then
  loader="/usr/lib/wine/$loader"
fi
exec timeout -k 10 "${QV_WINE_TIMEOUT:-300}" "$loader" "$@"
