#!/bin/sh
# Runs a command on a private Xvfb display (a free display number chosen by the
# server) and stops that server afterwards, so GUI tests run on headless machines.
# Usage: with-xvfb.sh command [args...]
tmp=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$tmp" 2>/dev/null &
pid=$!
i=0
while [ ! -s "$tmp" ] && [ $i -lt 200 ]; do
  sleep 0.05
  i=$((i + 1))
done
display=$(head -n 1 "$tmp")
rm -f "$tmp"
if [ -z "$display" ]; then
  kill "$pid" 2>/dev/null
  echo "with-xvfb: Xvfb did not start" >&2
  exit 1
fi
# The socket appears when the server accepts connections.
i=0
while [ ! -S "/tmp/.X11-unix/X$display" ] && [ $i -lt 200 ]; do
  sleep 0.05
  i=$((i + 1))
done
DISPLAY=":$display"
export DISPLAY
"$@"
status=$?
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
exit $status
