#!/bin/sh
# Setup of the test run's Wine prefix: creates it on first use (wineboot), then
# starts its wineserver as a persistent server for the whole run. Debian's
# wineserver is started with no persistence (-p0), so with a server of its own
# each test program would start and stop one; programs starting together then
# race against a server that is shutting down. The cleanup fixture stops the
# server (wineserver -k). Usage: wine-prefix-setup.sh EMULATOR [ARGS...]
: "${WINEPREFIX:?WINEPREFIX must name the prefix}"
# A server left over by an interrupted run would never let `wineserver -w` return.
wineserver -k 2>/dev/null
"$@" wineboot -i || exit $?
# wineboot's own server: let it finish, then start the one that stays.
wineserver -w
# It detaches itself; its output must not hold the test's pipes open.
wineserver -p </dev/null >/dev/null 2>&1 || exit $?
# The first program on a server starts Wine's services (services.exe,
# winedevice.exe, ...), which inherit its output and live as long as the server.
# Start them here, on /dev/null: started by a test, they would keep that test's
# output pipe open and CTest would wait for it until the end of the run.
"$@" wineboot </dev/null >/dev/null 2>&1
