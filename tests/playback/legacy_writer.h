/*
 * Builds the byte images of legacy files in memory; saving them is left to the caller. The member
 * functions append to one buffer and return the writer, so a chain of calls spells out the fields
 * in file order. Each static builder starts a writer of its own and returns a copy of its bytes.
 * Nothing is padded or aligned, so the order of the calls is the layout, and moving one changes
 * the format. Some arguments let a test write a size or count that disagrees with the data behind
 * it.
 */
#pragma once
// Writes the files of the legacy sound library for the tests: little-endian
// numbers, text fields ended by a line feed, and the layouts of the envelope
// file, sample maps and banks, sound sets, cross references and deviants.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Legacy_writer {
public:
    using Bytes = std::vector<std::uint8_t>;

    // Takes a wide value but keeps only its low eight bits, so 0x120 is written as 0x20. Counts
    // written with it therefore hold up to 255.
    Legacy_writer& u8(std::uint32_t v)
    {
        m_bytes.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    Legacy_writer& u32(std::uint32_t v)
    {
        // Lowest byte first whatever the host's byte order: 5000 is 0x1388 and comes out as 88 13
        // 00 00.
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    // The cast keeps the two's complement bits, so -1 is written as FF FF FF FF.
    Legacy_writer& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
    // No length is stored, so a line feed inside s would end the field early and shift all that
    // follows. An empty string is a lone line feed.
    Legacy_writer& text(const std::string& s)
    {
        m_bytes.insert(m_bytes.end(), s.begin(), s.end());
        m_bytes.push_back('\n');
        return *this;
    }
    Legacy_writer& raw(const Bytes& b)
    {
        m_bytes.insert(m_bytes.end(), b.begin(), b.end());
        return *this;
    }
    const Bytes& bytes() const { return m_bytes; }

    // ---- "envelopes.env"
    struct Envelope {
        std::uint32_t id = 0;
        std::string name;
        std::vector<std::pair<std::int32_t, std::int32_t>> points;  // none: "has points" 0
    };
    static Bytes envelopes(const std::vector<Envelope>& list)
    {
        Legacy_writer w;
        w.u32(static_cast<std::uint32_t>(list.size()));
        for (const Envelope& e : list) {
            // The last number is the "has points" flag. A list of one envelope with id 1, name "a"
            // and no points takes 4 + 4 + 2 + 12 = 22 bytes.
            w.u32(e.id).text(e.name).u32(7).u32(8).u32(e.points.empty() ? 0 : 1);
            // With the flag at 0 the entry ends here, without even a point count; the next
            // envelope follows at once.
            if (e.points.empty())
                continue;
            w.u32(0).u32(0).i32(static_cast<std::int32_t>(e.points.size()));
            for (const auto& [time, level] : e.points)
                w.i32(time).i32(level);
        }
        return w.bytes();
    }
    // A dynamics table: point k is the level of symbol k.
    static Envelope dynamics(std::uint32_t id, std::int32_t level, std::size_t points = 34)
    {
        // The default of 34 points covers symbols 0 to 33, the same range as the default low and
        // high of Part and Record.
        Envelope e{id, "dynamics", {}};
        for (std::size_t k = 0; k < points; ++k)
            e.points.emplace_back(static_cast<std::int32_t>(k), level);
        return e;
    }

    // ---- sample maps ".sam" and banks ".nso"
    struct Map_sample {
        std::uint8_t lower = 0, upper = 0, base = 0;
    };
    // Only version 0x20 has the extra number before the level; the test is for equality, so higher
    // versions leave it out, unlike in soundSet. The sample count is a single byte.
    static Bytes sampleMap(std::uint8_t version, const std::vector<Map_sample>& samples, std::uint32_t level = 100)
    {
        Legacy_writer w;
        w.u8(version).text("map").u8(static_cast<std::uint32_t>(samples.size()));
        if (version == 0x20)
            w.u32(0);
        w.u32(level);
        for (const Map_sample& s : samples)
            w.text("sample").u8(s.lower).u8(s.upper).u8(s.base);
        return w.bytes();
    }
    // sizes override the directory's image sizes where given.
    static Bytes sampleBank(const std::vector<Bytes>& images, const std::vector<std::uint32_t>& sizes = {})
    {
        // The directory of names and sizes comes first, then the images back to back. Neither an
        // image count nor offsets are written, so a wrong size moves the start of each later image
        // for a reader that adds the sizes up.
        Legacy_writer w;
        // With two images and sizes {10}, the first entry says 10 and the second gives its real
        // size. The image bytes themselves are written whole either way.
        for (std::size_t i = 0; i < images.size(); ++i)
            w.text("image").u32(i < sizes.size() ? sizes[i] : static_cast<std::uint32_t>(images[i].size()));
        for (const Bytes& image : images)
            w.raw(image);
        return w.bytes();
    }

    // ---- sound sets ".snd"
    struct Part {
        std::string name;
        std::uint32_t low = 0, high = 33;
    };
    static Bytes soundSet(std::uint8_t version, const std::string& name, std::uint8_t end_mode,
                          const std::vector<Part>& parts, std::uint32_t dynamics = 245, std::uint32_t gain = 100)
    {
        Legacy_writer w;
        w.u8(version).text(name).u8(end_mode).u32(static_cast<std::uint32_t>(parts.size()));
        // The header grows with the version and each step keeps the earlier ones: 0x30 adds two
        // numbers, 0x40 one, 0x50 one and 0x60 two. A 0x60 header thus has six more numbers, 24
        // bytes, than one below 0x30, where dynamics and gain are ignored.
        if (version >= 0x30)
            w.u32(dynamics).u32(gain);
        if (version >= 0x40)
            w.u32(0);
        if (version >= 0x50)
            w.u32(0);
        if (version >= 0x60)
            w.u32(0).u32(0);
        for (const Part& p : parts)
            w.text(p.name).u32(p.low).u32(p.high);
        return w.bytes();
    }

    // ---- cross-reference records, ".ref" and ".dvt"
    struct Attribute {
        std::int32_t kind = 0;
        std::uint32_t value = 0;
        std::string text;  // kinds 1 and 2
    };
    struct Record {
        std::uint8_t low = 0, high = 33;
        std::vector<Attribute> attributes;
    };
    // Appends to the current writer, as records are nested inside symbols and deviant entries.
    Legacy_writer& record(const Record& r)
    {
        u8(r.low).u8(r.high).u8(static_cast<std::uint32_t>(r.attributes.size()));
        for (const Attribute& a : r.attributes) {
            i32(a.kind);
            // The kind decides the form of the value: a text of any length for 1 and 2, else four
            // bytes. Text set on another kind is dropped, and so is a number set on kind 1 or 2.
            if (a.kind == 1 || a.kind == 2)
                text(a.text);
            else
                u32(a.value);
        }
        return *this;
    }
    struct Symbol {
        std::uint32_t id = 0;
        std::vector<Record> records;
        // Zero is a usable override, so only a negative value means "count the records".
        long parts = -1;  // overrides the part count written
    };
    static Bytes reference(const std::vector<Symbol>& symbols)
    {
        Legacy_writer w;
        w.i32(static_cast<std::int32_t>(symbols.size()));
        for (const Symbol& s : symbols) {
            // The records below are written in full whatever count stands here, so parts = 5 with
            // one record promises four that do not follow.
            w.u32(s.id).u32(s.parts >= 0 ? static_cast<std::uint32_t>(s.parts)
                                         : static_cast<std::uint32_t>(s.records.size()));
            for (const Record& r : s.records)
                w.record(r);
        }
        return w.bytes();
    }
    struct Entry {
        std::uint32_t minimum = 0, maximum = 0;
        std::vector<Record> records;
    };
    // The version takes four bytes here, where sample maps and sound sets use one.
    static Bytes deviant(const std::vector<Entry>& entries, std::uint32_t version = 0x30)
    {
        Legacy_writer w;
        w.u32(version).u32(0).text("Deviant").u32(static_cast<std::uint32_t>(entries.size()));
        for (const Entry& e : entries) {
            w.u32(e.minimum).u32(e.maximum).u32(static_cast<std::uint32_t>(e.records.size()));
            for (const Record& r : e.records)
                w.record(r);
        }
        return w.bytes();
    }

private:
    Bytes m_bytes;
};
