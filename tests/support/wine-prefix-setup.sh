#!/bin/sh
# Setup of the test run's Wine prefix: creates it on first use (wineboot), then
# starts its wineserver as a persistent server for the whole run. Debian's
# wineserver is started with no persistence (-p0), so with a server of its own
# each test program would start and stop one; programs starting together then
# race against a server that is shutting down. The cleanup fixture stops the
# server (wineserver -k). Usage: wine-prefix-setup.sh EMULATOR [ARGS...]
: "${WINEPREFIX:?WINEPREFIX must name the prefix}"
"$@" wineboot -i || exit $?
# wineboot's own server: let it finish, then start the one that stays.
wineserver -w
# It detaches itself; its output must not hold the test's pipes open.
wineserver -p </dev/null >/dev/null 2>&1
