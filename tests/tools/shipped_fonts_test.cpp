// The fonts the build composes allow installable embedding, so a PDF that
// uses them may embed them.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// Reads fsType straight from the bytes of each composed font and expects 0, the value for
// installable embedding; a font without an OS/2 table fails separately.
const std::filesystem::path kFonts = std::filesystem::path(SCRIVO_RESOURCES_FOLDER) / "Fonts";

// Bytes 01 02 with width 2 give 0x0102, or 258. at() throws when the position lies past the end.
std::uint32_t bigEndian(const std::vector<unsigned char>& bytes, std::size_t at, std::size_t width)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value = (value << 8) | bytes.at(at + i);
    return value;
}

// The OS/2 table's fsType, none when the file has no such table.
std::optional<std::uint16_t> embeddingFlags(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The header takes 12 bytes. A file that can't be opened reads as empty and also ends here.
    if (bytes.size() < 12)
        return std::nullopt;
    const std::uint32_t tables = bigEndian(bytes, 4, 2);
    for (std::uint32_t i = 0; i < tables; ++i) {
        // Table records of 16 bytes follow the header, so record 2 starts at 44. Its tag comes
        // first and the table's offset at byte 8; fsType sits 8 bytes into the table.
        const std::size_t record = 12 + 16 * std::size_t{i};
        if (std::string(bytes.begin() + record, bytes.begin() + record + 4) == "OS/2")
            return static_cast<std::uint16_t>(bigEndian(bytes, bigEndian(bytes, record + 8, 4) + 8, 2));
    }
    return std::nullopt;
}

TEST(ShippedFonts, ComposedFontsAllowInstallableEmbedding)
{
    for (const char* name : {"QelPalette.otf", "QelSidebar.otf"}) {
        const std::optional<std::uint16_t> flags = embeddingFlags(kFonts / name);
        ASSERT_TRUE(flags.has_value()) << name << ": no OS/2 table";
        EXPECT_EQ(*flags, 0) << name;
    }
}

}  // namespace
