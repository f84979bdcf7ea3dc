// The workstation link panel's images: every name the panel loads ships in
// resources/ArrangioLink/ at its generator's size, and drawing them again
// gives the same pixels.
#include "tools/make-resources/arrangio_link_images.h"

#include "tests/tools/shipped_images.h"
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::filesystem::path kShippedLinkImages = std::filesystem::path(SCRIVO_RESOURCES_FOLDER) / "ArrangioLink";

constexpr const char* kNamesThePanelLoads[] = {
    "ArrangioLogo.png", "AR5KesShot.png", "AR3DialogDropDown.png", "AR3DialogBtnOff.png", "AR3DialogBtnOn.png",
};

TEST(ShippedArrangioLinkImages, EveryLoadedImageIsGeneratedAndRebuildsToTheShippedPixels)
{
    for (const char* name : kNamesThePanelLoads) {
        bool generated = false;
        for (const Control_image& image : arrangioLinkImages())
            generated = generated || std::string(image.file) == name;
        EXPECT_TRUE(generated) << name;
    }
    Temp_folder folder;
    ASSERT_FALSE(folder.path().empty());
    ustring error;
    ASSERT_TRUE(writeArrangioLinkImages(folder.path(), error)) << toUtf8(error);
    shipped_images::expectShippedAsDrawn(kShippedLinkImages, folder.path() / "ArrangioLink", arrangioLinkImages());
}

}  // namespace
