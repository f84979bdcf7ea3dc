// The in-place engine: which selections and packets start an edit, the
// shown text per kind, what typed text does to the packet, page texts and
// their metadata, and the lyric advance.
#include "ui/entry/ui_inplace.h"

#include "core/core_enum_codes.h"
#include "platform/crash_log.h"
#include "score/document/score_header.h"
#include "score/layout/score_layout.h"
#include "score/queries/score_part_queries.h"
#include "tests/platform/crash_log_test_access.h"
#include "tests/ui/ui_edit_support.h"
#include "text/text_convert.h"
#include "ui/setup/ui_layout_styles.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace edit_test;

// The three objects the in-place calls work on: the score, its layout, and the selection and entry
// state. part() looks the part up at each call and keeps no reference, so it may be used again
// after an edit or undo.
struct Window {
    explicit Window(const std::vector<std::vector<Core_packet>>& measures) : model(openScore(measures)) {}
    Score_part& part() { return firstPart(*model); }
    std::unique_ptr<Score_model> model;
    Score_layout layout;
    UI_state state;
};

std::string text(const Score_pos& p)
{
    return std::to_string(p.m_marker) + ":" + std::to_string(p.m_count) + "/" + std::to_string(p.m_divis);
}

Core_packet textAt(std::uint32_t count, std::uint32_t divis, const char16_t* words)
{
    Core_packet packet = placed(PACKET_TEXT, count, divis);
    packet.setString(PROP_SCORE_TEXT, words);
    return packet;
}

// A packet at the measure's start (a position only where the type has one).
Core_packet atStart(std::int32_t type)
{
    return Core_packet(type).canHaveProperty(PROP_SPECIFIC_COUNT) ? placed(type, 0, 1) : Core_packet(type);
}

// Holds one packet of each kind that the tests look up by type. The repeat gets a count so that a
// test can see it removed, and the rule group has four characters, like the \"wxyz\" that is
// accepted later.
std::vector<std::vector<Core_packet>> oneMeasure()
{
    Core_packet repeat = atStart(PACKET_SECTION_REPEAT);
    repeat.setEnumCode(PROP_REPEAT_TYPE, ENUM_REPEAT_TYPE_REPEAT_END);
    repeat.setUInt32(PROP_NUMBER_OF_REPEATS, 2);
    Core_packet tempo = atStart(PACKET_TEMPO);
    tempo.setUInt32(PROP_BEAT_COUNT, 1);
    tempo.setUInt32(PROP_BEAT_DIVIS, 4);
    tempo.setDouble(PROP_BEATS_PER_MIN, 120.0);
    Core_packet rules = atStart(PACKET_USE_RULES);
    rules.setString(PROP_RULES_GROUP, u"abcd");
    return {{chord(1, 4, {u"C5", u"E5", u"G5"}), textAt(0, 1, u"dolce"), repeat, tempo, rules}};
}

// Identifies the packet by its object number; part 1, staff 1 and the position 1:0/1 are fixed,
// whatever the packet's own place. It therefore suits packets of the first part that stand at the
// start of measure 1.
Score_selection objectOf(Score_part& part, std::int32_t type, std::uint16_t objsub = 1)
{
    Score_selection s;
    s.m_sel_type = 1;
    s.m_part_id = 1;
    s.m_staff_num = 1;
    s.m_data_staff_num = 1;
    s.m_from_pos = s.m_to_pos = Score_pos(1, 0, 1);
    s.m_packet_objsub = objsub;
    packetOf(part, type, 0).getUInt32(PROP_SCORE_OBJNUM, s.m_packet_objnum);
    return s;
}

bool logged(const char16_t* message)
{
    for (const platform::CrashLogEntry& entry : platform::CrashLog::instance().entries())
        if (entry.text == message)
            return true;
    return false;
}

