// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/render/midi_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace orvanta {
namespace {

// Turns a standard MIDI file into channel messages with times in seconds. readMidiFile() fetches
// the bytes for parseMidiFile(), which runs readHeader(), readTracks() and placeInTime() in that
// order, as the later steps need the track count and the ticks per quarter note. parseTrack()
// reads one track through its own ByteReader, and the results are gathered in one TrackResult.
// Seconds are worked out after the last track, because a tempo change in one track applies to the
// others too. Errors travel through fail() with a byte offset into the file.
constexpr std::uint32_t kDefaultTempo = 500000;  // microseconds per quarter note (120 bpm)
// Four bytes of type and four of length.
constexpr std::size_t kChunkHeaderSize = 8;

struct TempoChange {
    std::uint64_t tick;
    std::uint32_t microsPerQuarter;
};

// Bounds-checked big-endian reading over one byte range.
class ByteReader {
  public:
    // The caller must see to it that begin <= end <= bytes.size(); nothing here checks it.
    ByteReader(std::span<const std::uint8_t> bytes, std::size_t begin, std::size_t end)
        : bytes_(bytes), pos_(begin), end_(end) {}

    std::size_t pos() const { return pos_; }
    bool atEnd() const { return pos_ >= end_; }
    // Compares with what is left instead of adding n to the position, so a huge length from the
    // file cannot overflow. This relies on pos_ not having passed end_.
    bool has(std::size_t n) const { return n <= end_ - pos_; }

    std::uint8_t peek() const { return bytes_[pos_]; }
    const std::uint8_t* here() const { return bytes_.data() + pos_; }
    // The readers from peek() on do not check bounds; has() must have confirmed the bytes first.
    std::uint8_t byte() { return bytes_[pos_++]; }
    std::uint32_t u16() {
        // High byte first: 0x01 0xE0 is 256 + 224 = 480.
        std::uint32_t v = (std::uint32_t{bytes_[pos_]} << 8) | bytes_[pos_ + 1];
        pos_ += 2;
        return v;
    }
    std::uint32_t u32() {
        std::uint32_t v = (std::uint32_t{bytes_[pos_]} << 24) |
                          (std::uint32_t{bytes_[pos_ + 1]} << 16) |
                          (std::uint32_t{bytes_[pos_ + 2]} << 8) | bytes_[pos_ + 3];
        pos_ += 4;
        return v;
    }
    void skip(std::size_t n) { pos_ += n; }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_;
    std::size_t end_;
};

// Returns false in every case, so a caller can report and leave in one statement. Offsets count
// from the start of the file, as the readers index the whole span.
bool fail(MidiReadError& error, std::size_t offset, std::string message) {
    error.offset = offset;
    error.message = std::move(message);
    return false;
}

std::string hexByte(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value & 0xFFu);
    return text;
}

// A variable-length quantity: at most four bytes of seven bits each.
bool readVarLen(ByteReader& in, std::uint32_t& value, MidiReadError& error) {
    const std::size_t start = in.pos();
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (!in.has(1)) {
            return fail(error, start, "track ends inside a variable-length number");
        }
        const std::uint8_t b = in.byte();
        // 0x81 0x48 gives 1, then 1 * 128 + 72 = 200. Four bytes reach 0x0FFFFFFF at most, which
        // fits in 32 bits.
        value = (value << 7) | (b & 0x7Fu);
        if ((b & 0x80u) == 0) {
            return true;
        }
    }
    return fail(error, start, "variable-length number longer than 4 bytes");
}

