// The staves the caret's paste would fill, as the select mode marks them.
#include "ui/entry/ui_paste_destinations.h"

#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "score/model/score_model.h"
#include "tests/ui/ui_edit_support.h"
#include "ui/entry/ui_clipboard_set.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// One system over measures 1..4 with a one-staff part per id.
void showParts(Score_layout& layout, const std::vector<std::int32_t>& parts)
{
    Score_system system;
    system.m_first_marker = 1;
    system.m_last_marker = 4;
    for (const std::int32_t id : parts) {
        Score_sys_staff staff;
        staff.m_part_id = id;
        staff.m_staff_num = 1;
        staff.m_data_staff_num = 1;
        system.appendStaff(staff);
    }
    // The layout stores a copy, so the system is added only after its staves are in place.
    layout.m_systems.push_back(system);
}

// The clipboard set is global to the process, so the fixture fills it before each test and empties
// it afterwards. The ids are kept in score order, so ids[k] belongs to clipboard staff k.
struct Paste_marks : testing::Test {
    std::unique_ptr<Score_model> model;
    std::vector<std::int32_t> ids;
    UI_state state;

    void SetUp() override
    {
        Score_packets_builder builder(nullptr);
        for (int m = 0; m < 4; ++m)
            builder.measure();
        for (int i = 0; i < 3; ++i)
            builder.addPart(u"Part", {}, 1, {});
        model = std::make_unique<Score_model>();
        // The built score is assigned to the document base of the model. The part ids can be read
        // only after this.
        static_cast<Score_document&>(*model) = builder.finish();
        for (std::size_t i = 0; i < 3; ++i)
            ids.push_back(static_cast<std::int32_t>(model->partAt(i)->partId()));
        // Three staves copied, the caret on the first part in measure 2.
        const std::lock_guard<std::mutex> lock(UI_clipboard_set::globalLock());
        UI_clipboard_set& set = UI_clipboard_set::global();
        set.reset();
        for (std::uint32_t k = 0; k < 3; ++k) {
            UI_clipboard_staff entry;
            entry.m_source = entry.m_dest = TStaff_ident(ids[k], 1);
            entry.m_staff_ordinal = k;
            entry.m_data_staff_count = 1;
            set.addStaff(entry);
        }
        state.selection().setEnd(Score_pos(2, 0, 1, 0));
        // Start equal to end makes the selection a bare caret.
        state.selection().setStart(state.selection().end());
        state.selection().setPartId(ids[0]);
        state.selection().setStaffNum(1);
    }
    void TearDown() override
    {
        const std::lock_guard<std::mutex> lock(UI_clipboard_set::globalLock());
        UI_clipboard_set::global().reset();
    }
};

// A staff left out of the paste is not marked, though its entry still holds
// the index an earlier caret gave it.
TEST_F(Paste_marks, OnlyTheStavesThatTakePartAreListed)
{
    std::vector<std::uint32_t> staves;
    Score_layout three;
    showParts(three, ids);
    pasteStaffIndexes(*model, three, state, staves);
    EXPECT_EQ(staves, (std::vector<std::uint32_t>{0, 1, 2}));

    Score_layout two;
    showParts(two, {ids[0], ids[1]});
    // The same vector is passed again, so the result must replace the earlier three indexes, not
    // add to them.
    pasteStaffIndexes(*model, two, state, staves);
    EXPECT_EQ(staves, (std::vector<std::uint32_t>{0, 1}));
}

TEST_F(Paste_marks, ASetHeldByAnotherThreadGivesNoMarks)
{
    Score_layout three;
    showParts(three, ids);
    // Guards the two flags only. It is separate from the clipboard lock, which the other thread
    // keeps throughout.
    std::mutex m;
    std::condition_variable cv;
    bool held = false;
    bool done = false;
    std::thread other([&] {
        const std::lock_guard<std::mutex> lock(UI_clipboard_set::globalLock());
        std::unique_lock<std::mutex> wait(m);
        // Set after the clipboard lock is taken, so the main thread sees held as true only once
        // that lock is really occupied.
        held = true;
        cv.notify_all();
        // Waiting gives up m but not the clipboard lock.
        cv.wait(wait, [&] { return done; });
    });
    {
        std::unique_lock<std::mutex> wait(m);
        cv.wait(wait, [&] { return held; });
    }
    // The stale 7 shows that the list is cleared when the lock is busy, not just left alone.
    std::vector<std::uint32_t> staves{7};
    // This call must not wait for the lock: the other thread lets go only after done is set below,
    // so waiting would hang the test.
    pasteStaffIndexes(*model, three, state, staves);
    EXPECT_TRUE(staves.empty());
    {
        const std::lock_guard<std::mutex> wait(m);
        done = true;
    }
    cv.notify_all();
    // After the join the clipboard lock is free again, so the next call must list all three
    // staves.
    other.join();
    pasteStaffIndexes(*model, three, state, staves);
    EXPECT_EQ(staves.size(), 3u);
}

}  // namespace