// Each refused selection is valid but for the one thing under test: first the kind, then the
// number. Kind 5, a measure, is let through with number 0 because the edit then works on the
// measure's marker packet.
TEST(InplaceStart, RefusesOtherSelectionKindsAndObjectsWithoutANumber)
{
    Window w(oneMeasure());
    for (const std::int32_t kind : {3, 4, 6}) {
        platform::CrashLog_test_access::clear();
        Score_selection s = objectOf(w.part(), PACKET_TEXT);
        s.m_sel_type = kind;
        EXPECT_FALSE(initInplaceEditing(*w.model, w.state, s)) << kind;
        EXPECT_TRUE(logged(u"initInplaceEditing: wrong type of range")) << kind;
        EXPECT_FALSE(w.state.entry().inplaceActive());
    }
    platform::CrashLog_test_access::clear();
    Score_selection none = objectOf(w.part(), PACKET_TEXT);
    none.m_packet_objnum = 0;
    EXPECT_FALSE(initInplaceEditing(*w.model, w.state, none));
    EXPECT_TRUE(logged(u"initInplaceEditing: object number is zero"));

    // A measure selection names its "Marker point" and needs no number.
    platform::CrashLog_test_access::clear();
    Score_selection measure = none;
    measure.m_sel_type = 5;
    EXPECT_TRUE(initInplaceEditing(*w.model, w.state, measure));
    EXPECT_FALSE(logged(u"initInplaceEditing: object number is zero"));
    EXPECT_EQ(w.state.entry().inplacePacket().type(), PACKET_MARKER_POINT);
    ASSERT_EQ(w.state.selection().objects().size(), 1u);
    EXPECT_EQ(w.state.entry().inplaceRange().m_sel_type, 5);
}

// Sub-object numbers select a detail of the chord: 1510 means the velocity and 1760 the fret of
// the note at index 10, while 900 lies in no such range. Starting an edit does not ask whether the
// note exists: the model's chord has three notes, yet 1510 starts. The text, however, is read from
// the packet handed in, here one with eleven notes.
TEST(InplaceStart, ANoteSubobjectNamesAVelocityOrAFret)
{
    Window w(oneMeasure());
    const Core_packet& notes = packetOf(w.part(), PACKET_NOTES);
    Core_packet withVelocity = notes;
    std::vector<float> intensities(11, -1.0f);
    // Velocities are stored from 0 to 1 and shown up to 127: 0.5 * 127 = 63.5 is shown as 64.
    intensities[10] = 0.5f;
    std::vector<std::uint16_t> pitches(11, pitchCode(u"C5"));
    withVelocity.setUInt16Vector(PROP_PITCHES, pitches);
    withVelocity.setFloatVector(PROP_INTENSITIES, intensities);
    const struct {
        std::uint16_t objsub;
        bool starts;
        bool shows;
        const char16_t* shown;
    } cases[] = {
        {1510, true, true, u"64"},  // the velocity of note 10
        {1760, true, false, u""},  // a fret: the part has no tablature staff
        {900, false, false, u""},  // no note range
    };
    for (const auto& c : cases) {
        w.state.entry().setInplaceActive(false);
        const Score_selection s = objectOf(w.part(), PACKET_NOTES, c.objsub);
        EXPECT_EQ(initInplaceEditing(*w.model, w.state, s), c.starts) << c.objsub;
        ustring shown;
        EXPECT_EQ(getInplaceText(*w.model, w.layout, s, withVelocity, shown), c.shows) << c.objsub;
        if (c.shows) {
            EXPECT_EQ(shown, c.shown);
        }
    }
    // With a tablature staff the fret codes name note 10's fret: C5 on the
    // top string (E4 open) is fret 8.
    w.part().setTabStaff(2);
    withVelocity.setUInt8Vector(PROP_TAB_STRINGS, std::vector<std::uint8_t>(11, 1));
    const Score_selection fret = objectOf(w.part(), PACKET_NOTES, 1760);
    ustring shownFret;
    ASSERT_TRUE(getInplaceText(*w.model, w.layout, fret, withVelocity, shownFret));
    EXPECT_EQ(shownFret, u"8");
    // A fret is the distance in semitones from the open string: C5 is 8 above E4. Typing 3 gives
    // E4 + 3 = G4, so it is the pitch that is rewritten, and for note 10 alone.
    Core_packet fretted = withVelocity;
    // Starts as true so that the false checked below must have been written by the call.
    bool keep = true;
    ASSERT_TRUE(applyInplaceText(*w.model, w.layout, fret, fretted, u"3", keep));
    EXPECT_FALSE(keep);
    EXPECT_EQ(pitchesOf(fretted)[10], pitchCode(u"G4"));
    EXPECT_EQ(pitchesOf(fretted)[9], pitchCode(u"C5")) << "the other notes stay";
    w.part().setTabStaff(0);

    Core_packet typed = withVelocity;
    bool deleteWhenEmpty = true;
    ASSERT_TRUE(
        applyInplaceText(*w.model, w.layout, objectOf(w.part(), PACKET_NOTES, 1510), typed, u"127", deleteWhenEmpty));
    EXPECT_FALSE(deleteWhenEmpty) << "an empty velocity resets it, it never deletes the chord";
    // Starts at 0, so a read that failed could not pass for the 1.0 that 127 / 127 gives.
    float v = 0.0f;
    typed.getFloatListElement(PROP_INTENSITIES, v, 10);
    EXPECT_FLOAT_EQ(v, 1.0f);
}

