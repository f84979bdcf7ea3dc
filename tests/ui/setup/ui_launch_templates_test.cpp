// The launch screen's templates built from the shipped instrument list: one
// part per instrument, in the template's order, named and staffed as the
// list says.
#include "ui/setup/ui_launch_templates.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "text/text_convert.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

class LaunchTemplates : public testing::Test {
protected:
    void SetUp() override { newScore(); }
    // A fresh score from the new-score template, which has no parts.
    void newScore()
    {
        setAppDataFolder(utf8StringToWide(SCRIVO_RESOURCES_FOLDER));
        owned = std::make_unique<Score_model>();
        Core_storage context;
        ASSERT_TRUE(openScoreModel(context, std::filesystem::path(SCRIVO_RESOURCES_FOLDER) / "New" / "NewFile.scrivo",
                                   *owned, nullptr))
            << toUtf8(context.errorText());
        // The tests compare the whole part list and the part count, so a part already in the
        // template would shift every expectation.
        ASSERT_EQ(owned->partCount(), 0u);
    }
    // The parts' names and staff counts in the first layout's order.
    std::vector<std::pair<std::string, int>> partsInOrder()
    {
        // Stays empty when layout 0 has no control packet, so the caller sees an empty list and
        // the comparison fails instead of a null pointer being read.
        std::vector<std::uint32_t> order;
        if (const Core_packet* control = owned->layoutControlPacket(0))
            control->getUInt32Vector(PROP_PART_ORDER, order);
        std::vector<std::pair<std::string, int>> parts;
        // An id without a matching part is skipped, so the result can be shorter than the stored
        // order.
        for (const std::uint32_t id : order)
            if (const Score_part* part = owned->findPart(static_cast<std::int32_t>(id)))
                parts.emplace_back(toUtf8(part->partName()), part->staffCount());
        return parts;
    }
    std::unique_ptr<Score_model> owned;
};

// Goes from launch command to template to parts: the command selects a template, whose instrument
// ids are added to an empty score, and the result is read back through the layout's part order.
TEST_F(LaunchTemplates, EveryLaunchEntryAddsItsEnsembleInOrder)
{
    const struct {
        std::int32_t command;
        // Part name and number of staves. An instrument on two staves is still one part: command
        // 896 expects five parts with six staves in all.
        std::vector<std::pair<std::string, int>> parts;
    } cases[] = {
        {889, {{"Violin", 1}, {"Violin", 1}, {"Viola", 1}, {"Cello", 1}}},
        {896, {{"Soprano", 1}, {"Alto", 1}, {"Tenor", 1}, {"Bass", 1}, {"Piano", 2}}},
        {891, {{"Trumpet in B\u266D", 1}, {"Trumpet in B\u266D", 1}, {"Horn in F", 1}, {"Trombone", 1}, {"Tuba", 1}}},
    };
    for (const auto& c : cases) {
        // Parts are added to the score that is there, so without a fresh one the second case would
        // see the four string parts ahead of its own five.
        newScore();
        const UI_launch_template* chosen = launchTemplateForCommand(c.command);
        ASSERT_NE(chosen, nullptr) << c.command;
        ASSERT_TRUE(addInstrumentParts(*owned, chosen->m_instruments)) << c.command;
        EXPECT_EQ(partsInOrder(), c.parts) << c.command;
        // partsInOrder sees only parts named in the layout's order; the plain count also catches a
        // part that was added but never listed there.
        EXPECT_EQ(owned->partCount(), c.parts.size()) << c.command;
    }
}

// Guards the link between two tables: an instrument id in a template that the built-in list lacks
// would leave that launch entry unable to add its parts.
TEST_F(LaunchTemplates, AllTenEntriesNameInstrumentsOfTheList)
{
    for (const std::int32_t command : {885, 886, 887, 888, 889, 890, 891, 892, 895, 896}) {
        const UI_launch_template* chosen = launchTemplateForCommand(command);
        ASSERT_NE(chosen, nullptr) << command;
        for (const std::uint32_t id : chosen->m_instruments) {
            UI_instrument_entry entry;
            EXPECT_TRUE(UI_instrument_list::builtin().findEntry(id, entry)) << command << " " << id;
        }
    }
    // 893 lies in the gap between 892 and 895, and 884 is just below the lowest command. Both must
    // give null, not a neighbouring template.
    EXPECT_EQ(launchTemplateForCommand(893), nullptr);
    EXPECT_EQ(launchTemplateForCommand(884), nullptr);
}

TEST_F(LaunchTemplates, AnUnknownInstrumentAddsNothing)
{
    // The request is refused as a whole: even if one of the two ids can be resolved, the score
    // must end with no part, not with half an ensemble.
    const std::uint32_t ids[] = {2200, 1};
    EXPECT_FALSE(addInstrumentParts(*owned, ids));
    EXPECT_EQ(owned->partCount(), 0u);
}

}  // namespace
