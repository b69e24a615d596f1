-- SPDX-FileCopyrightText: 2026 Orvanta
-- SPDX-License-Identifier: GPL-3.0-or-later

-- Run by ardour7-lua: a new session with one MIDI track holding an LV2 instrument by its URI,
-- fed by the "Orvanta Test Notes" script (note 69 from 0.25 s to 1.25 s), and the session's
-- first two seconds exported.
-- arg[1]: the session folder; arg[2]: the plug-in URI; arg[3]: the export's name.
AudioEngine:set_backend("None (Dummy)", "", "")
assert(create_session(arg[1], "orvanta", 44100), "cannot create the session")
for info in ARDOUR.LuaAPI.list_plugins():iter() do
  if info.type == ARDOUR.PluginType.LV2 and info.unique_id == arg[2] then
    print(string.format("listed %s %s", info.name, info.unique_id))
  end
end
local midi = ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1)
local stereo = ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2)
tracks = Session:new_midi_track(midi, stereo, true, ARDOUR.PluginInfo(), nil, nil, 1,
  "instrument", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
track = tracks:front()
notes = ARDOUR.LuaAPI.new_luaproc(Session, "Orvanta Test Notes")
plugin = ARDOUR.LuaAPI.new_plugin(Session, arg[2], ARDOUR.PluginType.LV2, "")
assert(not notes:isnil(), "no note script")
assert(not plugin:isnil(), "no plugin " .. arg[2])
track:add_processor_by_index(notes, 0, nil, true)
track:add_processor_by_index(plugin, 1, nil, true)
print(string.format("track plugin '%s'", track:nth_plugin(1):to_insert():plugin(0):name()))
export = Session:simple_export()
-- The test's own preset (32-bit float WAV, no dither), from the configuration folder.
assert(export:set_preset("0b3e4b53-4f6c-4a5e-9d1b-6f0c0ad1e0a1"), "no export preset")
export:set_name(arg[3])
export:set_folder(arg[1])
export:set_range(0, 2 * 44100)
assert(export:run_export(), "the export failed")
print("exported")
-- The script's references to the session's objects go before the session does.
export, plugin, notes, track, tracks = nil, nil, nil, nil, nil
collectgarbage()
collectgarbage()
close_session()
