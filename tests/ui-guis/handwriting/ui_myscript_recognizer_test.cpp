// The recogniser over the scripted engine on the demo's pasted-up layout:
// the engine's start and stop, strokes grouped by staff, the recognition
// run's calls, a result without parts, the live-element check, and the
// system back-end that has no engine.
#include "tests/ui-guis/handwriting/recognizer_fixture.h"

#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "platform/crash_log.h"
#include "score/check/score_open.h"
#include "score/document/score_part.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "score/model/score_model.h"
#include "score/pasteup/score_pasteup_driver.h"
#include "score/records/score_note_items.h"
#include "tests/platform/handwriting/scripted_engine_test_access.h"
#include "tests/ui-interface/ui_test_canvas.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace hw = platform::handwriting;
using namespace recognizer_test;

TEST_F(RecognizerTest, StartLoadsBothResourcesAndStopReleasesThem)
{
    // The fixture's recogniser has already started and its log was cleared, so the start is
    // watched on a second one.
    auto owned = std::make_unique<hw::Scripted_engine>();
    hw::Scripted_engine& fake = *owned;
    UI_myscript_recognizer other(std::move(owned), u"/support");
    ASSERT_TRUE(other.startEngine());
    // The whole log is compared, which fixes the order: the engine first, then the two resources,
    // with paths built from the support folder.
    EXPECT_EQ(fake.log, (std::vector<std::string>{"createEngine " + std::to_string(hw::kEngineVersion),
                                                  "loadObjectFromFile /support/MyScript/music-ak.res",
                                                  "loadObjectFromFile /support/MyScript/music-grm-standard.res"}));
    other.stopEngine();
    // No object is left and destroyEngine is the last call. The scripted engine itself is still
    // owned by other, so fake can be read after the stop.
    EXPECT_EQ(platform::handwriting::Scripted_engine_test_access::liveObjects(fake), 0u);
    EXPECT_EQ(fake.log.back(), "destroyEngine");
    EXPECT_FALSE(other.engineRunning());

    // A grammar that cannot be loaded: logged with the engine's code.
    auto failing = std::make_unique<hw::Scripted_engine>();
    failing->fail_load = true;
    UI_myscript_recognizer broken(std::move(failing), u"/support");
    const std::size_t before = logLinesWith(u"failed to load knowledge file (0x80000001)");
    EXPECT_FALSE(broken.startEngine());
    EXPECT_EQ(logLinesWith(u"failed to load knowledge file (0x80000001)"), before + 1);
    // Stopping has to work after a failed start too.
    broken.stopEngine();
}

TEST_F(RecognizerTest, TheSystemBackEndHasNoEngineAndNothingIsRecognised)
{
    // This back-end cannot create an engine, so the start fails with one log line, and the
    // recognition that follows answers false.
    UI_myscript_recognizer none(hw::makeSystemEngine(), u"/support");
    const std::size_t before = logLinesWith(u"voCreateEngine failed");
    EXPECT_FALSE(none.startEngine());
    EXPECT_EQ(logLinesWith(u"voCreateEngine failed"), before + 1);
    UI_stroke_list strokes;
    strokes.addStroke(on(0, 0));
    EXPECT_FALSE(none.recognize(model, *layout, &canvas, strokes, 1));
    none.stopEngine();
}

TEST_F(RecognizerTest, NoStrokeOnAStaffAnswersFalseWithoutAnEngineCall)
{
    UI_stroke_list strokes;
    strokes.addStroke(offStaff());
    strokes.addStroke({});
    EXPECT_FALSE(recognizer->recognize(model, *layout, &canvas, strokes, 1));
    // The log was emptied in SetUp, so a single call for these strokes would show. Grouping comes
    // first and ends the run when it finds no staff.
    EXPECT_TRUE(engine->log.empty());
    EXPECT_TRUE(recognizer->strokeGroups().empty());
}

TEST_F(RecognizerTest, UnplacedStrokesJoinTheirNeighboursGroup)
{
    UI_stroke_list strokes;
    const UI_stroke early = offStaff(), placed = on(1, 0);
    UI_stroke late = offStaff();
    // Moved apart from early, so that the order of the two in the group can be told.
    late[0].x = -4000;
    strokes.addStroke(early);
    strokes.addStroke(placed);
    strokes.addStroke(late);
    ASSERT_TRUE(recognizer->groupStrokesByStaff(*layout, strokes));
    ASSERT_EQ(recognizer->strokeGroups().size(), 1u);
    const auto& [key, group] = *recognizer->strokeGroups().begin();
    // The placed stroke comes first and the unplaced ones follow in the order drawn, although
    // early was drawn before it.
    EXPECT_EQ(group, (std::vector<UI_stroke>{placed, early, late}));
    EXPECT_EQ(key.part_id, partOf(0));
    EXPECT_EQ(key.staff_idx, 0u);
    EXPECT_EQ(key.system_idx, 0u);
    // The key spans the whole system: the stroke lies on the second frame, yet the range runs from
    // the system's first marker to its last.
    EXPECT_EQ(key.first_measure, std::uint32_t(layout->m_systems[0].m_first_marker));
    EXPECT_EQ(key.last_measure, std::uint32_t(layout->m_systems[0].m_last_marker));
}

