// What of the score the engine is told before it reads a stroke group, on
// the demo's page layout and its continuous strip: the header's clef and
// key, the clef in force mid-system, the voice filter, articulations cut
// into slices, and the ties and clefs that are left out.
#include "tests/ui-guis/handwriting/recognizer_fixture.h"

#include "core/core_enum_codes.h"
#include "score/layout/score_box.h"
#include "score/layout/score_connector.h"
#include "score_obj/score_con_tie.h"
#include "score_obj/score_obj_clef.h"
#include "tests/platform/handwriting/scripted_engine_test_access.h"

namespace hw = platform::handwriting;
using namespace recognizer_test;

namespace {

// The music document's item calls, in order.
std::vector<hw::Engine_call> itemCalls(const hw::Scripted_engine& engine)
{
    std::vector<hw::Engine_call> items;
    // The log mixes several interfaces, string objects among them, so the interface is checked as
    // well as the operation. The four document operations dropped here would otherwise shift fixed
    // positions such as told[0] and told[1], which the tests read by index.
    for (const hw::Engine_call& call : engine.calls)
        if (call.interface_id == hw::kInterfaceMusicDocument && call.operation != hw::kDocumentAddStroke &&
            call.operation != hw::kDocumentResult && call.operation != hw::kDocumentStrokeCount &&
            call.operation != hw::kDocumentWalked)
            items.push_back(call);
    return items;
}

// Matches on the operation number alone, so it means something only on a list itemCalls has
// already narrowed to one interface: operation 1 is the staff on the music document, but sets the
// text on a string object.
std::size_t countOf(const std::vector<hw::Engine_call>& calls, std::uint32_t op)
{
    return std::size_t(std::count_if(calls.begin(), calls.end(), [&](const auto& c) { return c.operation == op; }));
}

}  // namespace

// The tests here skip the strokes when they read context: toldFor has the recognizer describe
// existing notation to a fresh document, and the expectations are then made on the scripted
// engine's call log.
class RecognizerContextTest : public RecognizerTest {
protected:
    // The context told for measures first..last of the staff at index staff
    // of system 0, in voice.
    std::vector<hw::Engine_call> toldFor(Score_layout& on, std::size_t staff, std::uint32_t first, std::uint32_t last,
                                         std::uint8_t voice = 1)
    {
        const Score_sys_staff& sys = on.m_systems[0].m_staves[staff];
        RecognizerStrokeKey key;
        // The key names the staff twice, by part and staff number and by its index in the system.
        // All three come from the same Score_sys_staff, so they cannot disagree.
        key.part_id = std::uint32_t(sys.m_part_id);
        key.staff_num = sys.m_staff_num;
        key.staff_idx = std::uint32_t(staff);
        // Both ends belong to the range, so passing the same measure twice asks for that one
        // measure.
        key.first_measure = first;
        key.last_measure = last;
        // The scripted engine's handle is 1.
        const hw::Object_handle document = engine->createObject(1, hw::kTypeMusicDocument);
        // Cleared after the document is created and before the context is told, so earlier
        // recognitions in the same test leave no calls behind. The log is not cleared afterwards,
        // which lets a test go on reading engine->calls for what itemCalls filters out.
        engine->calls.clear();
        recognizer->addLayoutToDocument(document, model, on, key, &canvas, voice);
        engine->releaseObject(1, document);
        // A music document call carries the document as its first object, so this catches an item
        // sent to some other document. Calls on other interfaces pass whatever their objects are.
        for (const hw::Engine_call& call : engine->calls)
            EXPECT_EQ(call.interface_id != hw::kInterfaceMusicDocument || call.objects.front() == document, true);
        return itemCalls(*engine);
    }
    // Takes an index into system 0's frames, not a measure number, and the index must be below the
    // frame count. Frames and measures do not run in step: the system's start has frames of its
    // own before the first measure's notes.
    std::uint32_t measureOfFrame(std::size_t frame) const
    {
        return std::uint32_t(layout->m_systems[0].m_frames[frame].m_marker);
    }
};

