#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Orvanta
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes dense_keyboard.mid beside this script: 24 s of busy playing over the whole keyboard.

The factory sound test listens to every patch playing it. It holds what makes a patch click
or clip in real songs: fast runs from note 21 to 108, legato lines whose notes overlap, notes
struck again while they still ring, chords of up to twelve notes (the eleventh and twelfth are
dropped by the ten voices), and a stretch of random notes of every length and velocity. The
notes are drawn from a fixed seed, so the file is the same on every run of this script.

Usage: dense_keyboard.py [OUT.mid]
"""
import random
import struct
import sys
from pathlib import Path

TICKS_PER_QUARTER = 480
MICROS_PER_QUARTER = 500000  # 120 bpm: a quarter is 0.5 s, a second is 960 ticks
TICKS_PER_SECOND = 960


def ticks(seconds):
    return int(round(seconds * TICKS_PER_SECOND))


def runs(notes, start):
    """Sixteenths up and down the keyboard, each a little shorter than its step."""
    t = start
    step = 0.125
    keys = list(range(21, 109, 3)) + list(range(108, 20, -5))
    for i, key in enumerate(keys):
        velocity = 40 + (i * 23) % 88
        notes.append((t, step * 0.8, key, velocity))
        t += step
    return t


def legato(notes, start, rng):
    """A line whose notes overlap the next one's start, leaping over four octaves."""
    t = start
    for _ in range(24):
        key = rng.randrange(28, 100)
        notes.append((t, 0.3, key, rng.randrange(60, 128)))
        t += 0.2
    return t + 0.3


def restrikes(notes, start):
    """The same notes struck again and again while their release still sounds."""
    t = start
    for key in (24, 48, 72, 96, 105):
        for i in range(6):
            notes.append((t, 0.05, key, 127 - 15 * i))
            t += 0.09
    return t + 0.3


def chords(notes, start, rng):
    """Chords of 4 to 12 notes: short stabs and held ones, low, middle and high."""
    t = start
    for size, length in ((4, 0.15), (6, 0.6), (10, 0.25), (12, 0.8), (8, 0.1), (10, 1.0)):
        base = rng.randrange(21, 60)
        for k in range(size):
            key = min(108, base + k * rng.choice((3, 4, 5, 7)))
            notes.append((t, length, key, rng.randrange(50, 128)))
        t += length + 0.25
    return t


def scatter(notes, start, rng):
    """Random notes of every length and velocity, up to about ten at a time."""
    t = start
    end = start + 7.0
    while t < end:
        notes.append((t, rng.choice((0.03, 0.08, 0.2, 0.5, 1.2)), rng.randrange(21, 109),
                      rng.randrange(1, 128)))
        t += rng.choice((0.0, 0.02, 0.05, 0.1))
    return end


def track_bytes(notes):
    events = []
    for start, length, key, velocity in notes:
        on = ticks(start)
        off = max(on + 1, ticks(start + length))
        events.append((on, 1, bytes((0x90, key, velocity))))
        events.append((off, 0, bytes((0x80, key, 0))))
    events.sort(key=lambda e: (e[0], e[1]))  # at one tick, note-offs before note-ons

    def vlq(value):
        out = [value & 0x7F]
        value >>= 7
        while value:
            out.insert(0, 0x80 | (value & 0x7F))
            value >>= 7
        return bytes(out)

    data = bytearray(vlq(0) + b"\xff\x51\x03" + MICROS_PER_QUARTER.to_bytes(3, "big"))
    now = 0
    for tick, _, message in events:
        data += vlq(tick - now) + message
        now = tick
    data += vlq(0) + b"\xff\x2f\x00"
    return bytes(data)


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).with_suffix(".mid")
    rng = random.Random(24)
    notes = []
    t = runs(notes, 0.0)
    t = legato(notes, t, rng)
    t = restrikes(notes, t)
    t = chords(notes, t, rng)
    scatter(notes, t, rng)
    track = track_bytes(notes)
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS_PER_QUARTER)
    out.write_bytes(header + b"MTrk" + struct.pack(">I", len(track)) + track)


if __name__ == "__main__":
    main()
