// The shipped images of the transport toolbar, the mixer widgets and the
// insert-effect panels: every name the panels load, at their generator's
// size and pixels.
#include "tools/make-resources/console_images.h"
#include "tools/make-resources/insert_images.h"
#include "tools/make-resources/transport_images.h"

#include "tests/tools/shipped_images.h"
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

namespace {

// Draws each image set into a new temporary folder with its generator, then passes the shipped
// folder, the drawn folder and the generator's own list to one shared comparison. The tests share
// only this resource root, which comes in as a macro, and do not depend on each other's order.
const std::filesystem::path kShippedResources(SCRIVO_RESOURCES_FOLDER);

TEST(ShippedTransportImages, ToolbarImagesShipAsTheirGeneratorDrawsThem)
{
    Temp_folder folder;
    ASSERT_FALSE(folder.path().empty());
    ustring error;
    ASSERT_TRUE(writeToolbarImages(folder.path(), error)) << toUtf8(error);
    // The comparison takes its names from the generator's list, so an image dropped from that list
    // would go unnoticed without this fixed count.
    EXPECT_EQ(toolbarImages().size(), 46u);
    shipped_images::expectShippedAsDrawn(kShippedResources / "Toolbar", folder.path() / "Toolbar", toolbarImages());
}

TEST(ShippedTransportImages, MixerImagesShipAsTheirGeneratorDrawsThem)
{
    Temp_folder folder;
    ASSERT_FALSE(folder.path().empty());
    ustring error;
    ASSERT_TRUE(writeMixerImages(folder.path(), error)) << toUtf8(error);
    EXPECT_EQ(mixerImages().size(), 8u);
    shipped_images::expectShippedAsDrawn(kShippedResources / "Mixer", folder.path() / "Mixer", mixerImages());
}

// Console images live in the same Mixer folder as the mixer images, so each of the two tests
// compares by its own list.
TEST(ShippedTransportImages, ConsoleImagesShipAsTheirGeneratorDrawsThem)
{
    Temp_folder folder;
    ASSERT_FALSE(folder.path().empty());
    ustring error;
    ASSERT_TRUE(writeConsoleImages(folder.path(), error)) << toUtf8(error);
    shipped_images::expectShippedAsDrawn(kShippedResources / "Mixer", folder.path() / "Mixer", consoleImages());
}

TEST(ShippedTransportImages, InsertImagesShipAsTheirGeneratorDrawsThem)
{
    Temp_folder folder;
    ASSERT_FALSE(folder.path().empty());
    ustring error;
    ASSERT_TRUE(writeInsertImages(folder.path(), error)) << toUtf8(error);
    shipped_images::expectShippedAsDrawn(kShippedResources / "Inserts", folder.path() / "Inserts", insertImages());
}

}  // namespace
