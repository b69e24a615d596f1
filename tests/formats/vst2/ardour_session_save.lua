-- SPDX-FileCopyrightText: 2026 Orvanta
-- SPDX-License-Identifier: GPL-3.0-or-later

-- Run by ardour7-lua: a new session with one Korvel and one Lunder track, a parameter of each set
-- away from its default, saved. Prints every VST instrument Ardour lists from the plug-in folder.
-- arg[1]: the session folder.
AudioEngine:set_backend("None (Dummy)", "", "")
assert(create_session(arg[1], "orvanta", 48000), "cannot create the session")
for info in ARDOUR.LuaAPI.list_plugins():iter() do
  if info.type == ARDOUR.PluginType.LXVST then
    print(string.format("listed %s %s", info.name, info.unique_id))
  end
end
local settings = { { "Korvel", 4, 0.8 }, { "Lunder", 0, 0.3 } }
for _, s in ipairs(settings) do
  local name, index, value = s[1], s[2], s[3]
  local tracks = Session:new_audio_track(1, 2, nil, 1, name .. " track",
    ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
  local plugin = ARDOUR.LuaAPI.new_plugin(Session, name, ARDOUR.PluginType.LXVST, "")
  if plugin:isnil() then
    print("no plugin " .. name)
  else
    tracks:front():add_processor_by_index(plugin, 0, nil, true)
    ARDOUR.LuaAPI.set_processor_param(plugin, index, value)
  end
end
Session:save_state("")
close_session()
