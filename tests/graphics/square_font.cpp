/*
 * Builds a small TrueType font in memory, table by table, and optionally writes it to a file. Each
 * table function fills a big-endian byte buffer and moves it out; squareFont then puts a directory
 * with checksums and offsets in front of the padded tables. The tables depend on one another: the
 * glyph count, the metrics, the glyph offsets and the character map must agree, so adding a glyph
 * or changing its outline touches several of them.
 */
#include "tests/graphics/square_font.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>

namespace {

constexpr std::uint16_t kUnitsPerEm = 1000;
constexpr std::int16_t kAscender = 800;
// Ascender minus descender is 1000, the em, which is what makes the glyph a square.
constexpr std::int16_t kDescender = -200;

// Big-endian bytes, as every table holds them.
class Bytes {
public:
    void u16(std::uint32_t v)
    {
        m_bytes.push_back(static_cast<std::uint8_t>(v >> 8));
        m_bytes.push_back(static_cast<std::uint8_t>(v));
    }
    void u32(std::uint32_t v)
    {
        u16(v >> 16);
        u16(v & 0xFFFF);
    }
    // Narrowing to 16 bits first gives two's complement: -200 is stored as FF 38.
    void s16(std::int32_t v) { u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))); }
    void zeros(std::size_t n) { m_bytes.insert(m_bytes.end(), n, 0); }
    void append(const std::vector<std::uint8_t>& more) { m_bytes.insert(m_bytes.end(), more.begin(), more.end()); }
    std::size_t size() const { return m_bytes.size(); }
    // Handed out by reference so that the table functions can add single bytes and move the whole
    // buffer into their result.
    std::vector<std::uint8_t>& bytes() { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// The four signed values after the dates are the bounding box of the font, here that of the
// square: 0, -200, 1000, 800. The zero for short offsets ties this table to locaTable, which
// stores halves.
std::vector<std::uint8_t> headTable()
{
    Bytes t;
    t.u32(0x00010000);  // version
    t.u32(0x00010000);  // font revision
    t.u32(0);  // checksum adjustment
    t.u32(0x5F0F3CF5);  // magic number
    t.u16(0x000B);  // flags: baseline at 0, integer scaling
    t.u16(kUnitsPerEm);
    t.zeros(16);  // created, modified
    t.s16(0);
    t.s16(kDescender);
    t.s16(kUnitsPerEm);
    t.s16(kAscender);
    t.u16(0);  // mac style
    t.u16(8);  // lowest readable size
    t.s16(2);  // direction hint
    t.s16(0);  // short offsets in loca
    t.s16(0);  // glyph data format
    return std::move(t.bytes());
}

std::vector<std::uint8_t> hheaTable()
{
    Bytes t;
    t.u32(0x00010000);
    t.s16(kAscender);
    t.s16(kDescender);
    t.s16(0);  // line gap
    t.u16(kUnitsPerEm);  // widest advance
    t.s16(0);  // least left side bearing
    t.s16(0);  // least right side bearing
    t.s16(kUnitsPerEm);  // widest extent
    t.s16(1);  // caret slope: upright
    t.s16(0);
    t.s16(0);
    t.zeros(8);
    t.s16(0);  // metric data format
    // Must equal the number of advance and bearing pairs in hmtxTable.
    t.u16(2);  // metrics of both glyphs
    return std::move(t.bytes());
}

// The limits follow from glyfTable: one contour with four points, and two glyphs counting the
// empty one.
std::vector<std::uint8_t> maxpTable()
{
    Bytes t;
    t.u32(0x00010000);
    t.u16(2);  // glyphs
    t.u16(4);  // points
    t.u16(1);  // contours
    t.zeros(4);
    t.u16(2);  // zones
    t.zeros(18);
    return std::move(t.bytes());
}

// Glyph 0 advances by 500 units and the square by 1000, both with a left bearing of 0.
std::vector<std::uint8_t> hmtxTable()
{
    Bytes t;
    t.u16(kUnitsPerEm / 2);
    t.s16(0);
    t.u16(kUnitsPerEm);
    t.s16(0);
    return std::move(t.bytes());
}

// Glyph 0 empty, glyph 1 the square; offsets of loca in halves.
std::vector<std::uint8_t> glyfTable()
{
    Bytes t;
    t.s16(1);  // contours
    t.s16(0);
    t.s16(kDescender);
    t.s16(kUnitsPerEm);
    t.s16(kAscender);
    t.u16(3);  // last point of the contour
    t.u16(0);  // no instructions
    for (int i = 0; i < 4; ++i)
        t.bytes().push_back(0x01);  // on the curve, 16-bit deltas
    // (0, -200), (0, 800), (1000, 800), (1000, -200)
    for (int dx : {0, 0, int{kUnitsPerEm}, 0})
        t.s16(dx);
    // Coordinates are stored as steps from the point before, starting at 0: -200, then +1000 to
    // 800, 0, and -1000 back to -200.
    for (int dy : {int{kDescender}, int{kUnitsPerEm}, 0, -int{kUnitsPerEm}})
        t.s16(dy);
    return std::move(t.bytes());
}

// Three offsets bound two glyphs. The first two are equal, so glyph 0 has no data. The square's 14
// bytes of header, 4 flags and 16 bytes of coordinates make 34, stored as 17; halving needs an
// even length.
std::vector<std::uint8_t> locaTable(std::size_t glyph_bytes)
{
    Bytes t;
    t.u16(0);
    t.u16(0);
    t.u16(static_cast<std::uint32_t>(glyph_bytes / 2));
    return std::move(t.bytes());
}

// Windows UCS-4 (format 12): every character to glyph 1.
std::vector<std::uint8_t> cmapTable(const std::vector<char32_t>& characters)
{
    Bytes t;
    t.u16(0);
    t.u16(1);
    t.u16(3);
    t.u16(10);
    t.u32(12);  // the subtable's offset
    t.u16(12);
    t.u16(0);
    // 16 bytes of subtable header and 12 for each group, so two characters give 40.
    t.u32(static_cast<std::uint32_t>(16 + 12 * characters.size()));
    t.u32(0);  // language
    t.u32(static_cast<std::uint32_t>(characters.size()));
    // Each group covers a single character, first and last being equal. The format wants the
    // groups ascending, which is why squareFont sorts the characters and drops duplicates.
    for (char32_t c : characters) {
        t.u32(c);
        t.u32(c);
        t.u32(1);
    }
    return std::move(t.bytes());
}

std::vector<std::uint8_t> nameTable(const std::string& family)
{
    // A PostScript name may not hold spaces, so "Test Face" becomes "TestFace-Regular".
    const std::string ps_name = [&] {
        std::string name;
        std::copy_if(family.begin(), family.end(), std::back_inserter(name), [](char c) { return c != ' '; });
        return name;
    }();
    const std::pair<std::uint16_t, std::string> names[] = {
        {1, family}, {2, "Regular"}, {4, family + " Regular"}, {6, ps_name + "-Regular"}};
    Bytes records, strings;
    for (const auto& [id, text] : names) {
        records.u16(3);
        records.u16(1);
        records.u16(0x0409);
        records.u16(id);
        records.u16(static_cast<std::uint32_t>(2 * text.size()));
        // Taken before the text is appended, so it is where this string starts within the string
        // area. Lengths and offsets are in bytes, two per character.
        records.u16(static_cast<std::uint32_t>(strings.size()));
        for (char c : text)
            strings.u16(static_cast<unsigned char>(c));  // ASCII names in UTF-16
    }
    Bytes t;
    t.u16(0);
    t.u16(static_cast<std::uint32_t>(std::size(names)));
    // The strings start after 6 bytes of header and four records of 12 bytes, at 54.
    t.u16(static_cast<std::uint32_t>(6 + records.size()));
    t.append(records.bytes());
    t.append(strings.bytes());
    return std::move(t.bytes());
}

// Adds the table up as big-endian 32-bit words, wrapping on overflow. Missing bytes of the last
// word count as zero, as in the padding written to the font: a tail of 01 02 adds 0x01020000.
std::uint32_t checksum(const std::vector<std::uint8_t>& table)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < table.size(); i += 4) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < table.size() ? table[i + k] : 0);
        sum += word;
    }
    return sum;
}

}  // namespace

