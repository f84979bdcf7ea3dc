// The rules editor's shipped images: each name the editor loads is in
// resources/RulesEditor/ at its generator's size, and drawing it again gives
// the same pixels.
#include "tools/make-resources/rules_editor_images.h"

#include "tests/tools/shipped_images.h"
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shipped_rules_editor_images_test {

const std::filesystem::path kShipped = std::filesystem::path(SCRIVO_RESOURCES_FOLDER) / "RulesEditor";

TEST(ShippedRulesEditorImages, EveryLoadedNameShipsAsItsGeneratorDrawsIt)
{
    const std::vector<std::string> loaded = {"CustomRulesTitleBkg.png", "CustomRulesInfoBkg.png",
                                             "CustomRulesGear.png", "CustomRulesGearHover.png"};
    ASSERT_EQ(rulesEditorImages().size(), loaded.size());
    Temp_folder folder;
    ASSERT_FALSE(folder.path().empty());
    ustring error;
    ASSERT_TRUE(writeRulesEditorImages(folder.path(), error)) << toUtf8(error);
    for (std::size_t i = 0; i < loaded.size(); ++i)
        EXPECT_EQ(rulesEditorImages()[i].file, loaded[i]);
    shipped_images::expectShippedAsDrawn(kShipped, folder.path() / "RulesEditor", rulesEditorImages());
}

}  // namespace shipped_rules_editor_images_test