// The tempo's shown text is worked out from its beat and speed until a text in PROP_EDITING_TEXT
// takes precedence. The second half checks both results of applyInplaceText(): whether the typed
// text was understood, and whether an empty box should delete the packet.
TEST(InplaceText, EditingTextWinsAndEmptyTextDeletesOnlyWhereItMeansNothing)
{
    Window w(oneMeasure());
    Core_packet tempo = packetOf(w.part(), PACKET_TEMPO);
    const Score_selection s = objectOf(w.part(), PACKET_TEMPO);
    ustring shown;
    ASSERT_TRUE(getInplaceText(*w.model, w.layout, s, tempo, shown));
    EXPECT_EQ(shown, u"(q=120)");
    const Core_packet words = packetOf(w.part(), PACKET_TEXT);
    ASSERT_TRUE(getInplaceText(*w.model, w.layout, objectOf(w.part(), PACKET_TEXT), words, shown));
    EXPECT_EQ(shown, u"dolce") << "a text shows its words";
    tempo.setString(PROP_EDITING_TEXT, u"Quick!");
    ASSERT_TRUE(getInplaceText(*w.model, w.layout, s, tempo, shown));
    EXPECT_EQ(shown, u"Quick!");

    // An emptied text has nothing left to show, so it may be deleted; an emptied repeat still
    // marks the repeat and stays. The rule group \"abc\" is not accepted while \"wxyz\" is, and
    // the delete flag comes out the same either way.
    const struct {
        std::int32_t type;
        const char16_t* typed;
        bool read;
        bool deletes;
    } cases[] = {
        {PACKET_TEXT, u"", true, true},          {PACKET_SECTION_REPEAT, u"", true, false},
        {PACKET_USE_RULES, u"abc", false, true}, {PACKET_USE_RULES, u"wxyz", true, true},
        {PACKET_TEMPO, u"Presto", true, true},
    };
    for (const auto& c : cases) {
        // Works on a copy, so the model's packet stays as it was and no case sees another's
        // change.
        Core_packet packet = packetOf(w.part(), c.type);
        bool deleteWhenEmpty = true;
        EXPECT_EQ(applyInplaceText(*w.model, w.layout, objectOf(w.part(), c.type), packet, c.typed, deleteWhenEmpty),
                  c.read)
            << c.type << " " << toUtf8(c.typed);
        EXPECT_EQ(deleteWhenEmpty, c.deletes) << c.type;
        if (c.type == PACKET_SECTION_REPEAT) {
            EXPECT_FALSE(packet.hasProperty(PROP_NUMBER_OF_REPEATS)) << "only the count goes";
            EXPECT_TRUE(packet.hasProperty(PROP_REPEAT_TYPE));
        }
    }
}