TEST_F(RecognizerContextTest, AContinuousLayoutTellsTheHeadersClefAndKeyWhateverTheMeasure)
{
    Score_layout& strip = model.handwritingLayout();
    // The strip needs its text metrics and its own pasteup before the header can be built, since
    // the header's start position is taken from the first system of the pasted-up strip.
    strip.cacheTextMetrics(canvas);
    runPasteup(model, strip, canvas, false, false);
    ASSERT_GT(strip.systemCount(), 0u);
    const Score_pos start(std::uint32_t(strip.m_systems[0].m_first_marker), 0, 1, 0);
    // The header is laid out into a system of its own, apart from m_systems[0]. The clef and key
    // expected below are the ones standing there.
    runContinuousHeaderPasteup(model, strip, canvas, strip.m_systems[0], strip.continuousHeaderSystem(), start, 0.0f);
    ASSERT_TRUE(strip.isContinuous());
    // One measure at the start and one further on: both must give the same first three items,
    // which shows that the header is told whatever measure is asked for.
    for (const std::uint32_t measure : {1u, 3u}) {
        SCOPED_TRACE(measure);
        // Each pair is a staff index and the clef symbol expected on it: staff 0 must be told
        // symbol 0 and staff 1 symbol 1.
        for (const auto& [staff, symbol] : {std::pair<std::size_t, std::int64_t>{0, 0}, {1, 1}}) {
            SCOPED_TRACE(staff);
            const std::vector<hw::Engine_call> told = toldFor(strip, staff, measure, measure);
            // Fatal, because told[0] to told[2] are indexed next and a shorter list would be read
            // past its end.
            ASSERT_GE(told.size(), 3u);
            // The staff, the header's clef (treble for the flute, bass for
            // the cello), then the G major key's sharp.
            EXPECT_EQ(told[0].operation, 1u);
            EXPECT_EQ(told[0].numbers, std::vector<std::int64_t>{5});
            EXPECT_EQ(told[1].operation, 5u);
            EXPECT_EQ(told[1].numbers, (std::vector<std::int64_t>{symbol, 0}));
            EXPECT_EQ(told[2].operation, 6u);
            EXPECT_EQ(told[2].numbers, std::vector<std::int64_t>{1});
            ASSERT_EQ(told[2].xs.size(), 4u);
            EXPECT_GE(told[2].xs[0], 30.0f) << "the key's x offset";
            EXPECT_EQ(countOf(told, 5), 1u) << "one clef";
        }
    }
}

TEST_F(RecognizerContextTest, MidSystemTheClefInForceIsToldWithoutOneInTheMeasures)
{
    ASSERT_GE(layout->m_systems[0].m_frames.size(), 3u);
    // A measure after the system's first: its clef stands at the system start.
    std::uint32_t later = 0;
    // Frame 0 is passed over, and so are later frames that do not lie beyond the system's first
    // measure. The loop stops at the first hit because later is then no longer 0; a 0 left at the
    // end means that the system has no second measure.
    for (std::size_t f = 1; f < layout->m_systems[0].m_frames.size() && later == 0; ++f)
        if (measureOfFrame(f) > std::uint32_t(layout->m_systems[0].m_first_marker))
            later = measureOfFrame(f);
    ASSERT_NE(later, 0u);
    const std::vector<hw::Engine_call> told = toldFor(*layout, 1, later, later);
    ASSERT_GE(told.size(), 2u);
    EXPECT_EQ(told[0].operation, 1u);
    EXPECT_EQ(told[1].operation, 5u);
    EXPECT_EQ(told[1].numbers, (std::vector<std::int64_t>{1, 0})) << "the cello's bass clef";
    // One clef and no more: the clef in force is told once, although none is drawn in the measure
    // asked for.
    EXPECT_EQ(countOf(told, 5), 1u);
    EXPECT_GT(countOf(told, 8), 0u) << "the measure's noteheads";
    EXPECT_GT(countOf(told, 4), 0u) << "barlines";
    // Engine space: y downwards, so the staff's top line is the negated one.
    const Score_sys_staff& staff = layout->m_systems[0].m_staves[1];
    EXPECT_FLOAT_EQ(told[0].xs[0], -(staff.m_top_staffline * staff.m_line_spc + staff.m_center));
}

