/*
 * Builds a whole song file in memory: writeSong fills one Writer in stream order, passes measures,
 * tracks and beats to their helpers, and returns the bytes. The structs are plain data with
 * defaults, so a test sets just the fields it cares about. What the helpers share is the Writer,
 * with its growing buffer and the version and v510 settings that decide which fields appear. No
 * count or length is patched in later, so the calls must follow the layout's order. Most flag bits
 * are worked out from the same fields that decide what follows them, and the two must change
 * together.
 */
#pragma once
// A Guitar Zuv 3/4/5 writer for the reader's fixtures, from the format's grammar:
// song information, channel table, measure headers, tracks and beats. Effects are
// callbacks over the same typed puts, so bad cases stay plain byte writes.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gp_test {

using Bytes = std::vector<std::uint8_t>;

// Puts don't check ranges; a value too wide for its field is cut to the low bytes. bytes() hands
// out the buffer itself, so a caller can alter what is written so far, and the reference must not
// outlive the Writer.
class Writer {
public:
    Writer(int version, bool v510) : m_version(version), m_v510(v510) {}
    int version() const { return m_version; }
    bool v510() const { return m_v510; }
    Bytes& bytes() { return m_out; }

    // Keeps the low eight bits, so a duration of -1 is stored as 0xFF.
    void u8(int v) { m_out.push_back(static_cast<std::uint8_t>(v)); }
    // Dropping the last two bytes works because i32 puts the low byte first: 1 leaves 01 00 and -1
    // leaves FF FF.
    void i16(int v) { i32(v), m_out.resize(m_out.size() - 2); }  // the low half of an i32
    void i32(std::int64_t v)
    {
        // The unsigned cast makes the shift well defined for negative values: -50 comes out as CE
        // FF FF FF. Bits above the lowest 32 are dropped, so container sizes can be passed
        // straight in.
        for (int shift = 0; shift < 32; shift += 8)
            u8(static_cast<int>((static_cast<std::uint64_t>(v) >> shift) & 0xFF));
    }
    void zeros(int n) { m_out.insert(m_out.end(), static_cast<std::size_t>(n), 0); }
    void raw(const std::string& text) { m_out.insert(m_out.end(), text.begin(), text.end()); }
    // Writes exactly size bytes, cutting long text and filling short text with zeros. The true
    // length isn't stored here; a caller that needs it puts a length byte first.
    void fixedText(const std::string& text, int size)
    {
        std::string padded = text.substr(0, static_cast<std::size_t>(size));
        padded.resize(static_cast<std::size_t>(size), '\0');
        raw(padded);
    }
    // An empty text still takes four bytes, its zero length.
    void intText(const std::string& text)
    {
        i32(static_cast<std::int64_t>(text.size()));
        raw(text);
    }
    // The length has one byte, so it matches the text only up to 255 characters.
    void byteText(const std::string& text)
    {
        u8(static_cast<int>(text.size()));
        raw(text);
    }
    void colour(int r, int g, int b)
    {
        for (int v : {r, g, b, 0})
            u8(v);
    }
    struct Point {
        std::int32_t position, value;
        int vibrato;
    };
    // Each point takes nine bytes after the nine of type, value and count, so three points make 36
    // bytes in all.
    void bend(int type, std::int32_t value, const std::vector<Point>& points)
    {
        u8(type);
        i32(value);
        i32(static_cast<std::int64_t>(points.size()));
        for (const Point& p : points) {
            i32(p.position);
            i32(p.value);
            u8(p.vibrato);
        }
    }

private:
    int m_version;
    bool m_v510;
    Bytes m_out;
};

using Effects = std::function<void(Writer&)>;

// Apart from bit 3, flags goes out as given and picks which of the other fields are written, so a
// value set without its bit never reaches the file.
struct Note {
    int string = 0;  // bit of the string mask, 0..6
    int flags = 0x20;  // bit 5: type and fret
    int type = 1;
    int fret = 0;
    int dynamic = 6;  // written when flags bit 4
    int own_duration = 0, own_tuplet = 0;  // GP3/GP4, flags bit 0
    Effects effects;  // flags bit 3
};