// Refusal takes two forms: a selection of the wrong kind is logged, while a page text of these two
// metadata kinds is refused without a line in the log. Each case adds one more page text to the
// same window; addPageText() selects the new one alone, so front() is the packet of this case.
TEST(InplaceText, PageTextsOfPageNumbersAndPartNamesAreRefusedSilently)
{
    Window w(oneMeasure());
    const struct {
        std::uint16_t metadata;
        bool starts;
    } cases[] = {
        {ENUM_METADATA_ID_NONE, true},
        {ENUM_METADATA_ID_TITLE, true},
        {ENUM_METADATA_ID_PAGE_NUMBER, false},
        {ENUM_METADATA_ID_PART_NAME, false},
    };
    for (const auto& c : cases) {
        Core_packet page(PACKET_PAGE_TEXT);
        page.setString(PROP_PAGE_TEXT, u"Title");
        page.setEnumCode(PROP_METADATA_ID, c.metadata);
        ASSERT_TRUE(addPageText(*w.model, w.layout, &w.state, page));
        ASSERT_EQ(w.state.selection().objects().size(), 1u);
        const Score_selection s = w.state.selection().objects().front();
        w.state.entry().setInplaceActive(false);
        platform::CrashLog_test_access::clear();
        EXPECT_EQ(initInplaceEditing(*w.model, w.state, s), c.starts) << c.metadata;
        EXPECT_TRUE(platform::CrashLog::instance().entries().empty()) << c.metadata;
        if (!c.starts)
            continue;
        // A copy from the entry state: applyInplaceText() changes this packet, and nothing here
        // writes it back to the score.
        Core_packet edited = w.state.entry().inplacePacket();
        bool deleteWhenEmpty = true;
        ASSERT_TRUE(applyInplaceText(*w.model, w.layout, s, edited, u"Sonata", deleteWhenEmpty));
        ustring stored;
        edited.getString(PROP_PAGE_TEXT, stored);
        EXPECT_EQ(stored, u"Sonata");
        // Typing marks the text as edited, for the plain page text and for the title alike.
        bool isEdited = false;
        edited.getBool(PROP_IS_TEXT_EDITED, isEdited);
        EXPECT_TRUE(isEdited);
    }
}

// The two layouts' page texts that carry the metadata item, in header order.
std::vector<ustring> titlesOf(const Score_model& model)
{
    // The page texts of all layouts stand in one header list, so the walk needs no layout.
    // getEnumCode() returns 0 on success and is tested first, so the code compared is one that was
    // really read.
    std::vector<ustring> titles;
    const Core_packet_list& header = model.headerPackets();
    for (const Core_packet_node* n = header.firstNode(); n != header.endNode(); n = n->m_next) {
        std::uint16_t metadata = 0;
        if (n->m_packet.type() == PACKET_PAGE_TEXT && n->m_packet.getEnumCode(PROP_METADATA_ID, metadata) == 0 &&
            metadata == ENUM_METADATA_ID_TITLE) {
            ustring t;
            n->m_packet.getString(PROP_PAGE_TEXT, t);
            titles.push_back(t);
        }
    }
    return titles;
}

// A title can stand once in each layout, and setPageTextByMetadata() finds them by metadata kind,
// not by object number, so one call changes them together.
TEST(InplaceText, AMetadataPageTextChangesInEveryLayout)
{
    Window w(oneMeasure());
    Core_packet_list& header = w.model->headerPackets();
    // Each round opens a layout with its control packet and puts a title behind it, with an object
    // number of its own.
    for (int layout = 0; layout < 2; ++layout) {
        header.pushBack(Core_packet(PACKET_LAYOUT_CONTROL));
        Core_packet title(PACKET_PAGE_TEXT);
        title.setString(PROP_PAGE_TEXT, u"Old");
        title.setEnumCode(PROP_METADATA_ID, ENUM_METADATA_ID_TITLE);
        title.setUInt32(PROP_SCORE_OBJNUM, w.model->nextScoreObjnum());
        header.pushBack(title);
    }
    std::vector<ustring> titles = titlesOf(*w.model);
    ASSERT_GE(titles.size(), 2u);
    // Looks at the last two only, since the score may already hold titles of its own; the
    // assertion above makes end() - 2 valid.
    EXPECT_EQ(std::vector<ustring>(titles.end() - 2, titles.end()), (std::vector<ustring>{u"Old", u"Old"}));
    // What the window does with a confirmed metadata text: the two added
    // layouts' titles change together.
    ASSERT_TRUE(setPageTextByMetadata(*w.model, ENUM_METADATA_ID_TITLE, u"New"));
    titles = titlesOf(*w.model);
    EXPECT_EQ(std::vector<ustring>(titles.end() - 2, titles.end()), (std::vector<ustring>{u"New", u"New"}));
}