std::vector<std::uint8_t> squareFont(const std::string& family, std::vector<char32_t> characters)
{
    std::sort(characters.begin(), characters.end());
    characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
    const std::vector<std::uint8_t> glyf = glyfTable();
    // In tag order.
    const std::pair<const char*, std::vector<std::uint8_t>> tables[] = {
        {"cmap", cmapTable(characters)}, {"glyf", glyf},
        {"head", headTable()},           {"hhea", hheaTable()},
        {"hmtx", hmtxTable()},           {"loca", locaTable(glyf.size())},
        {"maxp", maxpTable()},           {"name", nameTable(family)},
    };
    constexpr std::uint32_t kTableCount = std::size(tables);
    Bytes font;
    font.u32(0x00010000);
    font.u16(kTableCount);
    font.u16(128);  // search range: 16 * the largest power of two <= 8 tables
    font.u16(3);
    font.u16(kTableCount * 16 - 128);
    // The first table follows the 12-byte header and eight 16-byte entries, at 140.
    std::uint32_t offset = 12 + 16 * kTableCount;
    for (const auto& [tag, table] : tables) {
        for (int i = 0; i < 4; ++i)
            font.bytes().push_back(static_cast<std::uint8_t>(tag[i]));
        font.u32(checksum(table));
        font.u32(offset);
        font.u32(static_cast<std::uint32_t>(table.size()));
        // The entry keeps the true length while the next offset is rounded up to 4: a table of 34
        // bytes takes 36.
        offset += static_cast<std::uint32_t>((table.size() + 3) / 4 * 4);
    }
    for (const auto& [tag, table] : tables) {
        font.append(table);
        // Must pad just as the offsets above assume. The outer remainder turns 4 into 0 when the
        // size is already a multiple of 4.
        font.zeros((4 - table.size() % 4) % 4);
    }
    return std::move(font.bytes());
}

bool writeSquareFont(const std::filesystem::path& file, const std::string& family,
                     const std::vector<char32_t>& characters)
{
    const std::vector<std::uint8_t> bytes = squareFont(family, characters);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}