TEST_F(RecognizerTest, TwoStavesGiveTwoGroupsRecognisedInKeyOrder)
{
    answer("result\npart\nelement note\n");
    UI_stroke_list strokes;
    // The second staff goes in first, because the groups are ordered by key, where the smaller
    // part id leads, and not by drawing.
    strokes.addStroke(on(0, 1));
    strokes.addStroke(on(2, 0));
    ASSERT_TRUE(recognizer->recognize(model, *layout, &canvas, strokes, 1));
    ASSERT_EQ(recognizer->strokeGroups().size(), 2u);
    auto it = recognizer->strokeGroups().begin();
    const RecognizerStrokeKey first = it->first, second = std::next(it)->first;
    EXPECT_TRUE(first < second);
    EXPECT_EQ(std::min(partOf(0), partOf(1)), first.part_id);
    EXPECT_EQ(callsOf(*engine, "createObject 9000"), 2u) << "a document a group";
    EXPECT_EQ(callsOf(*engine, "call 9050.2"), 2u);
    // The script holds one result with one part, and both groups get it, so two parts are walked.
    EXPECT_EQ(recognizer->partsWalked(), 2u);
    EXPECT_EQ(platform::handwriting::Scripted_engine_test_access::liveObjects(*engine), 2u)
        << "only the two resources remain";
}

TEST_F(RecognizerTest, AResultWithoutPartsFallsBackSilentlyAndNoResultIsLogged)
{
    UI_stroke_list strokes;
    strokes.addStroke(on(0, 0));
    const std::size_t failures = logLinesWith(u"translateRecognizedDocument failed");
    // The engine succeeds here with nothing in its result: the answer is false, but there is no
    // failure to log.
    engine->results = {{true, {}}};
    EXPECT_FALSE(recognizer->recognize(model, *layout, &canvas, strokes, 1));
    EXPECT_EQ(logLinesWith(u"translateRecognizedDocument failed"), failures) << "no log lines without parts";
    EXPECT_EQ(platform::handwriting::Scripted_engine_test_access::liveObjects(*engine), 2u);

    // Now the engine has no result to give, and this time the failure is logged with its code.
    engine->results = {{false, {}}};
    EXPECT_FALSE(recognizer->recognize(model, *layout, &canvas, strokes, 1));
    EXPECT_EQ(logLinesWith(u"translateRecognizedDocument failed (0x80000001)"), failures + 1);
    const std::u16string staffLine = u"part " + utf8StringToWide(std::to_string(partOf(0))) + u" staff 1 staffidx 0";
    EXPECT_GE(logLinesWith(staffLine), 1u);
}

TEST_F(RecognizerTest, LivingElementsAreLoggedAndTheRecognitionStillSucceeds)
{
    answer("result\npart\nelement clef\nelement note\n");
    // Elements still alive after the run are reported in the log but do not turn the recognition
    // into a failure. The count of three is set by hand and does not depend on the two elements in
    // the script.
    engine->live_elements = 3;
    UI_stroke_list strokes;
    strokes.addStroke(on(0, 0));
    const std::size_t before = logLinesWith(u"Leaking: musicElementCount = 3");
    EXPECT_TRUE(recognizer->recognize(model, *layout, &canvas, strokes, 1));
    EXPECT_EQ(logLinesWith(u"Leaking: musicElementCount = 3"), before + 1);
    EXPECT_EQ(callsOf(*engine, "call 9054.1"), 2u) << "both elements read";
    EXPECT_EQ(callsOf(*engine, "setProperty " + std::to_string(hw::kPropertyRecognizerSetting) + " 1.000000"), 1u);
    EXPECT_EQ(callsOf(*engine, "call 152.0"), 2u);
    EXPECT_EQ(callsOf(*engine, "call 152.1"), 2u);
}

TEST(RecognizedMusic, PitchesAndDurationsFromTheEngine)
{
    // The engine's steps count from A = 1, so C is 3, while the octave number changes at C. The
    // score counts steps from C4 = 0: G5 is 4 + 7 = 11, and B3 is 6 - 7 = -1.
    EXPECT_EQ(pitchFromEngine(3, 4, 0), Score_pitch(0, 0)) << "C4";
    EXPECT_EQ(pitchFromEngine(1, 4, 1), Score_pitch(5, 1)) << "A#4";
    EXPECT_EQ(pitchFromEngine(7, 5, -1), Score_pitch(11, -1)) << "Gb5";
    EXPECT_EQ(pitchFromEngine(2, 3, 5), Score_pitch(-1, 0)) << "B3, an alteration out of range stays natural";
    // A quarter is 480 units and a whole note 1920, so the triplet's 160 is 160 / 1920 = 1/12.
    const Score_dur quarter = durationFromEngine(480);
    EXPECT_EQ(quarter.m_count, 1u);
    EXPECT_EQ(quarter.m_divis, 4u);
    const Score_dur eighthTriplet = durationFromEngine(160);
    EXPECT_EQ(eighthTriplet.m_count, 1u);
    EXPECT_EQ(eighthTriplet.m_divis, 12u);
}