TEST_F(RecognizerContextTest, ANoteInVoiceThreeIsLeftOutWhileWritingInVoiceOne)
{
    // A clef and a quarter written in voice 3 into the flute's second measure.
    answer("result\npart\nelement clef 0=1\nelement note 2=480 1=5 1=4 1=0\n");
    UI_stroke_list strokes;
    strokes.addStroke(on(2, 0));
    // Recognizing and pasting are both given voice 3; the context is then asked for once in each
    // voice from the same layout, so that the voice is the one thing that differs.
    ASSERT_TRUE(recognizer->recognize(model, *layout, &canvas, strokes, 3));
    // The measure comes from the recognizer's own key for the staff it wrote on, so the test need
    // not know which measure number the strokes fell in.
    const std::uint32_t measure = recognizer->noteStaves().begin()->first.first_measure;
    ASSERT_TRUE(recognizer->pasteRecognized(model, 3));
    ASSERT_TRUE(model.rebuildLayouts());
    // The layout pointer is fetched again after the rebuild and pasted up before use, since
    // toldFor reads systems, frames and positions from it.
    layout = model.layoutAt(0);
    runPasteup(model, *layout, canvas, false, false);
    const std::vector<hw::Engine_call> voice1 = toldFor(*layout, 0, measure, measure, 1);
    const std::vector<hw::Engine_call> voice3 = toldFor(*layout, 0, measure, measure, 3);
    EXPECT_EQ(countOf(voice3, 8), 1u) << "the voice-3 quarter alone";
    EXPECT_GT(countOf(voice1, 8), 0u) << "the measure's voice-1 notes";
    EXPECT_EQ(countOf(voice1, 8) + 1, countOf(voice1, 8) + countOf(voice3, 8));
    // The new bass clef (voice 0, drawn at the system's start) and the
    // barlines are told in both voices.
    for (const auto* told : {&voice1, &voice3}) {
        // Fatal, so that the find_if below is sure to find a clef and its result can be
        // dereferenced.
        ASSERT_EQ(countOf(*told, 5), 1u);
        const auto clef = std::find_if(told->begin(), told->end(), [](const auto& c) { return c.operation == 5; });
        EXPECT_EQ(clef->numbers, (std::vector<std::int64_t>{1, 0}));
    }
    EXPECT_EQ(countOf(voice1, 4), countOf(voice3, 4));
}

TEST_F(RecognizerContextTest, AStaccatoAccentIsToldAsAnAccentAboveAStaccatoEachOnHalfTheGlyph)
{
    // The scripted note carries decorations 3 and 4, the same two codes the context must give back
    // after the pair has been through the score and its layout.
    answer("result\npart\nelement note 2=1920 1=3 1=5 1=0\nsub 21 decoration 0=3\nsub 21 decoration 0=4\n");
    ASSERT_TRUE(recognizeOn(1, 0));
    const std::uint32_t measure = recognizer->noteStaves().begin()->first.first_measure;
    ASSERT_TRUE(recognizer->pasteRecognized(model, 1));
    ASSERT_TRUE(model.rebuildLayouts());
    layout = model.layoutAt(0);
    runPasteup(model, *layout, canvas, false, false);
    std::vector<hw::Engine_call> decorations;
    for (const hw::Engine_call& call : toldFor(*layout, 0, measure, measure))
        if (call.operation == 3)
            decorations.push_back(call);
    // Two items are expected for what the layout draws as one glyph; the count is checked first
    // because both are indexed below.
    ASSERT_EQ(decorations.size(), 2u);
    EXPECT_EQ(decorations[0].numbers[0], 3) << "accent";
    EXPECT_EQ(decorations[1].numbers[0], 4) << "staccato";
    ASSERT_EQ(decorations[0].xs.size(), 4u);
    EXPECT_FLOAT_EQ(decorations[0].xs[3], decorations[1].xs[3]) << "equal halves";
    // The four values are x, y, width and height, with y growing downwards. For a glyph at y 10
    // and 8 high, the accent gets y 10 and height 4, and the staccato y 14 and height 4.
    EXPECT_FLOAT_EQ(decorations[1].xs[1], decorations[0].xs[1] + decorations[0].xs[3]) << "the accent's half on top";
    EXPECT_FLOAT_EQ(decorations[0].xs[0], decorations[1].xs[0]);
}

TEST_F(RecognizerContextTest, ATieWithoutItsEndAndPercussionBlockAndTabClefsAreLeftOut)
{
    // The first measure, in the system's third frame (after the start's).
    const std::uint32_t measure = measureOfFrame(2);
    ASSERT_NE(measure, 0u);
    // Told once before anything is added, so that the checks at the end compare against counts
    // from the demo instead of fixed numbers.
    const std::vector<hw::Engine_call> plain = toldFor(*layout, 0, measure, measure);
    const std::size_t slurs = countOf(plain, 12), clefs = countOf(plain, 5);
    EXPECT_GT(slurs, 0u) << "the demo's slur";

    // The tie and the clefs go straight into the laid-out system, not into the score. No rebuild
    // or pasteup may follow before toldFor, or the layout would be made anew from a score that has
    // none of them.
    Score_system& system = layout->m_systems[0];
    auto tie = std::make_unique<Score_con_tie>();
    tie->m_staff_idx = 0;
    tie->m_start.cp_pos = Score_pos(measure, 0, 1, 0);
    tie->m_objnum_start = 1;
    // The start names object 1 while the end stays 0, which is what makes this a tie without its
    // end. Told ties would count under operation 12, as the slurs do.
    tie->m_objnum_end = 0;
    system.m_connectors.push_back(std::move(tie));
    std::vector<std::unique_ptr<Score_object>>& objects = system.m_frames[2].m_boxes[0].m_objects;
    // The bass clef is the control: if no clef at all were added to the count, that could also
    // mean that the box's new objects were never looked at.
    for (const std::uint16_t type :
         {ENUM_CLEF_TYPE_PERCUSSION, ENUM_CLEF_TYPE_BLOCK, ENUM_CLEF_TYPE_TAB, ENUM_CLEF_TYPE_BASS}) {
        auto clef = std::make_unique<Score_obj_clef>();
        clef->m_clef_type = type;
        objects.push_back(std::move(clef));
    }
    const std::vector<hw::Engine_call> told = toldFor(*layout, 0, measure, measure);
    EXPECT_EQ(countOf(told, 12), slurs) << "the tie without its end is not told";
    EXPECT_EQ(countOf(told, 5), clefs + 1) << "only the bass clef is told";
}