Core_packet lyricAt(std::uint32_t count, std::uint32_t divis, const char16_t* words, std::uint32_t verse)
{
    Core_packet lyric = placed(PACKET_LYRIC, count, divis);
    lyric.setString(PROP_LYRIC_TEXT, words);
    lyric.setUInt32(PROP_LYRIC_VERSE_NUM, verse);
    return lyric;
}

// What trails the syllable is not kept in the stored text: the hyphen is cut from \"hap-\", and
// the two underscores of \"love _ _\" become a melisma count of 2. Reading the packet puts the
// tail back on, so the shown text equals the typed one.
TEST(InplaceText, LyricsShowTheirTailAndTakeItBack)
{
    Window w({{chord(1, 4, {u"C5"}), lyricAt(0, 1, u"la", 1)}});
    const Score_selection s = objectOf(w.part(), PACKET_LYRIC);
    const struct {
        const char16_t* typed;
        const char16_t* stored;  // "Lyric text", nullptr when removed
        std::int32_t melisma;
    } cases[] = {
        {u"la", u"la", 0},
        {u"hap-", u"hap", 0},
        {u"love _ _", u"love", 2},
        {u"", nullptr, 0},
    };
    for (const auto& c : cases) {
        Core_packet lyric(PACKET_LYRIC);
        bool deleteWhenEmpty = true;
        ASSERT_TRUE(applyInplaceText(*w.model, w.layout, s, lyric, c.typed, deleteWhenEmpty));
        EXPECT_TRUE(deleteWhenEmpty);
        ustring stored;
        EXPECT_EQ(lyric.getString(PROP_LYRIC_TEXT, stored) == kPacketOk, c.stored != nullptr) << toUtf8(c.typed);
        if (c.stored != nullptr) {
            EXPECT_EQ(stored, c.stored);
        }
        // The -1 stays if the property is absent, and counts as 0: a lyric without an extender may
        // store 0 or nothing.
        std::int32_t melisma = -1;
        lyric.getInt(PROP_MELISMA_COUNT, melisma);
        EXPECT_EQ(melisma == -1 ? 0 : melisma, c.melisma) << toUtf8(c.typed);
        ustring shown;
        ASSERT_TRUE(getInplaceText(*w.model, w.layout, s, lyric, shown));
        EXPECT_EQ(shown, c.typed) << "the box shows what was typed";
    }
}

// Starting on a lyric fills in more than the edited packet: the entry state also gets the lyric's
// range and its verse, here 3, taken from the packet.
TEST(InplaceStart, ALyricsEditSetsTheLyricBeingEntered)
{
    Window w({{chord(1, 4, {u"C5"}), lyricAt(0, 1, u"la", 3)}});
    const Score_selection lyric = objectOf(w.part(), PACKET_LYRIC);
    ASSERT_TRUE(initInplaceEditing(*w.model, w.state, lyric));
    EXPECT_EQ(w.state.entry().lyricRange().m_packet_objnum, lyric.m_packet_objnum);
    EXPECT_EQ(w.state.entry().lyricVerseNum(), 3u);
    ASSERT_EQ(w.state.selection().objects().size(), 1u) << "the edited object alone is selected";
    EXPECT_EQ(w.state.selection().objects().front().m_packet_objnum, lyric.m_packet_objnum);
    EXPECT_EQ(w.state.entry().inplacePacket().type(), PACKET_LYRIC);
}