// A scripted quarter note written on the flute's first measure: pasted
// there, one undo step, which takes it back.
TEST_F(RecognizerTest, AScriptedQuarterNoteIsPastedAndOneUndoRestoresTheScore)
{
    hw::Handwriting_script script;
    std::string error;
    // The values 1=3 1=5 1=0 are step, octave and alteration, and 2=480 is the duration: a quarter
    // C5, whose score pitch is 0 + 7 = 7.
    ASSERT_TRUE(hw::readHandwritingScript("result\npart\nelement note 2=480 1=3 1=5 1=0\n", script, error)) << error;
    engine->results = script.results;
    Score_part* flute = model.findPart(std::int32_t(partOf(0)));
    ASSERT_NE(flute, nullptr);
    // A copy of the part's packets, compared as a whole after the paste and again after the undo.
    const Core_packet_list before = flute->packetList();
    const std::size_t undos = model.undoCount();
    UI_stroke_list strokes;
    strokes.addStroke(on(0, 0));
    ASSERT_TRUE(recognizer->recognize(model, *layout, &canvas, strokes, 1));
    ASSERT_EQ(recognizer->noteStaves().size(), 1u);
    // The recognition leaves its notes in noteStaves(), and this second call writes them into the
    // score.
    EXPECT_TRUE(recognizer->pasteRecognized(model, 1));
    EXPECT_EQ(model.undoCount(), undos + 1) << "one undo step";
    EXPECT_FALSE(flute->packetList() == before) << "the note is in the score";
    bool found = false;
    for (const Core_packet_node* node = flute->packetList().firstNode(); node != flute->packetList().endNode();
         node = node->m_next) {
        if (node->m_packet.type() != PACKET_NOTES)
            continue;
        Score_note_items notes;
        notes.readFromPacket(node->m_packet);
        std::uint32_t count = 0, divis = 0;
        node->m_packet.getUInt32(PROP_DURATION_COUNT, count);
        node->m_packet.getUInt32(PROP_DURATION_DIVIS, divis);
        // A chord must not match, so the packet has to hold exactly one note. The size is tested
        // first, so begin() is read only when there is one.
        found = found || (notes.size() == 1 && notes.begin()->m_pitch == Score_pitch(7, 0) && count == 1 && divis == 4);
    }
    EXPECT_TRUE(found) << "a quarter C5";
    ASSERT_TRUE(model.undo());
    EXPECT_TRUE(flute->packetList() == before) << "undone";
}

// A stroke down across two systems of a page: the smaller system index and
// the measures of both systems.
TEST(RecognizerGrouping, AStrokeOverTwoSystemsTakesTheSmallerIndexAndBothRanges)
{
    Score_model model;
    Core_storage context;
    ASSERT_TRUE(openScoreFile(context, utf8StringToWide(SCRIVO_DEMO_FOLDER "/evening-promenade.scrivo"), model));
    ASSERT_TRUE(model.rebuildLayouts());
    Score_layout* layout = model.layoutAt(0);
    ASSERT_NE(layout, nullptr);
    Ui_test_canvas canvas;
    runPasteup(model, *layout, canvas, false, false);
    ASSERT_GE(layout->systemCount(), 2u) << "the demo has two systems";
    const Score_system& upper = layout->m_systems[0];
    const Score_system& lower = layout->m_systems[1];
    ASSERT_GT(upper.m_frames.size(), 2u);
    // This x comes from the upper system and serves both points, which makes the stroke vertical.
    // Its two points sit on the first staff of each system, with none in between.
    const float x = upper.m_frames[2].m_x + 4;
    UI_stroke_list strokes;
    strokes.addStroke({{x, upper.m_staves[0].m_center, 3}, {x, lower.m_staves[0].m_center, 3}});
    // This recogniser is never started: grouping works from the layout and the strokes alone.
    UI_myscript_recognizer recognizer(std::make_unique<hw::Scripted_engine>(), u"/support");
    ASSERT_TRUE(recognizer.groupStrokesByStaff(*layout, strokes));
    ASSERT_FALSE(recognizer.strokeGroups().empty());
    const RecognizerStrokeKey key = recognizer.strokeGroups().begin()->first;
    EXPECT_EQ(key.system_idx, 0u);
    EXPECT_EQ(key.first_measure, std::uint32_t(upper.m_first_marker));
    EXPECT_EQ(key.last_measure, std::uint32_t(lower.m_last_marker));
    // Were the last marker the same in both systems, the check above would also pass for a stroke
    // kept to the upper one.
    EXPECT_GT(key.last_measure, std::uint32_t(upper.m_last_marker)) << "the lower system's measures too";
}