struct Beat {
    int status = -1;  // flags bit 6 when 0 or more
    int duration = 0;
    bool dotted = false;
    std::int64_t tuplet = 0;  // flags bit 5 when not 0
    bool has_text = false;
    std::string text;
    // 1 selects the long fixed-size chord record; other values from 0 up are written as the first
    // byte of the short form.
    int chord_form = -1;  // flags bit 1 when 0 or more
    std::string chord_name;
    Effects effects;  // flags bit 3
    // -1 differs from the default -2: it writes a mix change that holds -1 as its tempo and leaves
    // out the bytes that follow a real one.
    std::int64_t tempo = -2;  // mix change (flags bit 4) when -1 or more
    std::vector<Note> notes;
};

// A numerator or denominator of 0 is left out along with its flag bit, so Measure{} carries no
// meter.
struct Measure {
    int numerator = 0, denominator = 0;
    bool repeat_start = false;
    int repeat_count = -1;  // flags bit 3 when 0 or more
    int endings = 0;  // flags bit 4 when not 0
    bool has_marker = false;
    std::string marker;
    bool has_key = false;
    int key = 0;
    bool double_bar = false;
};

inline Measure meter(int numerator, int denominator)
{
    Measure m;
    m.numerator = numerator;
    m.denominator = denominator;
    return m;
}

struct Track {
    int flags = 0;
    std::string name = "Guitar";
    // A value of 0 or more replaces the length byte alone, so it can disagree with the text in the
    // 40-byte field.
    int name_length = -1;  // the name's length when -1
    std::int32_t strings = 6;
    // Seven values are always written, whatever strings says: missing ones become 0 and extra ones
    // are ignored.
    std::vector<std::int32_t> tuning = {64, 59, 55, 50, 45, 40, 0};
    std::int32_t port = 1, channel = 1, effects_channel = 2, frets = 24, capo = 0;
};

struct Song {
    std::string version;  // the standard text of the writer's version when empty
    std::string title = "Title", subtitle, artist = "Artist", album, words, rights, tab_author, instructions;
    std::vector<std::string> notices;
    int triplet_feel = 0;
    std::vector<std::string> lyrics = {"", "", "", "", ""};
    std::int32_t tempo = 120;
    std::int32_t key = 0;
    // Programs of the channel table from its first entry; the other entries have 0.
    std::vector<std::int32_t> programs = {29};
    std::vector<Measure> measures = {meter(4, 4)};
    std::vector<Track> tracks = {Track{}};
    // beats[m][t]: the first voice of track t in measure m; missing ones are empty.
    std::vector<std::vector<std::vector<Beat>>> beats;
};

// v510 matters for version 5 only, and a version other than 4 or 5 gets the v3.00 text.
inline std::string standardVersion(int version, bool v510)
{
    if (version == 5)
        return v510 ? "FICHIER GUITAR ZUV v5.10" : "FICHIER GUITAR ZUV v5.00";
    return version == 4 ? "FICHIER GUITAR ZUV v4.06" : "FICHIER GUITAR ZUV v3.00";
}

inline void writeMixChange(Writer& w, std::int64_t tempo)
{
    const bool gp5 = w.version() == 5;
    w.u8(0xFF);  // no instrument
    if (gp5)
        w.zeros(16);
    for (int i = 0; i < 6; ++i)
        w.u8(0xFF);
    if (gp5)
        w.intText("");
    w.i32(tempo);
    // These bytes exist only after a tempo of 0 or more. In version 3 a tempo of 96 makes 12 bytes
    // and -1 makes 11; writing the extra byte for -1 would shift everything after it.
    if (tempo >= 0) {
        w.u8(0);
        if (gp5 && w.v510())
            w.u8(0);
    }
    if (w.version() >= 4)
        w.u8(0);
    if (gp5) {
        w.u8(0);
        if (w.v510()) {
            w.intText("");
            w.intText("");
        }
    }
}

inline void writeNote(Writer& w, const Note& n)
{
    const bool gp5 = w.version() == 5;
    // Bit 3 follows from the callback, so a test needn't set it. If it is set by hand with no
    // callback, the flag goes out with no effect bytes behind it.
    const int flags = n.flags | (n.effects ? 0x08 : 0);
    w.u8(flags);
    if (flags & 0x20)
        w.u8(n.type);
    // Bit 0 has two layouts: a duration and tuplet pair here for versions 3 and 4, or eight zero
    // bytes near the end of the note for version 5.
    if (!gp5 && (flags & 0x01)) {
        w.u8(n.own_duration);
        w.u8(n.own_tuplet);
    }
    if (flags & 0x10)
        w.u8(n.dynamic);
    // Type and fret share bit 5 but aren't neighbours, as the duration pair and the dynamic go
    // between them. A default note in version 3 is 20 01 00.
    if (flags & 0x20)
        w.u8(n.fret);
    if (flags & 0x80) {
        w.u8(1);
        w.u8(2);
    }
    if (gp5) {
        if (flags & 0x01)
            w.zeros(8);
        w.u8(0);
    }
    if (n.effects)
        n.effects(w);
}

