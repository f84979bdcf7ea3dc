// The rules editor's shipped images: each name the editor loads is in
// resources/RulesEditor/ at its generator's size, and make-resources, run
// again, writes the same pixels there.
#include "tools/make-resources/rules_editor_images.h"
#include "tools/make-resources/shipped_resources.h"

#include "tests/tools/shipped_images.h"
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shipped_rules_editor_images_test {

const std::filesystem::path kShipped = std::filesystem::path(SCRIVO_RESOURCES_FOLDER) / "RulesEditor";

TEST(ShippedRulesEditorImages, EveryLoadedNameShipsAsMakeResourcesWritesIt)
{
    const std::vector<std::string> loaded = {"CustomRulesTitleBkg.png", "CustomRulesInfoBkg.png", "CustomRulesGear.png",
                                             "CustomRulesGearHover.png"};
    ASSERT_EQ(rulesEditorImages().size(), loaded.size());
    for (std::size_t i = 0; i < loaded.size(); ++i)
        EXPECT_EQ(rulesEditorImages()[i].file, loaded[i]);
    // The whole of what make-resources writes, as it writes it: an image
    // writer the run never reaches leaves its folder empty.
    Temp_folder folder;
    ASSERT_FALSE(folder.path().empty());
    ustring error;
    ASSERT_TRUE(writeShippedResources(folder.wide(), error)) << toUtf8(error);
    shipped_images::expectShippedAsDrawn(kShipped, folder.path() / "RulesEditor", rulesEditorImages());
}

}  // namespace shipped_rules_editor_images_test
