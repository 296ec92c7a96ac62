#!/bin/sh
# Smoke run in jalv: on a private dummy JACK server, jalv.gtk3 opens the plug-in
# with its own UI; the panel (400 x 309) must appear inside jalv's window, and
# jalv must close cleanly on SIGINT. Needs a display (run under with-xvfb.sh).
# Usage: lv2-jalv-smoke.sh LV2_DIR PLUGIN_URI LOG_DIR
lv2dir=$(cd "$1" && pwd)
uri="$2"
logs="$3"
mkdir -p "$logs"
export LV2_PATH="$lv2dir:/usr/lib/lv2"
export JACK_NO_AUDIO_RESERVATION=1
export JACK_DEFAULT_SERVER="qv-smoke-$$"

jackd -n "$JACK_DEFAULT_SERVER" -r -d dummy -r 44100 -p 512 >"$logs/jackd.log" 2>&1 &
jack=$!
jalv=""
cleanup() {
  [ -n "$jalv" ] && kill "$jalv" 2>/dev/null
  kill "$jack" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
if ! jack_wait -w -t 30 >/dev/null 2>&1; then
  echo "jalv smoke: the dummy JACK server did not start" >&2
  cat "$logs/jackd.log" >&2
  exit 1
fi

timeout 60 jalv.gtk3 "$uri" >"$logs/jalv.log" 2>&1 &
jalv=$!

# The panel: a 400x309 window of another client inside jalv's top window (up to 30 s).
found=""
i=0
while [ -z "$found" ] && [ $i -lt 300 ] && kill -0 "$jalv" 2>/dev/null; do
  sleep 0.1
  i=$((i + 1))
  for w in $(xdotool search --onlyvisible --classname jalv 2>/dev/null); do
    if xwininfo -tree -id "$w" 2>/dev/null | grep -q '(has no name): ()  400x309+'; then found=$w; fi
  done
done
if [ -z "$found" ]; then
  echo "jalv smoke: no panel inside jalv's window" >&2
  cat "$logs/jalv.log" >&2
  exit 1
fi
grep -q "UI: *urn:quarnsound:velmoor#ui" "$logs/jalv.log" || { echo "jalv smoke: jalv chose another UI" >&2; cat "$logs/jalv.log" >&2; exit 1; }

# Let it run (audio and idle) for a moment, then close it as a user would.
sleep 1
kill -INT "$jalv"
wait "$jalv"
status=$?
jalv=""
if [ "$status" -ne 0 ]; then
  echo "jalv smoke: jalv ended with status $status" >&2
  cat "$logs/jalv.log" >&2
  exit 1
fi
echo "jalv smoke: panel shown in window $found; jalv closed cleanly"