// Four quarter chords; verse 1 on the first two, verse 2 on the third.
std::vector<std::vector<Core_packet>> lyricMeasure()
{
    // Each lyric follows its chord and repeats its position: the quarters lie at 0/1, 1/4, 2/4 and
    // 3/4. The last chord has no lyric.
    return {{chord(1, 4, {u"C5"}), lyricAt(0, 1, u"la", 1), chord(1, 4, {u"D5"}), lyricAt(1, 4, u"li", 1),
             chord(1, 4, {u"E5"}), lyricAt(2, 4, u"lo", 2), chord(1, 4, {u"F5"})}};
}

std::size_t lyricCount(Score_part& part)
{
    std::size_t n = 0;
    for (const Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
         node = node->m_next)
        n += node->m_packet.type() == PACKET_LYRIC ? 1 : 0;
    return n;
}

// From 0/1 the next chord has \"li\" in verse 1, so the entry just moves there. From 1/4 the next
// chord has only verse 2, so an empty lyric of verse 1 is added at 2/4 as one undo step. From 3/4
// no chord follows, and neither the lyrics nor the entry position may change.
TEST(LyricAdvance, TakesTheNextChordsLyricMakesOneOrStopsAtTheEnd)
{
    const struct {
        const char* what;
        Score_pos from;
        bool moves;
        bool created;
        const char16_t* shown;  // the next lyric's text
        Score_pos at;
    } cases[] = {
        {"the next chord has a lyric of the verse", Score_pos(1, 0, 1), true, false, u"li", Score_pos(1, 1, 4)},
        {"only another verse there: one is made", Score_pos(1, 1, 4), true, true, u"", Score_pos(1, 2, 4)},
        {"the last chord", Score_pos(1, 3, 4), false, false, u"", Score_pos()},
    };
    for (const auto& c : cases) {
        Window w(lyricMeasure());
        Score_selection entry;
        entry.m_sel_type = 1;
        entry.m_part_id = 1;
        entry.m_staff_num = 1;
        entry.m_data_staff_num = 1;
        entry.m_from_pos = entry.m_to_pos = c.from;
        w.state.entry().setRange(entry);
        w.state.entry().setLyricVerseNum(1);
        const std::size_t undo = w.model->undoCount();
        const std::size_t lyrics = lyricCount(w.part());
        bool created = false;
        ASSERT_EQ(advanceLyricEntry(*w.model, w.state, created), c.moves) << c.what;
        if (!c.moves) {
            EXPECT_EQ(w.model->undoCount(), undo) << c.what;
            EXPECT_EQ(lyricCount(w.part()), lyrics) << c.what;
            EXPECT_EQ(w.state.entry().range().m_from_pos.m_count, c.from.m_count) << c.what;
            continue;
        }
        EXPECT_EQ(created, c.created) << c.what;
        EXPECT_EQ(w.model->undoCount(), undo + (c.created ? 1 : 0)) << c.what;
        EXPECT_EQ(lyricCount(w.part()), lyrics + (c.created ? 1 : 0)) << c.what;
        const Score_selection next = w.state.entry().lyricRange();
        EXPECT_TRUE(positionsEqual(next.m_from_pos, c.at)) << c.what << ": " << text(next.m_from_pos);
        ASSERT_EQ(w.state.selection().objects().size(), 1u) << c.what;
        Core_packet packet;
        ASSERT_TRUE(locateInplacePacket(*w.model, next, packet)) << c.what;
        ustring shown;
        ASSERT_TRUE(getInplaceText(*w.model, w.layout, next, packet, shown));
        EXPECT_EQ(shown, c.shown) << c.what;
        if (c.created) {
            // Cancelling the edit of the made lyric undoes its step.
            ASSERT_TRUE(initInplaceEditing(*w.model, w.state, next));
            ASSERT_TRUE(w.model->undo()) << c.what;
            EXPECT_EQ(lyricCount(w.part()), lyrics) << "one undo takes the made lyric back";
        }
    }
}

