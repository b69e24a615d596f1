-- SPDX-FileCopyrightText: 2026 Orvanta
-- SPDX-License-Identifier: GPL-3.0-or-later

ardour {
  ["type"] = "dsp",
  name = "Orvanta Test Notes",
  category = "Utility",
  license = "MIT",
  author = "Orvanta tests",
  description = [[Plays note 69 from 0.25 s to 1.25 s of the timeline while the transport rolls.]]
}

function dsp_ioconfig ()
  return { { midi_in = 1, midi_out = 1, audio_in = 0, audio_out = 0 } }
end

local rate = 48000

function dsp_init (sample_rate)
  rate = sample_rate
end

function dsp_run (_, _, n_samples)
  local cnt = 1
  if Session:transport_rolling () then
    local pos = Session:transport_sample ()
    local on = math.floor (0.25 * rate)
    local off = math.floor (1.25 * rate)
    if on >= pos and on < pos + n_samples then
      midiout[cnt] = { time = on - pos + 1, data = { 0x90, 69, 100 } }
      cnt = cnt + 1
    end
    if off >= pos and off < pos + n_samples then
      midiout[cnt] = { time = off - pos + 1, data = { 0x80, 69, 0 } }
      cnt = cnt + 1
    end
  end
end
