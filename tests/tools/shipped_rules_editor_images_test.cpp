// The rules editor's shipped images: each name the editor loads is in
// resources/RulesEditor/ at its generator's size, and drawing it again gives
// the same pixels.
#include "tools/make-resources/rules_editor_images.h"

#include "platform/graphics/gfx_image.h"
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace gfx = platform::gfx;

const std::filesystem::path kShipped = std::filesystem::path(SCRIVO_RESOURCES_FOLDER) / "RulesEditor";

gfx::ImagePtr decodeRulesImage(const std::filesystem::path& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.empty()) {
        error = "missing or empty";
        return nullptr;
    }
    return gfx::decodeImage(bytes.data(), bytes.size(), &error);
}

TEST(ShippedRulesEditorImages, EveryLoadedNameShipsAsItsGeneratorDrawsIt)
{
    const std::vector<std::string> loaded = {"CustomRulesTitleBkg.png", "CustomRulesInfoBkg.png",
                                             "CustomRulesGear.png", "CustomRulesGearHover.png"};
    ASSERT_EQ(rulesEditorImages().size(), loaded.size());
    Temp_folder folder;
    ASSERT_FALSE(folder.path().empty());
    ustring error;
    ASSERT_TRUE(writeRulesEditorImages(folder.path(), error)) << toUtf8(error);
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        const Rules_editor_image& entry = rulesEditorImages()[i];
        EXPECT_EQ(entry.file, loaded[i]);
        std::string shippedError, rebuiltError;
        const gfx::ImagePtr shipped = decodeRulesImage(kShipped / entry.file, shippedError);
        const gfx::ImagePtr rebuilt = decodeRulesImage(folder.path() / "RulesEditor" / entry.file, rebuiltError);
        ASSERT_TRUE(shipped) << entry.file << ": " << shippedError;
        ASSERT_TRUE(rebuilt) << entry.file << ": " << rebuiltError;
        EXPECT_EQ(shipped->width(), entry.width) << entry.file;
        EXPECT_EQ(shipped->height(), entry.height) << entry.file;
        EXPECT_TRUE(shipped->pixels() == rebuilt->pixels()) << entry.file << " differs from its generator";
    }
}

}  // namespace
