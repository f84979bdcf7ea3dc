// The action table over all 1349 numbers: names, handlers, result classes,
// which rows are bound in this build, and the menu commands that send
// actions; unbound and handler-less numbers answer false and change nothing.
#include "ui/actions/ui_action_table.h"
#include "ui/actions/ui_actions.h"

#include "score/model/score_model.h"
#include "text/text_convert.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using H = UI_action_handler;
using R = UI_action_result;

struct Span {
    std::uint32_t first;
    std::uint32_t last;
};

bool inSpans(const std::vector<Span>& spans, std::uint32_t n)
{
    for (const Span& s : spans) {
        if (n >= s.first && n <= s.last)
            return true;
    }
    return false;
}

// The rows bound in this build; each later routine extends the list.
const std::vector<Span> kBoundRows = {
    {3, 6},       {7, 33},      {36, 41},     {42, 46},     {58, 61},     {63, 75},     {77, 82},     {84, 86},
    {91, 91},     {101, 142},   {158, 160},   {164, 166},   {168, 170},   {198, 198},   {211, 220},   {225, 225},
    {236, 249},   {272, 281},   {285, 285},   {287, 287},   {295, 295},   {297, 297},   {301, 301},   {305, 752},
    {757, 772},   {950, 950},   {952, 953},   {965, 974},   {976, 977},   {979, 985},   {987, 988},   {999, 1038},
    {1041, 1041}, {1048, 1056}, {1058, 1065}, {1067, 1079}, {1095, 1102}, {1111, 1137}, {1142, 1296}, {1303, 1304},
    {1319, 1324}, {1330, 1336}, {1138, 1141}, {964, 964},   {1057, 1057}, {83, 83},     {863, 863},   {143, 157},
    {161, 163},   {62, 62},     {87, 90},     {92, 100},    {773, 836},   {841, 843},   {205, 205},   {250, 250},
    {304, 304},   {864, 864},   {878, 879},   {881, 882},   {951, 951},   {167, 167},   {171, 197},   {199, 204},
    {206, 210},   {228, 229},   {234, 235},   {282, 283},   {286, 286},   {296, 296},   {221, 227},
};

// Rows without a handler.
const std::vector<Span> kNoneRows = {
    {1, 2},       {47, 57},     {76, 76},     {284, 284},   {288, 294},   {298, 300},   {753, 756},   {837, 840},
    {844, 845},   {848, 848},   {851, 858},   {860, 861},   {866, 875},   {928, 939},   {946, 949},   {959, 963},
    {975, 975},   {978, 978},   {986, 986},   {989, 998},   {1039, 1040}, {1042, 1047}, {1066, 1066}, {1080, 1094},
    {1103, 1110}, {1297, 1302}, {1305, 1318}, {1325, 1329}, {1337, 1349},
};

std::string nameOf(std::uint32_t n)
{
    return toUtf8(actionRow(n)->m_name);
}

TEST(UiActionTable, EveryNumberHasItsRowInOrder)
{
    EXPECT_EQ(actionRow(0), nullptr);
    EXPECT_EQ(actionRow(1350), nullptr);
    for (std::uint32_t n = 1; n <= kActionCount; ++n) {
        const UI_action_row* row = actionRow(n);
        ASSERT_NE(row, nullptr) << n;
        EXPECT_EQ(row->m_number, n);
        ASSERT_NE(row->m_name, nullptr) << n;
        EXPECT_FALSE(std::u16string_view(row->m_name).empty()) << n;
    }
}

