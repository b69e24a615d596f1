// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// The standard MIDI file reader: what it keeps, how it times events, and where it reports
// malformed files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "tools/render/demo_phrase.h"
#include "tools/render/midi_file.h"

namespace orvanta {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds small MIDI files in memory, byte by byte, and checks what the reader makes of them. The
// helpers nest: cat joins byte strings, chunk puts a type and length before data, and header and
// track supply the two kinds of chunk a file needs. Good files go through parseOk and often on to
// expectEvents, while malformed ones are parsed directly so that the error's offset and text can
// be compared. Later tests read real paths, among them a pipe fed by a second thread, and the last
// two check the frame conversion and the built-in demo phrase.
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// Most significant byte first, as MIDI files store numbers; each cast keeps the low 8 bits. 300 is
// 0x12C and becomes 00 00 01 2C.
Bytes be32(std::uint32_t v) {
    return {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
}

// Always 14 bytes: type at 0, length at 4, format at 8, track count at 10, division at 12. The
// error offsets expected below rely on these places. The values are not checked, so the tests can
// also build headers that must be refused.
Bytes header(int format, int tracks, int division) {
    return cat({{'M', 'T', 'h', 'd'},
                be32(6),
                {std::uint8_t(format >> 8), std::uint8_t(format), std::uint8_t(tracks >> 8),
                 std::uint8_t(tracks), std::uint8_t(division >> 8), std::uint8_t(division)}});
}

// Copies exactly four characters of type, without the terminator. The length written always fits
// the data, so cases that need a wrong length spell out their chunk by hand.
Bytes chunk(const char* type, const Bytes& data) {
    return cat({Bytes(type, type + 4), be32(static_cast<std::uint32_t>(data.size())), data});
}

Bytes track(const Bytes& data) {
    return chunk("MTrk", data);
}

// A delta time of 0, then meta event 0x2F with length 0. A track holding only this takes 8 + 4 =
// 12 bytes, so after a 14-byte header the next chunk starts at byte 26.
const Bytes kEndOfTrack = {0x00, 0xFF, 0x2F, 0x00};

// One event as the reader should deliver it. size counts the status byte too: 3 for a note, 2 for
// a program change, whose data2 is then expected to be 0.
struct Expected {
    std::uint64_t tick;
    std::uint8_t status, data1, data2;
    std::uint8_t size;
    int track;
};

// The count is asserted first, so a mismatch ends this helper before the loop could index past the
// parsed events.
void expectEvents(const MidiSequence& sequence, const std::vector<Expected>& expected) {
    ASSERT_EQ(sequence.events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const MidiEvent& e = sequence.events[i];
        SCOPED_TRACE("event " + std::to_string(i));
        EXPECT_EQ(e.tick, expected[i].tick);
        EXPECT_EQ(e.status, expected[i].status);
        EXPECT_EQ(e.data1, expected[i].data1);
        EXPECT_EQ(e.data2, expected[i].data2);
        EXPECT_EQ(e.size, expected[i].size);
        EXPECT_EQ(e.track, expected[i].track);
    }
}

// Uses EXPECT because the ASSERT macros need a function returning void. A file that fails to parse
// is reported with its error, and whatever the parser left in sequence is still returned.
MidiSequence parseOk(const Bytes& bytes) {
    MidiSequence sequence;
    MidiReadError error;
    EXPECT_TRUE(parseMidiFile(bytes, sequence, error))
        << "byte " << error.offset << ": " << error.message;
    return sequence;
}

TEST(MidiFileTest, KeepsChannelMessagesWithRunningStatusAndSkipsSysexAndMeta) {
    const Bytes data = cat({
        {0x00, 0xFF, 0x03, 0x04, 'l', 'e', 'a', 'd'},  // track name: skipped
        {0x00, 0x90, 0x3C, 0x64},                      // note on
        {0x10, 0x40, 0x50},                            // running status: another note on
        {0x00, 0xF0, 0x03, 0x7E, 0x01, 0xF7},          // sysex: skipped
        {0x08, 0xB0, 0x07, 0x7F},                      // control change
        {0x00, 0xE0, 0x00, 0x50},                      // pitch bend
        {0x00, 0xC3, 0x05},                            // program change, one data byte
        {0x04, 0x80, 0x3C, 0x00},                      // note off
        {0x00, 0x40, 0x00},                            // running status note off
        kEndOfTrack,
    });
    const MidiSequence s = parseOk(cat({header(0, 1, 96), track(data)}));
    EXPECT_EQ(s.format, 0);
    EXPECT_EQ(s.ticksPerQuarter, 96);
    // Ticks are the running sum of the delta times: 0, then 0x10 makes 16, 8 more makes 24 and 4
    // more makes 28. The second and the last event had no status byte in the file, yet each must
    // carry the one it inherited.
    expectEvents(s, {
                        {0, 0x90, 0x3C, 0x64, 3, 0},
                        {16, 0x90, 0x40, 0x50, 3, 0},
                        {24, 0xB0, 0x07, 0x7F, 3, 0},
                        {24, 0xE0, 0x00, 0x50, 3, 0},
                        {24, 0xC3, 0x05, 0x00, 2, 0},
                        {28, 0x80, 0x3C, 0x00, 3, 0},
                        {28, 0x80, 0x40, 0x00, 3, 0},
                    });
}

TEST(MidiFileTest, MergesTracksInTimeOrderAndAppliesTempoChangesFromAnyTrack) {
    // Track 0: tempo 120 bpm, then at tick 960 (1 s) 240 bpm. Track 1 adds a tempo change
    // of its own at tick 1440 (1.25 s) back to 120 bpm.
    const Bytes conductor = cat({
        {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20},        // 500000 us per quarter
        {0x87, 0x40, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90},  // +960: 250000
        {0x00, 0x90, 0x30, 0x40},
        kEndOfTrack,
    });
    // Delta times hold 7 bits per byte, and the high bit says that another byte follows: 0x83 0x60
    // is 3 * 128 + 96 = 480, and the conductor's 0x87 0x40 is 7 * 128 + 64 = 960.
    const Bytes melody = cat({
        {0x83, 0x60, 0x91, 0x3C, 0x64},                    // tick 480
        {0x83, 0x60, 0x91, 0x3E, 0x64},                    // tick 960, same tick as track 0's note
        {0x83, 0x60, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20},  // tick 1440: 500000
        {0x83, 0x60, 0x81, 0x3C, 0x00},                    // tick 1920
        {0x00, 0xFF, 0x2F, 0x00},
    });
    const MidiSequence s = parseOk(cat({header(1, 2, 480), track(conductor), track(melody)}));
    // At tick 960 both tracks have a note, and the one of the lower track comes first. The tempo
    // events are counted in tempoChanges but are not among the events.
    expectEvents(s, {
                        {480, 0x91, 0x3C, 0x64, 3, 1},
                        {960, 0x90, 0x30, 0x40, 3, 0},
                        {960, 0x91, 0x3E, 0x64, 3, 1},
                        {1920, 0x81, 0x3C, 0x00, 3, 1},
                    });
    EXPECT_EQ(s.tempoChanges, 3);
    // At 480 ticks per quarter, tick 480 is one quarter of 0.5 s. Ticks 960 to 1440 pass in 0.25 s
    // at the faster tempo, and the 480 ticks after that take 0.5 s again, so the last note falls
    // at 1.75 s.
    const double expectedSeconds[] = {0.5, 1.0, 1.0, 1.25 + 0.5};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(s.events[i].seconds, expectedSeconds[i]) << "event " << i;
    }
    EXPECT_DOUBLE_EQ(s.lengthSeconds, 1.75);
}

TEST(MidiFileTest, ToleratesWhatTheFormatAllows) {
    struct Case {
        const char* name;
        Bytes file;
        std::size_t events;
        double lengthSeconds;
    };
    // A note of 0x60 = 96 ticks, one quarter at the division of 96 used here. No case sets a
    // tempo, so the default of 120 bpm applies and the note lasts 0.5 s.
    const Bytes note = {0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00};
    // Declares 8 bytes of header data instead of 6; the reader must skip the two extra ones to
    // find the track.
    Bytes longHeader = {'M', 'T', 'h', 'd', 0, 0, 0, 8, 0, 0, 0, 1, 0, 96, 0xAB, 0xCD};
    // The length runs to the end of the track, not to the last note: 0x81 0x40 is 192 ticks, two
    // quarters or 1 s after the note, which gives 1.5 s. The two bytes after an end of track would
    // be a cut-off note if they were parsed, so that case passes only when they are ignored.
    const Case cases[] = {
        {"longer header", cat({longHeader, track(cat({note, kEndOfTrack}))}), 2, 0.5},
        {"unknown chunk before the track",
         cat({header(0, 1, 96), chunk("XFIH", {1, 2, 3}), track(cat({note, kEndOfTrack}))}), 2,
         0.5},
        {"no end of track", cat({header(0, 1, 96), track(note)}), 2, 0.5},
        {"bytes after end of track",
         cat({header(0, 1, 96), track(cat({note, kEndOfTrack, {0x00, 0x90}}))}), 2, 0.5},
        {"end of track after the last note",
         cat({header(0, 1, 96), track(cat({note, {0x81, 0x40, 0xFF, 0x2F, 0x00}}))}), 2, 1.5},
        {"trailing bytes after the last track",
         cat({header(0, 1, 96), track(cat({note, kEndOfTrack})), {0x00, 0x00}}), 2, 0.5},
        {"empty track", cat({header(0, 1, 96), track({})}), 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MidiSequence s = parseOk(c.file);
        EXPECT_EQ(s.events.size(), c.events);
        EXPECT_DOUBLE_EQ(s.lengthSeconds, c.lengthSeconds);
    }
}

TEST(MidiFileTest, ReportsMalformedFilesAtTheirByteOffset) {
    struct Case {
        const char* name;
        Bytes file;
        std::size_t offset;
        const char* message;  // a part of the expected message
    };
    // The first track's data starts at byte 22.
    auto oneTrack = [](const Bytes& data) { return cat({header(0, 1, 96), track(data)}); };
    // Each offset names the field or event at fault. With one track, 22 is the first delta time
    // and 23 the event after it; a bad data byte is reported at its own place, as 25 in 00 90 3C
    // 90. In the last case the second chunk starts at 26 and its data at 34, so the fourth data
    // byte is at 37.
    const Case cases[] = {
        {"empty file", {}, 0, "MThd"},
        {"not a MIDI file", {'R', 'I', 'F', 'F', 0, 0, 0, 0}, 0, "MThd"},
        {"header cut in its length", {'M', 'T', 'h', 'd', 0, 0}, 4, "header length"},
        {"header length below 6",
         {'M', 'T', 'h', 'd', 0, 0, 0, 5, 0, 0, 0, 1, 0},
         4,
         "less than 6"},
        {"header length past the end",
         {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0},
         4,
         "past the end"},
        {"format 2", cat({header(2, 1, 96), track(kEndOfTrack)}), 8, "format 2"},
        {"no tracks", header(1, 0, 96), 10, "no tracks"},
        {"format 0 with two tracks", cat({header(0, 2, 96), track(kEndOfTrack)}), 10, "one track"},
        {"SMPTE division", cat({header(0, 1, 0xE728), track(kEndOfTrack)}), 12, "SMPTE"},
        {"zero division", cat({header(0, 1, 0), track(kEndOfTrack)}), 12, "0 ticks"},
        {"no track chunk", header(0, 1, 96), 14, "0 of 1 tracks"},
        {"truncated chunk header", cat({header(0, 1, 96), {'M', 'T', 'r', 'k', 0, 0}}), 14,
         "0 of 1 tracks"},
        {"chunk length past the end",
         cat({header(0, 1, 96), {'M', 'T', 'r', 'k'}, be32(100), kEndOfTrack}), 18,
         "past the end of the file"},
        {"second track missing", cat({header(1, 2, 96), track(kEndOfTrack)}), 26, "1 of 2 tracks"},
        {"running status with no status", oneTrack({0x00, 0x3C, 0x40}), 23, "running status"},
        {"note cut by the chunk end", oneTrack({0x00, 0x90, 0x3C}), 23, "channel message"},
        {"data byte above 0x7F", oneTrack({0x00, 0x90, 0x3C, 0x90}), 25, "data byte 0x90"},
        {"five-byte delta time", oneTrack({0x81, 0x81, 0x81, 0x81, 0x00, 0x90, 0x3C, 0x40}), 22,
         "longer than 4 bytes"},
        {"delta time cut by the chunk end", oneTrack({0x81}), 22, "variable-length"},
        {"delta time without an event", oneTrack({0x00, 0x90, 0x3C, 0x40, 0x00}), 27,
         "before its event"},
        {"meta length past the track", oneTrack({0x00, 0xFF, 0x01, 0x05, 'a'}), 23,
         "past the end of the track"},
        {"meta type cut", oneTrack({0x00, 0xFF}), 23, "meta event"},
        {"sysex length past the track", oneTrack({0x00, 0xF0, 0x7F, 0x01}), 23, "system-exclusive"},
        {"tempo of two bytes", oneTrack({0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1}), 23, "tempo"},
        {"system common status in a track", oneTrack({0x00, 0xF2, 0x00, 0x00}), 23, "0xF2"},
        {"tempo 0", oneTrack({0x00, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x00}), 23, "tempo of 0"},
        // Meta and system-exclusive events end the running status of the note-on before them.
        {"running status after a meta event",
         oneTrack({0x00, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x01, 0x01, 'a', 0x00, 0x3E, 0x40}), 32,
         "running status after a meta event"},
        {"running status after a system-exclusive event",
         oneTrack({0x00, 0x90, 0x3C, 0x40, 0x00, 0xF0, 0x01, 0xF7, 0x00, 0x3E, 0x40}), 31,
         "running status after a system-exclusive event"},
        {"running status after an escaped system-exclusive event",
         oneTrack({0x00, 0x90, 0x3C, 0x40, 0x00, 0xF7, 0x01, 0xF8, 0x00, 0x3E, 0x40}), 31,
         "running status after a system-exclusive event"},
        {"fault in the second track",
         cat({header(1, 2, 96), track(kEndOfTrack), track({0x00, 0x90, 0x3C, 0xFF})}), 37,
         "data byte 0xFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MidiSequence sequence;
        MidiReadError error;
        EXPECT_FALSE(parseMidiFile(c.file, sequence, error));
        EXPECT_EQ(error.offset, c.offset);
        // Only a part of the message is compared, so its wording may change around that part; the
        // full text is printed when the part is absent.
        EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
    }
}

// Cuts the file at each length from 0 to one byte short of the whole. The hard cut is between the
// tracks, after 14 + 19 = 33 bytes: what remains is well formed, and only the header's count of
// two tracks shows that something is gone.
TEST(MidiFileTest, EveryTruncationOfAGoodFileIsRejectedInBounds) {
    const Bytes good = cat({header(1, 2, 480),
                            track(cat({{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}, kEndOfTrack})),
                            track(cat({{0x00, 0x90, 0x3C, 0x64, 0x60, 0x3C, 0x00}, kEndOfTrack}))});
    // The uncut file has to parse, or the rejections below would prove nothing. Its second event
    // relies on running status, so cuts fall inside such an event too.
    ASSERT_EQ(parseOk(good).events.size(), 2u);
    for (std::size_t length = 0; length < good.size(); ++length) {
        // An exact-size copy, so reading past its end is caught by the address sanitizer.
        const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        MidiSequence sequence;
        MidiReadError error;
        EXPECT_FALSE(parseMidiFile(cut, sequence, error)) << "length " << length;
        // An error may point at the end of the data, where the next byte was expected, but not
        // beyond it.
        EXPECT_LE(error.offset, length) << "length " << length;
    }
}

TEST(MidiFileTest, ReadFileNamesThePathInItsErrors) {
    const std::string dir = ::testing::TempDir();
    const std::string bad = dir + "/midi_file_test_bad.mid";
    {
        // The inner block closes the stream, which writes its buffer out before the file is read
        // below.
        std::ofstream out(bad, std::ios::binary);
        const Bytes file = cat({header(0, 1, 0xE728), track(kEndOfTrack)});
        out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    }
    struct Case {
        std::string path;
        std::string expected;
    };
    // One case for each stage that can fail: the content, the opening and the reading. The
    // directory can be opened but not read as a file.
    const Case cases[] = {
        {bad, bad + ": byte 12: SMPTE"},
        {dir + "/no_such_file.mid", dir + "/no_such_file.mid: cannot open MIDI file"},
        {dir, dir + ": cannot read MIDI file"},
    };
    for (const Case& c : cases) {
        MidiSequence sequence;
        std::string error;
        EXPECT_FALSE(readMidiFile(c.path, sequence, error));
        // rfind with position 0 looks only at the start, so this tests that the error begins with
        // the expected text.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    std::remove(bad.c_str());
}

// A file of `size` bytes that starts with `start`, the rest a hole that reads as zeros.
void writeSparse(const std::string& path, const Bytes& start, off_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, start.data(), start.size()), ssize_t(start.size()));
    // Extends the file without writing the rest, so even the 300 MiB one needs little time and,
    // where the file system keeps holes, little disk space.
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

// The order of the reader's checks matters here: a wrong start is reported as such even for a file
// far over the limit, and the size is blamed only when the start looks right.
TEST(MidiFileTest, ReadFileRefusesWhatIsNotAMidiFileOrTooLargeBeforeReadingIt) {
    const std::string dir = ::testing::TempDir();
    const Bytes good = cat({header(0, 1, 96), track(kEndOfTrack)});
    const std::string notMidi = dir + "/midi_file_test_not_midi.mid";
    const std::string large = dir + "/midi_file_test_large.mid";
    const std::string fifo = dir + "/midi_file_test_fifo.mid";
    writeSparse(notMidi, {'R', 'I', 'F', 'F'}, off_t{300} << 20);
    // One byte over the limit, with a valid start, so nothing but the size can be the reason for
    // refusing it.
    writeSparse(large, good, off_t(kMaxMidiFileBytes) + 1);
    // mkfifo fails on a path that exists, so a pipe left by an earlier run has to go first.
    std::remove(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Something that looks like a MIDI file and never ends: only the limit stops its reader.
    std::signal(SIGPIPE, SIG_IGN);
    // Opening a pipe for writing blocks until someone opens it for reading, so the writer needs a
    // thread of its own. When the reader closes its end, write fails instead of raising SIGPIPE,
    // since that signal is ignored, and the loop ends.
    std::thread endless([&] {
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        const Bytes zeros(65536, 0);
        // Sends just the 14-byte header, which gets past the check of the first bytes; the zeros
        // that follow never complete the file.
        bool written = ::write(fd, good.data(), 14) == 14;
        while (written) {
            written = ::write(fd, zeros.data(), zeros.size()) > 0;
        }
        ::close(fd);
    });
    struct Case {
        std::string path;
        std::string expected;
    };
    const std::string limit = ": larger than 16 MiB, more than a MIDI file is read";
    const Case cases[] = {
        {"/dev/zero", "/dev/zero: byte 0: not a standard MIDI file (no \"MThd\" header)"},
        {notMidi, notMidi + ": byte 0: not a standard MIDI file"},
        {large, large + limit},
        {fifo, fifo + limit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        MidiSequence sequence;
        std::string error;
        EXPECT_FALSE(readMidiFile(c.path, sequence, error));
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    // Returns once the reader has closed the pipe. The thread uses good and fifo by reference, so
    // it must end before they do.
    endless.join();
    // At the limit, a file is read.
    writeSparse(
        large,
        cat({header(0, 1, 96), {'M', 'T', 'r', 'k'}, be32(std::uint32_t(kMaxMidiFileBytes - 22))}),
        off_t(kMaxMidiFileBytes));
    MidiSequence sequence;
    std::string error;
    // The chunk length of the limit minus 22 fills the file exactly, but its data is zeros: a
    // delta time of 0, then a data byte with no status before it. Parsing still fails, so the test
    // only requires that size is not the reason.
    EXPECT_FALSE(readMidiFile(large, sequence, error));
    EXPECT_EQ(error.find("larger than"), std::string::npos) << error;
    for (const std::string& path : {notMidi, large, fifo}) {
        std::remove(path.c_str());
    }
}

TEST(MidiFileTest, SecondsToFrameRoundsToTheNearestFrame) {
    struct Case {
        double seconds;
        double rate;
        std::int64_t frame;
    };
    // 0.00001 s is 0.441 frames and rounds down to 0, while 0.00002 s is 0.882 and rounds up to 1.
    // Negative times give frame 0, and times too large for a frame number give kMaxFrame.
    const Case cases[] = {
        {0.0, 44100, 0},     {1.0, 44100, 44100}, {0.5, 48000, 24000}, {1.0 / 3, 44100, 14700},
        {0.00001, 44100, 0}, {0.00002, 44100, 1}, {-1.0, 44100, 0},    {1e300, 44100, kMaxFrame},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(secondsToFrame(c.seconds, c.rate), c.frame) << c.seconds << " s at " << c.rate;
    }
}

TEST(DemoPhraseTest, PairsEveryNoteAndStaysWithinTenVoices) {
    const MidiSequence demo = demoPhrase();
    int sounding = 0;
    int most = 0;
    double previous = 0.0;
    for (const MidiEvent& e : demo.events) {
        EXPECT_GE(e.seconds, previous);
        previous = e.seconds;
        // The mask drops the channel, so 0x93 counts as a note on. Any other kind of message
        // counts as a note off, so a phrase with a controller or program change would upset this
        // sum.
        sounding += (e.status & 0xF0) == 0x90 ? 1 : -1;
        EXPECT_GE(sounding, 0);
        most = std::max(most, sounding);
    }
    // As many notes end as begin. Together with the check in the loop, no note off comes while
    // nothing sounds; pitches are not compared.
    EXPECT_EQ(sounding, 0);
    EXPECT_GE(most, 3);
    EXPECT_LE(most, 10);
    EXPECT_GE(demo.lengthSeconds, 3.0);
    EXPECT_LE(demo.lengthSeconds, 10.0);
}

}  // namespace
}  // namespace orvanta
