// The demo saved with its pickles (the layout fuzz target's pickled seed):
// it must reopen from them, or the seed would only repeat the plain demo.
#include "core/core_storage.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pages_dump.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "score/pasteup/score_pasteup_frames_dump.h"
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"
#include "tools/make-demo/demo_score.h"
#include "tools/scrivo-dump/score_dump.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>

namespace {

// The view's pages and the frames of its systems. A system's left edge on
// its page is not archived: the page's own left and the frames' x are.
std::string recordsDump(const Score_layout& layout)
{
    std::string out = std::regex_replace(dumpLayoutPages(layout), std::regex(" left [-0-9.]+ width"), " width");
    for (const Score_system& system : layout.m_systems)
        out += dumpPasteupFrames(system.m_frames);
    return out;
}

// Its maps and pages come from the pickles, and those pages and systems are
// what a fresh paste-up of the same file makes.
TEST(PickledDemo, ReopensFromItsPicklesWithThePagesAFreshPasteupMakes)
{
    useToolDataFolder();
    Temp_folder folder;
    const ustring file = folder.file("pickled.scrivo");
    ustring error;
    ASSERT_TRUE(writePickledDemo(file, error)) << toUtf8(error);

    Score_model model;
    Core_storage context;
    Score_model_open_result result;
    ASSERT_TRUE(openScoreModel(context, file, model, nullptr, &result)) << toUtf8(context.errorText());
    EXPECT_TRUE(result.m_maps_from_pickle);
    const std::int32_t view = firstPageView(model);
    ASSERT_GE(view, 0);
    const auto index = static_cast<std::uint32_t>(view);
    ASSERT_LT(index, result.m_views_from_pickle.size());
    EXPECT_TRUE(result.m_views_from_pickle[index]);
    Score_layout& layout = *model.layoutAt(index);
    ASSERT_FALSE(layout.m_pages.empty());
    // The open of the program pastes up what is left: here only the totals.
    ASSERT_TRUE(pasteupViewOnDumpSurface(model, index, error)) << toUtf8(error);
    const std::string pickled = recordsDump(layout);

    // The same view laid out again from the packets.
    layout.m_pages.clear();
    layout.m_systems.clear();
    layout.setRebuildFlag(true);
    ASSERT_TRUE(pasteupViewOnDumpSurface(model, index, error)) << toUtf8(error);
    EXPECT_EQ(pickled, recordsDump(layout));
}

TEST(PickledDemo, AFolderThatDoesNotExistFailsWithAReason)
{
    useToolDataFolder();
    Temp_folder folder;
    ustring error;
    EXPECT_FALSE(writePickledDemo(folder.file("missing/pickled.scrivo"), error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