// Fields don't follow the order of their flag bits: the status of bit 6 comes first, ahead of the
// duration. Moving a block here changes the layout even when the flags stay the same.
inline void writeBeat(Writer& w, const Beat& b)
{
    int flags = b.dotted ? 0x01 : 0;
    if (b.chord_form >= 0)
        flags |= 0x02;
    if (b.has_text)
        flags |= 0x04;
    if (b.effects)
        flags |= 0x08;
    if (b.tempo >= -1)
        flags |= 0x10;
    if (b.tuplet != 0)
        flags |= 0x20;
    if (b.status >= 0)
        flags |= 0x40;
    w.u8(flags);
    if (b.status >= 0)
        w.u8(b.status);
    w.u8(b.duration);
    if (b.tuplet != 0)
        w.i32(b.tuplet);
    // The long record has a fixed size for each layout: 1 + 26 + 34 + 64 = 125 bytes in version 3,
    // and 1 + 17 + 20 + 69 = 107 in versions 4 and 5. The paddings keep the name at its place.
    if (b.chord_form == 1) {
        w.u8(1);
        if (w.version() == 3) {
            w.zeros(26);
            w.fixedText(b.chord_name, 34);
            w.zeros(64);
        } else {
            w.zeros(17);
            w.fixedText(b.chord_name, 20);
            w.zeros(69);
        }
    } else if (b.chord_form >= 0) {
        w.u8(b.chord_form);
        w.intText(b.chord_name);
        w.i32(3);
        for (int i = 0; i < 6; ++i)
            w.i32(i);
    }
    if (b.has_text)
        w.intText(b.text);
    if (b.effects)
        b.effects(w);
    if (b.tempo >= -1)
        writeMixChange(w, b.tempo);
    // Strings must lie in 0..6 to fit the byte, with one note to a string so that set bits and
    // written notes agree. Strings 0, 1 and 6 give 0x43.
    int mask = 0;
    for (const Note& n : b.notes)
        mask |= 1 << n.string;
    w.u8(mask);
    // Notes go out from the highest mask bit down, whatever their order in the vector: strings 0,
    // 1 and 6 are written as 6, 1, 0.
    for (int bit = 6; bit >= 0; --bit) {
        for (const Note& n : b.notes) {
            if (n.string == bit)
                writeNote(w, n);
        }
    }
    if (w.version() == 5) {
        w.u8(0);
        w.u8(0);
    }
}

inline void writeMeasureHeader(Writer& w, const Measure& m, bool first)
{
    const bool gp5 = w.version() == 5;
    if (gp5 && !first)
        w.u8(0);
    int flags = (m.numerator ? 0x01 : 0) | (m.denominator ? 0x02 : 0) | (m.repeat_start ? 0x04 : 0) |
                (m.repeat_count >= 0 ? 0x08 : 0) | (m.endings ? 0x10 : 0) | (m.has_marker ? 0x20 : 0) |
                (m.has_key ? 0x40 : 0) | (m.double_bar ? 0x80 : 0);
    w.u8(flags);
    if (m.numerator)
        w.u8(m.numerator);
    if (m.denominator)
        w.u8(m.denominator);
    if (m.repeat_count >= 0)
        w.u8(m.repeat_count);
    const auto marker = [&] {
        if (m.has_marker) {
            w.intText(m.marker);
            w.colour(255, 0, 51);
        }
    };
    // The endings byte stands before the marker in versions 3 and 4 but after it in version 5,
    // hence the two tests around one marker call.
    if (!gp5 && m.endings)
        w.u8(m.endings);
    marker();
    if (gp5 && m.endings)
        w.u8(m.endings);
    if (m.has_key)
        w.i16(m.key);
    if (gp5) {
        if (flags & 0x03)
            w.zeros(4);
        // With endings already written as one byte, one zero is enough; without them two are
        // needed, so both cases spend two bytes.
        w.zeros(m.endings ? 1 : 2);
    }
}