// As pasted lyrics: the next syllable where the extender ends, one
// underscore like none.
TEST(LyricAdvance, GoesOnToWhereTheSyllablesExtenderEnds)
{
    // A melisma of n leads n quarter chords on, but at least one, so 0 and 1 both lead to 1/4, 2
    // to 2/4 and 3 to 3/4.
    const struct {
        std::int32_t melisma;
        Score_pos at;  // the next syllable's note
    } cases[] = {{0, Score_pos(1, 1, 4)}, {1, Score_pos(1, 1, 4)}, {2, Score_pos(1, 2, 4)}, {3, Score_pos(1, 3, 4)}};
    for (const auto& c : cases) {
        Core_packet sung = lyricAt(0, 1, u"oh", 1);
        sung.setUInt16(PROP_MELISMA_COUNT, std::uint16_t(c.melisma));
        Window w({{chord(1, 4, {u"C5"}), sung, chord(1, 4, {u"D5"}), chord(1, 4, {u"E5"}), chord(1, 4, {u"F5"})}});
        w.state.entry().setRange(objectOf(w.part(), PACKET_LYRIC));
        ASSERT_NE(w.state.entry().range().m_packet_objnum, 0u);
        w.state.entry().setLyricVerseNum(1);
        bool created = false;
        ASSERT_TRUE(advanceLyricEntry(*w.model, w.state, created)) << "melisma " << c.melisma;
        // No other chord has a lyric, so wherever the entry stops one has to be made.
        EXPECT_TRUE(created);
        EXPECT_TRUE(positionsEqual(w.state.entry().lyricRange().m_from_pos, c.at))
            << "melisma " << c.melisma << ": " << text(w.state.entry().lyricRange().m_from_pos);
    }
}

// A drag is committed from the packet's index and two packets: one as it was before and one with
// what the drag set. Equal packets are no change and make no undo step; otherwise the properties
// set in the second are written as one step.
TEST(HeaderDrag, WritesWhatTheDragSetAsOneStep)
{
    Window w(oneMeasure());
    Core_packet page(PACKET_PAGE_TEXT);
    page.setString(PROP_PAGE_TEXT, u"Title");
    page.setEnumCode(PROP_VERT_ANCHOR, ENUM_VERT_ANCHOR_TOP);
    page.setFloat(PROP_PADDING_VERTICAL, 18.0f);
    ASSERT_TRUE(addPageText(*w.model, w.layout, &w.state, page));
    Core_packet initial;
    ASSERT_TRUE(locateInplacePacket(*w.model, w.state.selection().objects().front(), initial));
    std::size_t index = 0;
    std::uint32_t objnum = 0;
    // The index is found through the object number, since the selection names the packet by number
    // and commitHeaderDrag() by place.
    initial.getUInt32(PROP_SCORE_OBJNUM, objnum);
    ASSERT_TRUE(findDocumentPacketByObjnum(*w.model, objnum, index));
    const std::size_t undo = w.model->undoCount();
    EXPECT_FALSE(commitHeaderDrag(*w.model, w.state, index, initial, initial)) << "nothing moved, nothing written";
    EXPECT_EQ(w.model->undoCount(), undo);

    // Holds the one property the drag moved, not the whole packet; the title missing here must not
    // be taken as a removal.
    Core_packet edited(PACKET_PAGE_TEXT);
    edited.setFloat(PROP_PADDING_VERTICAL, 40.0f);
    ASSERT_TRUE(commitHeaderDrag(*w.model, w.state, index, initial, edited));
    EXPECT_EQ(w.model->undoCount(), undo + 1);
    Core_packet after;
    ASSERT_TRUE(locateInplacePacket(*w.model, w.state.selection().objects().front(), after));
    float padding = 0.0f;
    after.getFloat(PROP_PADDING_VERTICAL, padding);
    EXPECT_FLOAT_EQ(padding, 40.0f);
    ustring t;
    after.getString(PROP_PAGE_TEXT, t);
    EXPECT_EQ(t, u"Title") << "what the drag left out stays";
    ASSERT_TRUE(w.model->undo());
    ASSERT_TRUE(locateInplacePacket(*w.model, w.state.selection().objects().front(), after));
    EXPECT_TRUE(after == initial);
}

}  // namespace
