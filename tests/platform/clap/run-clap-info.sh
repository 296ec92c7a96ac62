#!/bin/sh
# clap-info (a third-party CLAP host, a test tool only) on one module:
#   run-clap-info.sh TOOLS_DIR MODULE PLUGIN_ID PARAM_COUNT PRESET_COUNT EXTENSION...
# Passes when clap-info loads the module without an error, finds the plug-in
# PLUGIN_ID with PARAM_COUNT parameters, one stereo input and one stereo output,
# sees every EXTENSION as implemented, and lists PRESET_COUNT presets through the
# preset-discovery factory. Exits 77 (skipped) when the tool is not in TOOLS_DIR.
tool="$1/clap-info"
module="$2"
id="$3"
params="$4"
presets="$5"
shift 5
if [ ! -x "$tool" ]; then
  echo "SKIPPED: $tool not found (the tool is expected beside the project: ../shared/tools/clap/)"
  exit 77
fi
[ -f "$module" ] || { echo "no module at $module" >&2; exit 1; }
out="${TMPDIR:-/tmp}/qv-clap-info.$$"
trap 'rm -f "$out".json "$out".presets.json "$out".err' EXIT
fail=0
check() { # message, then a command that must succeed
  message="$1"
  shift
  if ! "$@"; then
    echo "FAILED: $message"
    fail=1
  fi
}
timeout -k 10 60 "$tool" "$module" >"$out".json 2>"$out".err
status=$?
cat "$out".err
check "clap-info exits with 0 (got $status)" [ "$status" -eq 0 ]
check "no error reported" sh -c "! grep -qi 'error' '$out.err'"
check "the plug-in $id is listed" grep -q "\"id\" : \"$id\"" "$out".json
check "$params parameters" grep -q "\"param-count\" : $params,\\?\$" "$out".json
check "one input port" grep -q "\"input-port-count\" : 1,\\?\$" "$out".json
check "one output port" grep -q "\"output-port-count\" : 1,\\?\$" "$out".json
check "stereo ports" sh -c "[ \$(grep -c '\"port-type\" : \"stereo\"' '$out.json') -eq 2 ]"
for extension in "$@"; do
  # The first "implemented" inside the extension's own record.
  check "$extension implemented" sh -c "awk -v key='\"$extension\" : {' 'index(\$0, key) { inside = 1; next }
    inside && /\"implemented\"/ { print; exit }' '$out.json' | grep -q 'true'"
done
timeout -k 10 60 "$tool" --preset-discovery "$module" >"$out".presets.json 2>"$out".err
status=$?
cat "$out".err
check "clap-info --preset-discovery exits with 0 (got $status)" [ "$status" -eq 0 ]
check "$presets presets" sh -c "[ \$(grep -c '\"load_key\" :' '$out.presets.json') -eq $presets ]"
[ "$fail" -eq 0 ] && echo "clap-info: $module as expected"
exit "$fail"