// The flute's beamed eighths (second measure) and a pasted triplet under a
// bracketed "3": beam segments with both notes' flags, the tuplet's text
// item and its two bracket halves.
TEST_F(RecognizerContextTest, BeamsAndTupletsAreToldWithTheirSegmentsTextAndBrackets)
{
    const std::vector<hw::Engine_call> beamed = toldFor(*layout, 0, measureOfFrame(3), measureOfFrame(3));
    const auto beam = std::find_if(beamed.begin(), beamed.end(), [](const auto& c) { return c.operation == 10; });
    ASSERT_NE(beam, beamed.end()) << "the eighths' beam";
    // The flags of the segment's two notes are at positions 1 and 2, so the count is checked
    // before they are read.
    ASSERT_EQ(beam->numbers.size(), 4u);
    EXPECT_EQ(beam->numbers[1], 1) << "an eighth's flag";
    EXPECT_EQ(beam->numbers[2], 1) << "the next eighth's";
    // The first value is the spacing, and the segment's x, y, width and height follow it, which
    // puts the width at index 3.
    ASSERT_EQ(beam->xs.size(), 5u) << "the spacing and the segment";
    EXPECT_GT(beam->xs[3], 0.0f) << "the segment's width";

    // Three notes of 160 make 480, the length of the single quarter they replace, and the rest of
    // 1440 brings the measure to 1920, the length of the whole note used elsewhere in this file.
    answer("result\npart\n"
           "element note 2=160 1=3 1=5 1=0 24=0 24=3 24=2\nsub 22 mark 1=1\ntext 3 3\n"
           "element note 2=160 1=4 1=5 1=0 24=0 24=3 24=2\n"
           "element note 2=160 1=5 1=5 1=0 24=0 24=3 24=2\n"
           "element rest 1=1440\n");
    ASSERT_TRUE(recognizeOn(1, 0));
    const std::uint32_t measure = recognizer->noteStaves().begin()->first.first_measure;
    ASSERT_TRUE(recognizer->pasteRecognized(model, 1));
    ASSERT_TRUE(model.rebuildLayouts());
    layout = model.layoutAt(0);
    runPasteup(model, *layout, canvas, false, false);
    const std::vector<hw::Engine_call> told = toldFor(*layout, 0, measure, measure);
    const auto text = std::find_if(told.begin(), told.end(), [](const auto& c) { return c.operation == 15; });
    ASSERT_NE(text, told.end()) << "the tuplet's number";
    EXPECT_EQ(countOf(told, 15), 1u) << "one byte, one item";
    // The text is set on a string object, a call that itemCalls drops, so it is read from the
    // engine's full log. That log still holds the last toldFor and nothing earlier.
    std::vector<std::string> set;
    for (const hw::Engine_call& call : engine->calls)
        if (call.interface_id == hw::kInterfaceString && call.operation == 1)
            set.push_back(call.text);
    EXPECT_EQ(set, std::vector<std::string>{"3"});
    std::vector<std::int64_t> halves;
    for (const hw::Engine_call& call : told)
        if (call.operation == 22)
            halves.push_back(call.numbers[0]);
    // The left half's code is whichever side the bracket is on, and the right half's is one more,
    // so the test holds for a bracket above or below the notes.
    ASSERT_EQ(halves.size(), 2u);
    EXPECT_EQ(halves[1] - halves[0], 1) << "left then right half, on one side";
    // The document made in toldFor is already released here and is not one of the two. A string
    // object left over from the tuplet's text would raise the count to 3.
    EXPECT_EQ(platform::handwriting::Scripted_engine_test_access::liveObjects(*engine), 2u)
        << "each string object released";
}