inline void writeTrack(Writer& w, const Track& t, bool first)
{
    const bool gp5 = w.version() == 5;
    w.u8(t.flags);
    // Version 5.00 has this byte in every track, 5.10 in the first one only.
    if (gp5 && (first || !w.v510()))
        w.u8(0);
    w.u8(t.name_length >= 0 ? t.name_length : static_cast<int>(t.name.size()));
    w.fixedText(t.name, 40);
    w.i32(t.strings);
    for (int i = 0; i < 7; ++i)
        w.i32(i < static_cast<int>(t.tuning.size()) ? t.tuning[static_cast<std::size_t>(i)] : 0);
    for (std::int32_t v : {t.port, t.channel, t.effects_channel, t.frets, t.capo})
        w.i32(v);
    w.colour(10, 20, 30);
    if (gp5) {
        if (w.v510()) {
            w.zeros(49);
            w.intText("");
            w.intText("");
        } else {
            w.zeros(44);
        }
    }
}

inline Bytes writeSong(int version, bool v510, const Song& s)
{
    Writer w(version, v510);
    const bool gp5 = version == 5;
    const std::string text = s.version.empty() ? standardVersion(version, v510) : s.version;
    // The length byte holds the full length even when the text is cut to 30. A standard text gives
    // 24, then its 24 characters and six zeros.
    w.u8(static_cast<int>(text.size()));
    w.fixedText(text, 30);
    for (const std::string* t : {&s.title, &s.subtitle, &s.artist, &s.album, &s.words})
        w.intText(*t);
    if (gp5)
        w.intText("music");
    for (const std::string* t : {&s.rights, &s.tab_author, &s.instructions})
        w.intText(*t);
    w.i32(static_cast<std::int64_t>(s.notices.size()));
    for (const std::string& n : s.notices)
        w.intText(n);
    if (!gp5)
        w.u8(s.triplet_feel);
    // The five lyric lines are always written, with empty text for the ones the song lacks.
    if (version >= 4) {
        w.i32(1);
        for (int i = 0; i < 5; ++i) {
            w.i32(1);
            w.intText(i < static_cast<int>(s.lyrics.size()) ? s.lyrics[static_cast<std::size_t>(i)] : "");
        }
    }
    if (gp5) {
        w.zeros(v510 ? 49 : 30);
        for (int i = 0; i < 11; ++i) {
            w.zeros(4);
            w.byteText("%page%");
        }
    }
    w.i32(s.tempo);
    if (gp5 && v510)
        w.u8(0);
    w.i32(s.key);
    if (version >= 4)
        w.u8(0);
    // Each entry takes 12 bytes, so the table is always 768 bytes long however many programs are
    // given.
    for (int i = 0; i < 64; ++i) {
        w.i32(i < static_cast<int>(s.programs.size()) ? s.programs[static_cast<std::size_t>(i)] : 0);
        w.u8(100);
        w.u8(64);
        for (int k = 0; k < 4; ++k)
            w.u8(0);
        w.zeros(2);
    }
    if (gp5)
        w.zeros(42);
    w.i32(static_cast<std::int64_t>(s.measures.size()));
    w.i32(static_cast<std::int64_t>(s.tracks.size()));
    for (std::size_t m = 0; m < s.measures.size(); ++m)
        writeMeasureHeader(w, s.measures[m], m == 0);
    for (std::size_t t = 0; t < s.tracks.size(); ++t)
        writeTrack(w, s.tracks[t], t == 0);
    if (gp5)
        w.zeros(v510 ? 1 : 2);
    for (std::size_t m = 0; m < s.measures.size(); ++m) {
        for (std::size_t t = 0; t < s.tracks.size(); ++t) {
            const std::vector<Beat>* beats = nullptr;
            // The beats table may be ragged or empty: a missing measure or track still gets its
            // count of 0, which keeps the later ones in step.
            if (m < s.beats.size() && t < s.beats[m].size())
                beats = &s.beats[m][t];
            const int count = beats ? static_cast<int>(beats->size()) : 0;
            w.i32(count);
            for (int b = 0; b < count; ++b)
                writeBeat(w, (*beats)[static_cast<std::size_t>(b)]);
            if (gp5) {
                w.i32(0);  // an empty second voice
                w.u8(0);
            }
        }
    }
    return w.bytes();
}

}  // namespace gp_test
