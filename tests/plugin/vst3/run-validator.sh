#!/bin/sh
# The VST3 SDK's validator on one bundle, its extensive tests included:
#   run-validator.sh TOOLS_DIR VALIDATOR BUNDLE [LOADER]
# LOADER runs a Windows validator (the Wine wrapper). Passes when the validator
# exits with 0 and reports 0 failed tests; exits 77 (skipped) when the validator
# is not in TOOLS_DIR.
tools="$1"
validator="$tools/$2"
bundle="$3"
loader="$4"
if [ ! -f "$validator" ]; then
  echo "SKIPPED: $validator not found (the validator's folder is expected beside the project: ../shared/tools/vst3/)"
  exit 77
fi
[ -d "$bundle" ] || { echo "no bundle at $bundle" >&2; exit 1; }
log="${TMPDIR:-/tmp}/qv-vst3-validator.$$.log"
if [ -n "$loader" ]; then
  path="$bundle"
  command -v winepath >/dev/null 2>&1 && path=$(winepath -w "$bundle" 2>/dev/null || echo "$bundle")
  sh "$loader" "$validator" -e "$path" >"$log" 2>&1
else
  timeout -k 10 600 "$validator" -e "$bundle" >"$log" 2>&1
fi
status=$?
grep -E "^\[Failed\]|ERROR" "$log"
result=$(grep -E "Result: [0-9]+ tests passed, [0-9]+ tests failed" "$log" | tail -1)
rm -f "$log"
echo "exit status $status; $result"
[ "$status" -eq 0 ] && echo "$result" | grep -q ", 0 tests failed"
