#!/bin/sh
# Runs a windowed Windows test program under Wine in its own prefix on the
# current DISPLAY, then stops that prefix's wineserver so that no server
# outlives the display. Usage: wine-gui-run.sh PREFIX PROGRAM [args...]
WINEPREFIX=$1
shift
export WINEPREFIX
here=$(dirname "$0")
sh "$here/../../cmake/wine-run.sh" "$@"
status=$?
wineserver -k 2>/dev/null
exit $status
