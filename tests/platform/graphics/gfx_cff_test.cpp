// Whether a CFF table is CID-keyed, from its first bytes; an answer only for
// a table that reads plainly, and the note a typeface opened from a file
// keeps on its cairo face.
#include "platform/graphics/gfx_cff.h"

#include "platform/graphics/gfx_internal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace gfx = platform::gfx;

namespace {

using Bytes = std::vector<unsigned char>;

// A version 1.0 table: header, a Name INDEX of one name and a Top DICT
// INDEX of the dictionary given (one-byte offsets).
Bytes cffTable(const Bytes& top_dict, const Bytes& header = {1, 0, 4, 1})
{
    Bytes table = header;
    const Bytes name_index = {0, 1, 1, 1, 2, 'F'};
    const Bytes top_index = {0, 1, 1, 1, static_cast<unsigned char>(1 + top_dict.size())};
    table.insert(table.end(), name_index.begin(), name_index.end());
    table.insert(table.end(), top_index.begin(), top_index.end());
    table.insert(table.end(), top_dict.begin(), top_dict.end());
    return table;
}

// Operands 0 1 0, then ROS (12 30); CharStrings (17) at 0.
const Bytes kCidDict = {0x8b, 0x8c, 0x8b, 0x0c, 0x1e, 0x8b, 0x11};
// FontMatrix (12 7) with a real operand (1.2), CharStrings at 1000.
const Bytes kNameDict = {0x1e, 0x1a, 0x2f, 0x0c, 0x07, 0xf9, 0x7c, 0x11};

std::optional<bool> answer(const Bytes& table)
{
    return gfx::cffIsCidKeyed(table.data(), table.size());
}

// The 'CFF ' table of an OpenType file, or nothing.
Bytes cffTableOfFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto read32 = [&bytes](std::size_t at) {
        return static_cast<std::uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
    };
    if (bytes.size() < 12)
        return {};
    const std::size_t tables = static_cast<std::size_t>(bytes[4]) << 8 | bytes[5];
    for (std::size_t i = 0; i < tables && 12 + 16 * (i + 1) <= bytes.size(); ++i) {
        const std::size_t record = 12 + 16 * i;
        if (std::string(bytes.begin() + record, bytes.begin() + record + 4) != "CFF ")
            continue;
        const std::size_t offset = read32(record + 8);
        const std::size_t length = read32(record + 12);
        if (offset > bytes.size() || length > bytes.size() - offset)
            return {};
        return Bytes(bytes.begin() + offset, bytes.begin() + offset + length);
    }
    return {};
}

int notedOfFile(const fs::path& file)
{
    const gfx::TypefacePtr face = gfx::typefaceFromFile(file);
    if (face == nullptr)
        return -2;
    cairo_matrix_t size;
    cairo_matrix_t identity;
    cairo_matrix_init_scale(&size, 12, 12);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_scaled_font_t* scaled = cairo_scaled_font_create(face->impl().face, &size, &identity, options);
    const int noted = gfx::notedCffCidKeyed(scaled);
    cairo_scaled_font_destroy(scaled);
    cairo_font_options_destroy(options);
    return noted;
}

}  // namespace

TEST(CffKind, ReadsTheTopDictOfAPlainTable)
{
    struct Case {
        const char* what;
        Bytes table;
        std::optional<bool> expected;
    };
    Bytes truncated = cffTable(kCidDict);
    truncated.pop_back();
    Bytes wide_offsets = cffTable(kCidDict);
    wide_offsets[12] = 5;  // the Top DICT INDEX's offset size
    const Case cases[] = {
        {"CID-keyed", cffTable(kCidDict), true},
        {"name-keyed", cffTable(kNameDict), false},
        {"an empty delta array", cffTable({0x06, 0x8b, 0x11}), false},
        {"an operator without operands", cffTable({0x11}), std::nullopt},
        {"ROS without operands", cffTable({0x0c, 0x1e}), std::nullopt},
        {"an escape at the end", cffTable({0x8b, 0x0c}), std::nullopt},
        {"an operand past the dictionary", cffTable({0x8b, 0x11, 0x1c, 0x01}), std::nullopt},
        {"an unended real", cffTable({0x1e, 0x12, 0x34}), std::nullopt},
        {"another header size", cffTable(kCidDict, {1, 0, 5, 1, 0}), std::nullopt},
        {"version 2", cffTable(kCidDict, {2, 0, 4, 1}), std::nullopt},
        {"no Top DICT", Bytes{1, 0, 4, 1, 0, 1, 1, 1, 2, 'F', 0, 0}, std::nullopt},
        {"an INDEX past the bytes", truncated, std::nullopt},
        {"offsets of five bytes", wide_offsets, std::nullopt},
        {"a header alone", Bytes{1, 0, 4}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(answer(c.table), c.expected) << c.what;
    EXPECT_EQ(gfx::cffIsCidKeyed(nullptr, 0), std::nullopt);
}

TEST(CffKind, AFaceOpenedFromAFileNotesItsTable)
{
    const fs::path music = fs::path(SCRIVO_TEST_PROGRAM_FONTS) / "Bravura.otf";
    const Bytes table = cffTableOfFile(music);
    ASSERT_FALSE(table.empty()) << music;
    EXPECT_EQ(answer(table), false) << "the music font is name-keyed";
    // Its first bytes answer as the whole table does.
    EXPECT_EQ(gfx::cffIsCidKeyed(table.data(), 512), false);
    EXPECT_EQ(notedOfFile(music), 0);
    // A TrueType face has no CFF table to note.
    EXPECT_EQ(notedOfFile("/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf"), -1);
    EXPECT_EQ(gfx::notedCffCidKeyed(nullptr), -1);
}
