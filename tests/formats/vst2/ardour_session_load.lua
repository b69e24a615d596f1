-- SPDX-FileCopyrightText: 2026 Orvanta
-- SPDX-License-Identifier: GPL-3.0-or-later

-- Run by ardour7-lua in a fresh process: reopens the saved session and prints, for each track,
-- the instrument it holds and the two parameters the first run may have set.
-- arg[1]: the session folder.
AudioEngine:set_backend("None (Dummy)", "", "")
assert(load_session(arg[1], "orvanta"), "cannot load the session")
for route in Session:get_routes():iter() do
  local processor = route:nth_plugin(0)
  if not processor:isnil() then
    local plugin = processor:to_insert():plugin(0)
    print(string.format("track '%s' plugin '%s' p0 %.6f p4 %.6f", route:name(), plugin:name(),
      ARDOUR.LuaAPI.get_processor_param(processor, 0),
      ARDOUR.LuaAPI.get_processor_param(processor, 4)))
  end
end
close_session()