int channelDataBytes(std::uint8_t status) {
    // The low four bits are the channel. Program change (0xC0) and channel pressure (0xD0) carry
    // one data byte, the other channel messages two.
    const std::uint8_t kind = status & 0xF0u;
    return (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
}

// Holds one track while it is parsed and, in parseMidiFile(), the sum of the tracks. endTick can
// lie after the last event, since the end-of-track event has a delta time of its own.
struct TrackResult {
    std::vector<MidiEvent> events;
    std::vector<TempoChange> tempos;
    std::uint64_t endTick = 0;
};

// What a track's event told its reader.
enum class EventRead { Next, EndOfTrack, Failed };

// A meta event from its type byte on; a tempo event is kept, the others skipped. End of track
// ends the track: anything after it in the chunk is ignored.
EventRead readMetaEvent(ByteReader& in, std::size_t eventStart, std::uint64_t tick,
                        TrackResult& track, MidiReadError& error) {
    if (!in.has(1)) {
        fail(error, eventStart, "track ends inside a meta event");
        return EventRead::Failed;
    }
    const std::uint8_t type = in.byte();
    std::uint32_t length = 0;
    if (!readVarLen(in, length, error)) {
        return EventRead::Failed;
    }
    // Checked before the type is looked at, so both the three tempo bytes and the skip stay inside
    // the track.
    if (!in.has(length)) {
        fail(error, eventStart,
             "meta event length " + std::to_string(length) + " runs past the end of the track");
        return EventRead::Failed;
    }
    if (type == 0x51) {
        if (length != 3) {
            fail(error, eventStart,
                 "tempo event with length " + std::to_string(length) + " (must be 3)");
            return EventRead::Failed;
        }
        // 0x07 0xA1 0x20 is 500000, which is 120 bpm. Separate statements fix the order of the
        // reads, which C++ leaves open within one expression.
        std::uint32_t tempo = std::uint32_t{in.byte()} << 16;
        tempo |= std::uint32_t{in.byte()} << 8;
        tempo |= in.byte();
        if (tempo == 0) {
            // Every later event would land on the same instant.
            fail(error, eventStart, "tempo of 0 microseconds per quarter note");
            return EventRead::Failed;
        }
        track.tempos.push_back({tick, tempo});
    } else {
        in.skip(length);
    }
    // Decided after the content has been skipped, so the length of an end-of-track event is
    // checked like the others.
    return type == 0x2F ? EventRead::EndOfTrack : EventRead::Next;
}

// A system-exclusive message from its length on, skipped.
bool skipSysEx(ByteReader& in, std::size_t eventStart, MidiReadError& error) {
    std::uint32_t length = 0;
    if (!readVarLen(in, length, error)) {
        return false;
    }
    if (!in.has(length)) {
        return fail(error, eventStart,
                    "system-exclusive length " + std::to_string(length) +
                        " runs past the end of the track");
    }
    in.skip(length);
    return true;
}

// What the running status of a track is: a channel status byte, or why there is none.
struct RunningStatus {
    // 0 means none, as a channel status byte is at least 0x80.
    std::uint8_t status = 0;
    const char* cancelledBy = nullptr;  // the kind of event that ended it, if any
};

// A channel message from its status byte, or from its first data byte under running status.
bool readChannelMessage(ByteReader& in, std::size_t eventStart, RunningStatus& running,
                        MidiEvent& event, MidiReadError& error) {
    // Looks without consuming, because under running status this byte is already data. The caller
    // has made sure that there is one.
    const std::uint8_t first = in.peek();
    std::uint8_t status = running.status;
    // The caller has taken out 0xF0 and above, so a set high bit means a channel status here.
    // After 0x90 60 100, the bytes 60 0 are a second message with status 0x90.
    if (first & 0x80u) {
        status = first;
        running.status = first;
        in.skip(1);
    } else if (running.status == 0) {
        if (running.cancelledBy != nullptr) {
            return fail(error, eventStart,
                        std::string("running status after a ") + running.cancelledBy +
                            " event, which cancels it");
        }
        return fail(error, eventStart, "running status with no status byte before it");
    }
    const int dataBytes = channelDataBytes(status);
    if (!in.has(static_cast<std::size_t>(dataBytes))) {
        return fail(error, eventStart, "track ends inside a channel message");
    }
    event.status = status;
    event.size = static_cast<std::uint8_t>(1 + dataBytes);
    for (int i = 0; i < dataBytes; ++i) {
        const std::size_t at = in.pos();
        const std::uint8_t b = in.byte();
        // A status byte in place of data means a cut or damaged message, so it is an error at that
        // byte and not the start of the next event.
        if (b & 0x80u) {
            return fail(error, at,
                        "data byte " + hexByte(b) + " of a channel message is above 0x7F");
        }
        (i == 0 ? event.data1 : event.data2) = b;
    }
    return true;
}

// One track chunk's data: delta times and events up to its end or its end-of-track event.
bool parseTrack(std::span<const std::uint8_t> bytes, std::size_t begin, std::size_t end,
                int trackIndex, TrackResult& track, MidiReadError& error) {
    // The reader is limited to this chunk, yet its positions remain offsets into the file.
    ByteReader in(bytes, begin, end);
    std::uint64_t tick = 0;
    RunningStatus running;
    while (!in.atEnd()) {
        std::uint32_t delta = 0;
        if (!readVarLen(in, delta, error)) {
            return false;
        }
        // One delta can reach 2^28 - 1, so 17 of them could overflow 32 bits; the tick has 64.
        tick += delta;
        // Set before the event is read, so the delta of the end-of-track event counts toward the
        // length.
        track.endTick = tick;
        if (!in.has(1)) {
            return fail(error, in.pos(), "track ends after a delta time, before its event");
        }
        const std::size_t eventStart = in.pos();
        const std::uint8_t first = in.peek();
        if (first == 0xFF) {
            in.skip(1);
            // The file format cancels running status at meta and system-exclusive events.
            running = {0, "meta"};
            const EventRead read = readMetaEvent(in, eventStart, tick, track, error);
            if (read != EventRead::Next) {
                // The end of the track is a success and a failed event is not; both leave the
                // loop.
                return read == EventRead::EndOfTrack;
            }
        } else if (first == 0xF0 || first == 0xF7) {
            // 0xF0 and 0xF7 are both followed by a length and that many bytes, so one skip serves
            // them.
            in.skip(1);
            running = {0, "system-exclusive"};
            if (!skipSysEx(in, eventStart, error)) {
                return false;
            }
        } else if (first >= 0xF0) {
            return fail(error, eventStart,
                        "status byte " + hexByte(first) + " is not allowed in a MIDI file track");
        } else {
            MidiEvent event;
            event.tick = tick;
            event.track = trackIndex;
            if (!readChannelMessage(in, eventStart, running, event, error)) {
                return false;
            }
            track.events.push_back(event);
        }
    }
    // Data that stops between two events is accepted without an end-of-track event.
    return true;
}

// Seconds from tick 0 through a tempo map sorted by tick. Exact products in 128 bits, one
// rounding at the end.
class TempoMap {
  public:
    TempoMap(std::vector<TempoChange> changes, int ticksPerQuarter)
        : ticksPerQuarter_(ticksPerQuarter) {
        // Stable, so changes at the same tick keep their track and file order and "the later one"
        // below has a clear meaning.
        std::stable_sort(
            changes.begin(), changes.end(),
            [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
        // A first segment at tick 0 gives files without a tempo event 120 bpm and guarantees that
        // seconds() finds a segment for any tick.
        segments_.push_back({0, kDefaultTempo, 0});
        for (const TempoChange& change : changes) {
            Segment& last = segments_.back();
            // 480 ticks at 500000 make 240000000. A 64-bit tick times a 24-bit tempo can need 88
            // bits, hence the wide type.
            const unsigned __int128 start =
                last.startMicrosTicks +
                static_cast<unsigned __int128>(change.tick - last.tick) * last.microsPerQuarter;
            if (change.tick == last.tick) {
                last.microsPerQuarter = change.microsPerQuarter;  // the later one wins
            } else {
                segments_.push_back({change.tick, change.microsPerQuarter, start});
            }
        }
    }

    double seconds(std::uint64_t tick) const {
        // Finds the first segment that starts after the tick; the one before it holds the tick. A
        // tick right on a change belongs to the new segment.
        auto it = std::upper_bound(segments_.begin(), segments_.end(), tick,
                                   [](std::uint64_t t, const Segment& s) { return t < s.tick; });
        const Segment& s = *std::prev(it);
        const unsigned __int128 microsTicks =
            s.startMicrosTicks + static_cast<unsigned __int128>(tick - s.tick) * s.microsPerQuarter;
        // With 480 ticks per quarter and a change to 250000 at tick 480, tick 960 gives 240000000
        // + 480 * 250000 = 360000000; divided by 480000000 that is 0.75 s. readHeader() has
        // refused a division of 0.
        return static_cast<double>(microsTicks) / (1e6 * ticksPerQuarter_);
    }

  private:
    struct Segment {
        std::uint64_t tick;
        std::uint32_t microsPerQuarter;
        unsigned __int128 startMicrosTicks;  // microseconds times ticks per quarter at `tick`
    };
    int ticksPerQuarter_;
    std::vector<Segment> segments_;
};

// The header chunk: format, track count and ticks per quarter note into `sequence`.
bool readHeader(ByteReader& in, std::size_t size, MidiSequence& sequence, MidiReadError& error) {
    if (!in.has(4) || std::memcmp(in.here(), "MThd", 4) != 0) {
        return fail(error, 0, "not a standard MIDI file (no \"MThd\" header)");
    }
    in.skip(4);
    if (!in.has(4)) {
        return fail(error, 4, "file ends inside the header length");
    }
    const std::uint32_t headerLength = in.u32();
    // Six bytes hold the three fields read below, so together with the next check those reads stay
    // in bounds.
    if (headerLength < 6) {
        return fail(error, 4, "header length " + std::to_string(headerLength) + " is less than 6");
    }
    if (!in.has(headerLength)) {
        return fail(error, 4,
                    "header length " + std::to_string(headerLength) +
                        " runs past the end of the file (" + std::to_string(size) + " bytes)");
    }
    const std::uint32_t format = in.u16();
    const std::uint32_t trackCount = in.u16();
    const std::uint32_t division = in.u16();
    in.skip(headerLength - 6);  // later versions of the format may add fields
    // The offsets 8, 10 and 12 in these errors are where the fields stand, after four bytes of
    // type and four of length.
    if (format > 1) {
        return fail(
            error, 8,
            "format " + std::to_string(format) + " is not supported (only formats 0 and 1)");
    }
    if (trackCount == 0) {
        return fail(error, 10, "the header declares no tracks");
    }
    if (format == 0 && trackCount != 1) {
        return fail(error, 10,
                    "a format 0 file must have one track, the header declares " +
                        std::to_string(trackCount));
    }
    // The high bit marks SMPTE time, so what passes is 1 to 32767 ticks.
    if (division & 0x8000u) {
        return fail(error, 12, "SMPTE time division is not supported (only ticks per quarter)");
    }
    if (division == 0) {
        return fail(error, 12, "time division of 0 ticks per quarter note");
    }
    sequence.format = static_cast<int>(format);
    sequence.trackCount = static_cast<int>(trackCount);
    sequence.ticksPerQuarter = static_cast<int>(division);
    return true;
}

// The chunks after the header until `trackCount` tracks are read, their events and tempo
// changes appended in track order; chunks of unknown type are skipped.
bool readTracks(std::span<const std::uint8_t> bytes, ByteReader& in, std::uint32_t trackCount,
                TrackResult& all, MidiReadError& error) {
    std::uint32_t tracksRead = 0;
    // Chunks of other types do not count toward the total, and bytes after the last declared track
    // are not looked at.
    while (tracksRead < trackCount) {
        const std::size_t chunkStart = in.pos();
        if (!in.has(kChunkHeaderSize)) {
            return fail(error, chunkStart,
                        "file ends after " + std::to_string(tracksRead) + " of " +
                            std::to_string(trackCount) + " tracks");
        }
        char type[4];
        for (char& c : type) {
            c = static_cast<char>(in.byte());
        }
        const std::uint32_t length = in.u32();
        if (!in.has(length)) {
            // Points at the length field, which follows the four type bytes.
            return fail(error, chunkStart + 4,
                        "chunk length " + std::to_string(length) +
                            " runs past the end of the file (" + std::to_string(bytes.size()) +
                            " bytes)");
        }
        const std::size_t dataStart = in.pos();
        // Moves past the chunk before it is parsed, so the next one is found even when the track
        // ends before its chunk does.
        in.skip(length);
        if (std::memcmp(type, "MTrk", 4) != 0) {
            continue;
        }
        TrackResult track;
        if (!parseTrack(bytes, dataStart, dataStart + length, static_cast<int>(tracksRead), track,
                        error)) {
            return false;
        }
        all.events.insert(all.events.end(), track.events.begin(), track.events.end());
        all.tempos.insert(all.tempos.end(), track.tempos.begin(), track.tempos.end());
        // The longest track sets the length of the sequence.
        all.endTick = std::max(all.endTick, track.endTick);
        ++tracksRead;
    }
    return true;
}

// The merged events in time order, each with its time in seconds, and the sequence's length.
void placeInTime(TrackResult all, MidiSequence& sequence) {
    // Tracks were appended in order, so a stable sort by tick keeps track and file order
    // for events at the same tick.
    std::stable_sort(all.events.begin(), all.events.end(),
                     [](const MidiEvent& a, const MidiEvent& b) { return a.tick < b.tick; });
    // Counted before the list is moved into the tempo map.
    sequence.tempoChanges = static_cast<int>(all.tempos.size());
    const TempoMap tempoMap(std::move(all.tempos), sequence.ticksPerQuarter);
    for (MidiEvent& event : all.events) {
        event.seconds = tempoMap.seconds(event.tick);
    }
    sequence.events = std::move(all.events);
    sequence.lengthSeconds = tempoMap.seconds(all.endTick);
}

std::string limitText() {
    return "larger than " + std::to_string(kMaxMidiFileBytes >> 20) +
           " MiB, more than a MIDI file is read";
}

// Reads into `bytes` until it holds `wanted` bytes or the file ends; false with errno set on a
// read error.
bool readUpTo(int fd, std::vector<std::uint8_t>& bytes, std::size_t wanted) {
    while (bytes.size() < wanted) {
        std::uint8_t buffer[65536];
        // Asks for no more than is missing, so the vector does not grow past `wanted`.
        const std::size_t ask = std::min(sizeof buffer, wanted - bytes.size());
        const ssize_t got = ::read(fd, buffer, ask);
        // A signal broke off the read before it delivered anything; it is tried again.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        // End of file is a success with fewer bytes, so callers must look at the size.
        if (got == 0) {
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    return true;
}

}  // namespace

bool parseMidiFile(std::span<const std::uint8_t> bytes, MidiSequence& sequence,
                   MidiReadError& error) {
    // Starts from an empty sequence, so events of an earlier use cannot mix with the new ones.
    sequence = MidiSequence{};
    if (bytes.size() > kMaxMidiFileBytes) {
        return fail(error, kMaxMidiFileBytes, limitText());
    }
    ByteReader in(bytes, 0, bytes.size());
    TrackResult all;
    if (!readHeader(in, bytes.size(), sequence, error) ||
        !readTracks(bytes, in, static_cast<std::uint32_t>(sequence.trackCount), all, error)) {
        return false;
    }
    placeInTime(std::move(all), sequence);
    return true;
}

bool readMidiFile(const std::string& path, MidiSequence& sequence, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = path + ": cannot open MIDI file: " + std::strerror(errno);
        return false;
    }
    // The header chunk's type, length and fields: 14 bytes.
    constexpr std::size_t kHeaderBytes = 14;
    std::vector<std::uint8_t> bytes;
    // Reads just enough to recognize the header. Anything else goes to the parser with these few
    // bytes and gets its error there, so a large file of another kind is not read in full.
    bool readOk = readUpTo(fd, bytes, kHeaderBytes);
    bool tooLarge = false;
    const bool header =
        readOk && bytes.size() == kHeaderBytes && std::memcmp(bytes.data(), "MThd", 4) == 0;
    if (header) {
        struct stat info {};
        // Only a regular file has a size to rely on. One over the limit is refused unread, while a
        // pipe must be read to learn its length.
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
            static_cast<std::uint64_t>(info.st_size) > kMaxMidiFileBytes) {
            tooLarge = true;
        } else {
            // Continues after the bytes already held. The one byte above the limit tells a file of
            // exactly the limit from a larger one.
            readOk = readUpTo(fd, bytes, kMaxMidiFileBytes + 1);
            tooLarge = readOk && bytes.size() > kMaxMidiFileBytes;
        }
    }
    // Saved at once, because close() may change errno.
    const int readErrno = errno;
    ::close(fd);
    if (!readOk) {
        error = path + ": cannot read MIDI file: " + std::strerror(readErrno);
        return false;
    }
    if (tooLarge) {
        error = path + ": " + limitText();
        return false;
    }
    MidiReadError parseError;
    if (!parseMidiFile(bytes, sequence, parseError)) {
        error = path + ": byte " + std::to_string(parseError.offset) + ": " + parseError.message;
        return false;
    }
    return true;
}

std::int64_t secondsToFrame(double seconds, double sampleRate) {
    // Rounds to the nearest frame: 0.5 s at 44100 Hz is frame 22050.
    const double frame = std::nearbyint(seconds * sampleRate);
    // The negated test sends NaN to frame 0 along with negative times.
    if (!(frame > 0.0)) {
        return 0;
    }
    // Compared before the cast, because converting a double too large for the integer type is
    // undefined.
    return frame >= static_cast<double>(kMaxFrame) ? kMaxFrame : static_cast<std::int64_t>(frame);
}

}  // namespace orvanta
