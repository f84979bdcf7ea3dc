// The shipped control images: every image the drawn controls load is in
// resources/UI/ at its generator's size, and drawing it again (and the empty
// score view's background) gives the same pixels.
#include "tools/make-resources/control_images.h"

#include "platform/graphics/gfx_image.h"
#include "tests/tools/shipped_images.h"
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace gfx = platform::gfx;

const std::filesystem::path kShippedUi = std::filesystem::path(SCRIVO_RESOURCES_FOLDER) / "UI";

// The names the check box, buttons (each size kind) and pull-down lists load.
constexpr const char* kNamesTheControlsLoad[] = {
    "ui_checkbox_off.png",
    "ui_checkbox_off_hover.png",
    "ui_checkbox_on.png",
    "ui_checkbox_on_hover.png",
    "ui_button.png",
    "ui_button_hover.png",
    "ui_long_button.png",
    "ui_long_button_hover.png",
    "ui_sm_button.png",
    "ui_sm_button_hover.png",
    "ui_sm_medium_button.png",
    "ui_sm_medium_button_hover.png",
    "ui_sm_long_button.png",
    "ui_sm_long_button_hover.png",
    "ui_specific_rec_button.png",
    "ui_specific_rec_button_hover.png",
    "ui_pulldown.png",
    "ui_pulldown_hover.png",
    "ui_pulldown_wide.png",
    "ui_pulldown_hover_wide.png",
};

// Finds the generator's entry by file name, or null when there is none. The std::string parameter
// makes the comparison one of text, not of pointers. The result points into the list from
// controlImages() and is valid only as long as that list.
const Control_image* generatorEntry(const std::string& file)
{
    for (const Control_image& image : controlImages()) {
        if (file == image.file)
            return &image;
    }
    return nullptr;
}

TEST(ShippedControlImages, EveryLoadedImageShipsAtItsSize)
{
    for (const char* name : kNamesTheControlsLoad) {
        const Control_image* entry = generatorEntry(name);
        // Must stop here on null, since the size checks read through the entry.
        ASSERT_NE(entry, nullptr) << name << " is not generated";
        std::string error;
        const gfx::ImagePtr image = shipped_images::decodeFile(kShippedUi / name, error);
        ASSERT_TRUE(image) << name << ": " << error;
        EXPECT_EQ(image->width(), entry->width) << name;
        EXPECT_EQ(image->height(), entry->height) << name;
    }
    // Each name was found in the generator's list above, so with the names distinct, equal counts
    // mean that list holds nothing else; a twenty-first entry would fail.
    EXPECT_EQ(controlImages().size(), std::size(kNamesTheControlsLoad)) << "the generator draws an unused image";
}

TEST(ShippedControlImages, RebuildGivesTheShippedPixels)
{
    Temp_folder folder;
    // With an empty path the images would be written relative to the working directory.
    ASSERT_FALSE(folder.path().empty());
    ustring error;
    ASSERT_TRUE(writeControlImages(folder.path(), error)) << toUtf8(error);
    // Needs the files just written to the temporary UI folder.
    shipped_images::expectShippedAsDrawn(kShippedUi, folder.path() / "UI", controlImages());
    // The background lies outside UI and is not in controlImages(), so it is written and compared
    // separately.
    ASSERT_TRUE(writeUnloadedBackground(folder.path(), error)) << toUtf8(error);
    // Two strings, so that the second decode cannot overwrite the first one's message.
    std::string shipped_error, rebuilt_error;
    const gfx::ImagePtr shipped = shipped_images::decodeFile(
        std::filesystem::path(SCRIVO_RESOURCES_FOLDER) / kUnloadedBackgroundFile, shipped_error);
    const gfx::ImagePtr rebuilt = shipped_images::decodeFile(folder.path() / kUnloadedBackgroundFile, rebuilt_error);
    ASSERT_TRUE(shipped) << shipped_error;
    ASSERT_TRUE(rebuilt) << rebuilt_error;
    // Decoded pixels are compared instead of file bytes, so a different PNG compression does not
    // matter.
    EXPECT_TRUE(shipped->pixels() == rebuilt->pixels()) << "the empty view's background differs from its generator";
}

}  // namespace