TEST(UiActionTable, RowsCarryTheirNamesHandlersAndResults)
{
    const struct {
        std::uint32_t n;
        const char* name;
        H handler;
        R result;
    } cases[] = {
        {1, "None", H::none, R::dropped},
        {3, "Insert", H::insert, R::routine},
        {9, "Navigate left", H::moveCursor, R::dropped},
        {16, "Select current measure", H::selectCurrentMeasure, R::dropped},
        {34, "Undo", H::window, R::dropped},
        {65, "Cut selection", H::cutSelection, R::conditional},
        {84, "Show voice color", H::displayToggle, R::alwaysTrue},
        {101, "Set next note symbol", H::nextNoteSymbol, R::routine},
        {134, "Set 128th dot dur", H::durationOfSelection, R::routine},
        {137, "Add third", H::addIntervalNote, R::dropped},
        {272, "Toggle notation plus seq mode", H::notationPlusSequence, R::alwaysTrue},
        {350, "Initial timesig 6 4", H::openingTimeSignature, R::dropped},
        {444, "Cursor tuplet 3 2", H::entryTool, R::conditional},
        {725, "Cursor teq short fall", H::entryTool, R::dropped},
        {975, "Pal da capo", H::none, R::dropped},
        {1019, "Pal measure rest", H::measureRestAtOnce, R::conditional},
        {1041, "Pal tuplet 3 2", H::paletteTuplet, R::conditional},
        {1058, "Pal cross staff", H::toggleCrossStaff, R::dropped},
        {1069, "Pal treble clef", H::placeAtOnce, R::routine},
        {1113, "Pal mp", H::placeAtOnce, R::dropped},
        {1126, "Pal staccato", H::paletteArticulation, R::routine},
        {1349, "Amp sim light metal", H::none, R::dropped},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        const UI_action_row* row = actionRow(c.n);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(nameOf(c.n), c.name);
        EXPECT_EQ(row->m_handler, c.handler);
        EXPECT_EQ(row->m_result, c.result);
    }
}

TEST(UiActionTable, RowsWithoutHandlerAreTheListedOnes)
{
    for (std::uint32_t n = 1; n <= kActionCount; ++n)
        EXPECT_EQ(actionRow(n)->m_handler == H::none, inSpans(kNoneRows, n)) << n << " " << nameOf(n);
}

TEST(UiActionTable, OnlyTheListedRowsAreBound)
{
    for (std::uint32_t n = 0; n <= kActionCount + 1; ++n)
        EXPECT_EQ(isActionBound(n), inSpans(kBoundRows, n)) << n;
    // Outside 3..1336 nothing is dispatched, whatever the row says.
    EXPECT_FALSE(isActionBound(1337));
}

TEST(UiActionTable, UnboundAndNoneRowsAnswerFalseAndChangeNothing)
{
    Score_model document;
    UI_state state;
    state.modes().setScoreEmpty(false);
    const std::uint32_t mode = state.modes().mode();
    for (std::uint32_t n = 0; n <= kActionCount + 1; ++n) {
        if (inSpans(kBoundRows, n))
            continue;
        state.clearChange(UI_change::redraw);
        state.clearChange(UI_change::selection);
        state.clearChange(UI_change::cursor);
        const Action_result result = performAction(document, nullptr, state, nullptr, n);
        EXPECT_FALSE(result) << n;
        EXPECT_EQ(state.modes().mode(), mode) << n;
        EXPECT_FALSE(result.redraw() || result.selection() || result.has(UI_change::cursor)) << n;
    }
    EXPECT_EQ(document.undoCount(), 0u);
}

TEST(UiActionTable, MenuCommandsSendTheirActions)
{
    const struct {
        std::uint32_t menu_id;
        bool playing;
        bool step;
        std::uint32_t action;
    } cases[] = {
        {32784, false, false, 65},  {32786, false, false, 66},  {32919, false, false, 61},  {33575, false, false, 70},
        {33581, false, false, 71},  {33642, false, false, 72},  {32997, false, false, 272}, {33220, false, false, 100},
        {32905, false, false, 153}, {32845, false, false, 82},  {32889, false, false, 450}, {33205, false, false, 211},
        {33205, true, false, 201},  {33208, true, true, 204},   {33260, false, false, 25},  {33260, false, true, 245},
        {33261, false, true, 246},  {33619, false, false, 220}, {32992, false, false, 59},  {12345, false, false, 0},
        {32785, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu_id);
        EXPECT_EQ(actionForMenuCommand(c.menu_id, c.playing, c.step), c.action);
    }
    std::size_t count = 0;
    const UI_menu_action* all = menuActions(count);
    ASSERT_GT(count, 1u);
    for (std::size_t i = 1; i < count; ++i)
        EXPECT_LT(all[i - 1].m_menu_id, all[i].m_menu_id);
}

}  // namespace
