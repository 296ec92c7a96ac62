#!/bin/sh
# Smoke run in Ardour, headless (ardour7-lua, the dummy audio backend): a new
# session gets a stereo track with the plug-in, two controls set in their own
# units, and is saved (the plug-in's state, the program store, goes with it);
# the session opened again has the plug-in with the same control values.
# Usage: lv2-ardour-smoke.sh LV2_DIR WORK_DIR
lv2dir=$(cd "$1" && pwd)
work="$2"
rm -rf "$work"
mkdir -p "$work"
export LV2_PATH="$lv2dir:/usr/lib/lv2"
# Ardour's own configuration and caches stay in the work folder.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
mkdir -p "$HOME"

cat >"$work/create.lua" <<LUA
AudioEngine:set_backend("None (Dummy)", "", "")
assert(create_session("$work/session", "session", 48000), "no session")
local track = Session:new_audio_track(2, 2, nil, 1, "t", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
local plugin = ARDOUR.LuaAPI.new_plugin(Session, "urn:quarnsound:velmoor", ARDOUR.PluginType.LV2, "")
assert(not plugin:isnil(), "plug-in not found")
assert(track:add_processor_by_index(plugin, 0, nil, true) == 0, "plug-in not added")
-- Controls by their place among the control ports: process, ratio, time, ...
assert(ARDOUR.LuaAPI.set_processor_param(plugin, 1, 6.0))
assert(ARDOUR.LuaAPI.set_processor_param(plugin, 2, 3.5))
os.execute("sleep 1")  -- the dummy backend runs the track meanwhile
Session:save_state("", false, false, false, false, false)
print("created:", plugin:display_name())
close_session()
LUA

cat >"$work/reopen.lua" <<LUA
AudioEngine:set_backend("None (Dummy)", "", "")
assert(load_session("$work/session", "session"), "session does not open")
for track in Session:get_tracks():iter() do
  local plugin = track:nth_plugin(0)
  assert(not plugin:isnil(), "plug-in missing")
  os.execute("sleep 1")
  print("reopened:", plugin:display_name(), ARDOUR.LuaAPI.get_processor_param(plugin, 1, true),
        ARDOUR.LuaAPI.get_processor_param(plugin, 2, true))
end
close_session()
LUA

fail() {
  echo "ardour smoke: $1" >&2
  cat "$work"/*.log >&2
  exit 1
}
timeout 120 ardour7-lua "$work/create.lua" >"$work/create.log" 2>&1 || fail "creating the session failed"
grep -q "^created: Quarn Velmoor" "$work/create.log" || fail "the plug-in was not added"
# The program store travels with the session as the plug-in's state.
grep -rqs "programStore" "$work/session/plugins" || fail "no program store in the saved plug-in state"
timeout 120 ardour7-lua "$work/reopen.lua" >"$work/reopen.log" 2>&1 || fail "reopening the session failed"
grep -Eq "^reopened:[[:space:]]+Quarn Velmoor[[:space:]]+6(\.0)?[[:space:]]+3\.5[[:space:]]" "$work/reopen.log" || fail "controls not kept"
echo "ardour smoke: session saved and reopened with the plug-in, its controls and its state"
