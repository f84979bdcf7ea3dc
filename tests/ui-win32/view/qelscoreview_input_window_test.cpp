// The score view's pointer under a private X server, input through the
// test extension: clicks select, a drag moves a note a step, a double click
// edits a text in place, the right button and Ctrl+click open the context
// menu, handwriting strokes start the recognition timer at the release and
// its expiry hands them to the recogniser, drawn panels keep their presses,
// zoom steps stop short of 6 and a horizontal notch scrolls a fifth; page
// texts added through the dialog are typed in place or cancelled, and
// dragged; Space or Tab in a lyric goes on to the next syllable, Enter does
// not; texts are offered to the text-format bar.
#include "ui-guis/handwriting/ui_myscript_recognizer.h"
#include "ui-win32/frame/window_frame.h"
#include "ui-win32/input/window_input.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/view/qelscoreview_edit_box.h"

#include "app/app_startup.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "score/document/score_header.h"
#include "score/layout/score_box.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_object.h"
#include "score/layout/score_page.h"
#include "score/layout/score_system.h"
#include "score/model/score_model.h"
#include "score/queries/score_part_queries.h"
#include "score/records/pitch_list_packets.h"
#include "score/storage/score_storage.h"
#include "tests/support/window/display_settle.h"
#include "tests/ui-win32/dialogs/dialog_test_access.h"
#include "tests/ui-win32/dialogs/dialog_window_fixture.h"
#include "tests/ui-win32/frame/window_frame_test_access.h"
#include "tests/ui-win32/input/window_input_test_access.h"
#include "tests/ui-win32/view/qelscoreview_pointer_test_access.h"
#include "tests/ui-win32/window/qelscorewindow_test_access.h"
#include "tests/ui-win32/window_fakes.h"
#include "tests/ui-win32/window_playback_fakes.h"
#include "text/text_convert.h"
#include "tools/make-demo/demo_packets.h"
#include "tools/make-demo/demo_score.h"
#include "ui-win32/dialogs/command_bar.h"
#include "ui-win32/dialogs/flat_menu.h"
#include "ui-win32/dialogs/qelpgtextdlg.h"
#include "ui-win32/dialogs/qeltextedit.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/panels/qelscorewindow_panel_set.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window/qelscorewindow_interfaces.h"
#include "ui-win32/window/qelscorewindow_message_ids.h"
#include "ui-win32/window_dialogs/window_dialogs.h"
#include "ui/entry/ui_inplace.h"
#include "ui/setup/ui_layout_styles.h"
#include "ui/state/ui_state.h"
#include "ui/state/ui_stroke_list.h"

#include <memory>
#include <optional>
#include <vector>

namespace win = platform::window;

namespace {

// The frame gets this fixed size in openShown, so the client points written as plain numbers in
// the tests, such as 400, 60 or 300, 200, lie inside the score area.
constexpr int kInputFrameWidth = 640;
constexpr int kInputFrameHeight = 480;
// These are X keysyms, the form in which the test input takes keys. Printable characters are
// passed as their own character code, as in tap('f').
constexpr std::uint32_t kInputEscape = 0xff1b;
constexpr std::uint32_t kInputReturn = 0xff0d;
constexpr std::uint32_t kInputBackSpace = 0xff08;
constexpr std::uint32_t kInputControl = 0xffe3;

// The window whose actions a test watches.
class Watched_window final : public QelScoreWindow {
public:
    Action_result performAction(std::int32_t action, bool refresh) override
    {
        // The action is noted before the window carries it out, so it is listed even if the window
        // refuses it, and an action started from within another one follows it in the list.
        actions.push_back(action);
        return QelScoreWindow::performAction(action, refresh);
    }
    std::vector<std::int32_t> actions;
};

// A drawn panel over a client rectangle of the view.
class Fake_panels final : public QelViewPanels {
public:
    explicit Fake_panels(QelScoreView& view) : m_view(view) {}
    // The view asks in score units while area is in client pixels, so the point is converted back
    // first. The right and bottom edges are outside: an area of 0, 0, 120, 120 holds pixel 119 but
    // not 120.
    bool hitTest(float x, float y) override
    {
        const win::Point p = m_view.scoreToClient(x, y);
        return p.x >= area.x && p.x < area.right() && p.y >= area.y && p.y < area.bottom();
    }
    void pointerDown(float, float, std::uint16_t) override { ++downs; }
    void pointerUp(float, float) override { ++ups; }
    void pointerMove(float, float) override {}
    void pointerLeft() override {}
    void popUpPaletteAt(bool show, float, float) override
    {
        // Calls that take the palette down are not counted, so paletteShows tells how often it
        // popped up.
        if (show)
            ++paletteShows;
    }
    void selectionChanged(UI_state&) override {}
    void setModifierKeys(bool, bool, bool) override {}
    bool textFormatBarFollowsSelection() const override { return followsSelection; }
    void showTextFormatBar(const Score_layout&, const Core_packet& packet, UI_state&) override
    {
        // The type alone is kept, which is enough to tell a text from a chord and leaves no
        // reference to the packet behind.
        barPackets.push_back(packet.type());
    }
    void hideTextFormatBar() override { ++barHides; }

    // A default area has no extent, so hitTest turns every point down until a test sets a
    // rectangle.
    win::Rect area;
    int downs = 0, ups = 0, paletteShows = 0;
    bool followsSelection = false;
    // The packet types the text-format bar was shown for.
    std::vector<std::int32_t> barPackets;
    int barHides = 0;

private:
    // The view and the fake point at each other. The fakes are declared after the window and die
    // before it, so a test calls setPanels(nullptr) while both still exist.
    QelScoreView& m_view;
};

class ScoreViewInputTest : public DialogWindowTest {
protected:
    // The base comes first because it provides the display and the input that the hook and the
    // tests use.
    void SetUp() override
    {
        DialogWindowTest::SetUp();
        startApplication(utf8StringToWide(SCRIVO_RESOURCES_FOLDER));
        resetLaunchScreenShown(true);
        // Escape is tapped as soon as a menu is shown, so that it does not stay open and take the
        // input meant for the rest of the test. The count remains as proof that a menu really
        // reached the screen.
        Menu_tracker_test_access::setShownHook([this](Menu_tracker&) {
            ++menusShown;
            input->tap(kInputEscape);
        });
    }
    void TearDown() override
    {
        // The hook is shared by all menu trackers and captures this fixture, so it is taken out
        // before the fixture is torn down.
        Menu_tracker_test_access::setShownHook(nullptr);
        DialogWindowTest::TearDown();
    }

    // Flute and cello, eight measures, with the text "dolce" after the
    // flute's first dynamic and the lyric "la" under its first note.
    ustring writeScore()
    {
        Score_document score;
        buildGeneratedScore(score, 2, 8);
        Score_part& flute = score.partsVector().front();
        Core_packet_list& list = flute.packetList();
        // Inserting before the following node puts the text directly after the dynamic. The break
        // keeps it to one text, and it also ends the walk before the new node would be visited.
        for (Core_packet_node* n = list.firstNode(); n != list.endNode(); n = n->m_next)
            if (n->m_packet.type() == PACKET_DYNAMIC) {
                Core_packet text = demo_build::atCount(PACKET_TEXT, 4);
                text.setString(PROP_SCORE_TEXT, u"dolce");
                list.insertBefore(n->m_next, text);
                break;
            }
        // A second walk from the start, because the first notes may stand before the dynamic where
        // the other walk stopped.
        for (Core_packet_node* n = list.firstNode(); n != list.endNode(); n = n->m_next)
            if (n->m_packet.type() == PACKET_NOTES) {
                // Count 0 of 1 is the start of the measure, where the first note lies, so the
                // lyric belongs to that note in verse 1.
                Core_packet lyric(PACKET_LYRIC);
                lyric.setUInt32(PROP_SPECIFIC_COUNT, 0);
                lyric.setUInt32(PROP_SPECIFIC_DIVIS, 1);
                lyric.setUInt32(PROP_LYRIC_VERSE_NUM, 1);
                lyric.setString(PROP_LYRIC_TEXT, u"la");
                list.insertBefore(n->m_next, lyric);
                break;
            }
        // A failed write is reported but the path is still returned; the open in openShown is then
        // what stops the set-up.
        const ustring path = support.scratch + u"/input.scrivo";
        Core_storage context;
        EXPECT_TRUE(writeScoreFileDirect(context, path, kStorageFormatBinary, score)) << toUtf8(context.errorText());
        return path;
    }

    // Brings the window to a known state: shown, sized, zoomed and scrolled to the first system.
    // The order matters, as the scroll depends on both the zoom and the final client size. An
    // ASSERT that fails in here leaves this helper, not the test that called it.
    void openShown(QelScoreWindow& window)
    {
        ASSERT_TRUE(window.onCreate(*display));
        ASSERT_TRUE(window.openDocument(writeScore(), false, false));
        win::Window& frame = *window.frameWindow();
        ASSERT_TRUE(display->runUntil([&] { return frame.visible() && frame.size().width > 0; }, 5000));
        frame.resize(kInputFrameWidth, kInputFrameHeight);
        // A resize is carried out by the server some time later. Waiting until the score area has
        // the height the frame leaves below its top keeps the scroll and the points found
        // afterwards from using the old size.
        ASSERT_TRUE(display->runUntil(
            [&] {
                return window.scoreClient()->size().height ==
                       kInputFrameHeight - QelWindowFrame_test_access::scoreClientTop(window.frame());
            },
            5000));
        QelScoreView& view = *window.view();
        // At zoom 2 one score unit is two pixels, which the drag tests use to turn pixels into
        // units.
        view.setZoom(2.0f, true);
        const Score_rect_bounds& first = window.currentLayout()->m_systems.front().m_bounds;
        view.scrollPointTo(0.0f, 1.0f, first.left - 40.0f, first.top + 20.0f, false);
        settle();
    }

    void settle() { test_support::settle(*display); }
    // Presses are counted into double clicks by the server's event times,
    // which follow the wall clock: this time passes on purpose.
    void outlastDoubleClick()
    {
        // The condition is false on purpose, so the call runs for its full time while events are
        // still served. The 100 ms on top carry it clear of the double click limit.
        display->runUntil([] { return false; }, win::kDoubleClickMs + 100);
        settle();
    }

    // A client point on the first measure's object of the packet type in
    // the part (first part 0, second 1), found by its drawn pixels; the
    // object's packet in packet.
    std::optional<win::Point> objectPoint(QelScoreWindow& window, std::size_t partIndex, std::int32_t type,
                                          Core_packet* packet = nullptr)
    {
        // Works backwards from the document to the screen: find the measure's box, find an object
        // in it whose packet has the wanted type, then try the pixels of its bounds until the
        // view's own hit test names that object. The point therefore holds for the present zoom
        // and scroll and must be looked up again after either changes.
        Score_model& model = window.document()->model();
        Score_layout& layout = *window.currentLayout();
        QelScoreView& view = *window.view();
        Score_part& part = model.partsVector().at(partIndex);
        const auto partId = static_cast<std::int32_t>(part.partId());
        TBox_locator locator;
        if (!layout.locateMeasure(partId, 1, static_cast<std::int32_t>(model.metapart().firstMarker()), locator))
            return std::nullopt;
        const Score_box* box = layout.boxAtRef(locator);
        for (const auto& object : box->m_objects) {
            // A drawn object with number 0 stands for no packet, and a number not found in this
            // part's list cannot be the one wanted; both are passed over. The index is a position
            // in the packet list, which is linked, so the node is reached by counting forward.
            std::size_t index = 0;
            if (!object || object->m_score_objnum == 0 ||
                !indexOfObjnum(part, static_cast<std::uint32_t>(object->m_score_objnum), index))
                continue;
            const Core_packet_node* n = part.packetList().firstNode();
            for (std::size_t i = 0; i < index; ++i)
                n = n->m_next;
            if (n->m_packet.type() != type)
                continue;
            // A selection is put together by hand, naming the object as a click would, because
            // objectBounds takes one. The drawn number and the packet number are the same here.
            Score_selection s;
            s.m_sel_type = 1;
            s.m_part_id = partId;
            s.m_staff_num = 1;
            s.m_from_pos = Score_pos(model.metapart().firstMarker(), 0, 1, 0);
            s.m_lox = locator;
            s.m_screen_objnum = static_cast<std::uint32_t>(object->m_score_objnum);
            s.m_packet_objnum = s.m_screen_objnum;
            s.m_screen_objsub = 1;
            TBounds bounds;
            view.objectBounds(s, bounds);
            win::Point a = view.scoreToClient(bounds.left, bounds.above);
            win::Point b = view.scoreToClient(bounds.right, bounds.below);
            // The bounds are cut to the client area. An object wholly outside leaves an empty
            // range, so the loops do not run and the search goes on with the next object.
            a = {std::max(a.x, 0), std::max(a.y, 0)};
            b = {std::min(b.x, view.clientWidth() - 1), std::min(b.y, view.clientHeight() - 1)};
            // From the bottom up: a note's head before its stem.
            for (int y = b.y; y >= a.y; --y)
                for (int x = a.x; x <= b.x; ++x) {
                    const QelScorePoint at = view.clientToScore(float(x), float(y));
                    std::vector<Score_selection> hits;
                    view.objectsAt(at.x, at.y, hits);
                    // The object must be the first hit, since another one lying in front would
                    // take the click. For notes a hit whose sub-object is 1 is turned down too,
                    // and the scan goes on to another pixel.
                    if (!hits.empty() && hits.front().m_packet_objnum == s.m_packet_objnum &&
                        (type != PACKET_NOTES || hits.front().m_packet_objsub != 1)) {
                        // The caller gets a copy, which keeps the state from before an edit for
                        // comparing later.
                        if (packet != nullptr)
                            *packet = n->m_packet;
                        return win::Point{x, y};
                    }
                }
        }
        return std::nullopt;
    }

    // Looks the packet up by its object number each time, because an edit or an undo may move it
    // to another place in the list or replace its node. The result is a copy of the present state
    // and does not follow later changes.
    Core_packet packetByObjnum(QelScoreWindow& window, std::size_t partIndex, std::uint32_t objnum)
    {
        Score_part& part = window.document()->model().partsVector().at(partIndex);
        std::size_t index = 0;
        EXPECT_TRUE(indexOfObjnum(part, objnum, index));
        const Core_packet_node* n = part.packetList().firstNode();
        for (std::size_t i = 0; i < index; ++i)
            n = n->m_next;
        return n->m_packet;
    }

    void clickAtClient(QelScoreWindow& window, win::Point p, win::Button button = win::Button::left)
    {
        // The pointer is moved first because a click happens where the pointer is. Settling
        // afterwards lets the window handle the events before the test looks at their effect.
        input->moveToWindow(*window.scoreClient(), p.x, p.y);
        input->click(button);
        settle();
    }

    // The document closes without saving what the test changed.
    void closeDiscarding(QelScoreWindow& window)
    {
        // The answer must be queued before the close, which asks about unsaved changes while it
        // runs. Each test ends this way, after taking its fake panels off the view.
        prompts.answers.push_back(QelAnswer::No);
        window.closeDocument(kCloseKeepWindow);
        EXPECT_FALSE(window.hasDocument());
    }

    Support_folder support;
    Fake_app app;
    Scripted_prompts prompts;
    // Counts menus that were shown, whereas the callback set with setOnContextMenu counts those
    // the view made.
    int menusShown = 0;
};

std::string pitchesOf(const Core_packet& packet)
{
    std::vector<Score_pitch> pitches;
    // The pitches are read out of the packet's list and written one after another with a space.
    // Comparing the texts compares the whole chord, and a failure prints readable pitches.
    readPitchList(pitches, packet, PROP_PITCHES);
    std::string text;
    for (const Score_pitch& p : pitches)
        text += toUtf8(p.toString()) + " ";
    return text;
}

}  // namespace

TEST_F(ScoreViewInputTest, ClickSelectsAndADragMovesANoteAStepUpAsOneUndoStep)
{
    QelScoreWindow window;
    openShown(window);
    UI_state& state = window.uiState();
    Core_packet before;
    const std::optional<win::Point> note = objectPoint(window, 0, PACKET_NOTES, &before);
    ASSERT_TRUE(note.has_value());
    clickAtClient(window, *note);
    ASSERT_EQ(state.selection().objects().size(), 1u);
    // The number is kept because it still names the note after the drag and the undo.
    const std::uint32_t objnum = state.selection().objects().front().m_packet_objnum;
    EXPECT_TRUE(state.selection().isObjectNumberSelected(objnum)) << "drawn selected through the caches";

    // Taken after the click, so that the count below covers the drag alone.
    const std::size_t undoBefore = window.document()->model().undoCount();
    outlastDoubleClick();  // the press is no double click
    // One step is half a line spacing: 2.5 units, 5 pixels at zoom 2.
    input->moveToWindow(*window.scoreClient(), note->x, note->y);
    input->button(win::Button::left, true);
    settle();
    // The pointer goes up in moves of 2, 4 and 6 pixels, as a hand would. The last one is past the
    // 5 pixels of one step and well short of the 10 of a second.
    for (int dy = 2; dy <= 6; dy += 2)
        input->moveToWindow(*window.scoreClient(), note->x, note->y - dy);
    settle();
    EXPECT_EQ(window.view()->pointer().pointerMode(), kPointerModeObjectDrag) << "the drag began";
    input->button(win::Button::left, false);
    settle();
    EXPECT_EQ(window.view()->pointer().pointerMode(), kPointerModeIdle);
    const Core_packet after = packetByObjnum(window, 0, objnum);
    EXPECT_NE(pitchesOf(after), pitchesOf(before));
    EXPECT_EQ(window.document()->model().undoCount(), undoBefore + 1) << "one undo step";
    // Undoing on the model must bring the old pitches back in one go; if the moves had each been
    // recorded, a single undo would leave the note part of the way.
    ASSERT_TRUE(window.document()->model().undo());
    EXPECT_EQ(pitchesOf(packetByObjnum(window, 0, objnum)), pitchesOf(before));
    closeDiscarding(window);
}

// A click's selection is served by the window as an action's is: the panels
// hear of it once through the window, and nothing stays recorded.
TEST_F(ScoreViewInputTest, AClickedSelectionReachesThePanelsThroughTheWindowOnce)
{
    QelScoreWindow window;
    openShown(window);
    QelScoreView& view = *window.view();
    Fake_panels drawn(view);  // lies nowhere: every press is the score's
    view.setPanels(&drawn);
    auto interfaces = std::make_unique<Fake_interfaces>();
    // The reference is taken before the ownership goes to the window. It stays good because moving
    // the pointer does not move the object.
    Fake_interfaces& panels = *interfaces;
    QelScoreWindow_test_access::setInterfaces(window, std::move(interfaces));
    UI_state& state = window.uiState();
    const std::optional<win::Point> note = objectPoint(window, 0, PACKET_NOTES);
    ASSERT_TRUE(note.has_value());
    clickAtClient(window, *note);
    ASSERT_EQ(state.selection().objects().size(), 1u);
    // Exactly one: a second notice would mean that the view told the panels as well as the window.
    EXPECT_EQ(panels.selectionChanges, 1);
    // Both flags must be clear after the click, otherwise the next action would serve the same
    // change again.
    EXPECT_FALSE(state.pendingChanges().has(UI_change::selection));
    EXPECT_FALSE(state.pendingChanges().has(UI_change::redraw));
    view.setPanels(nullptr);
    closeDiscarding(window);
}

TEST_F(ScoreViewInputTest, DoubleClickEditsATextAndAnEmptyTextAsksForTheDelete)
{
    Watched_window window;
    openShown(window);
    UI_state& state = window.uiState();
    QelScoreView& view = *window.view();
    Core_packet text;
    const std::optional<win::Point> at = objectPoint(window, 0, PACKET_TEXT, &text);
    ASSERT_TRUE(at.has_value());
    std::uint32_t objnum = 0;
    // The object number is what finds this text again once its wording has changed.
    text.getUInt32(PROP_SCORE_OBJNUM, objnum);

    input->moveToWindow(*window.scoreClient(), at->x, at->y);
    // The two clicks follow without settling in between, so that they fall within the double click
    // time.
    input->click(win::Button::left);
    input->click(win::Button::left);
    ASSERT_TRUE(display->runUntil([&] { return state.entry().inplaceActive(); }, 5000)) << "a double click edits";
    ASSERT_NE(view.editBox().editControl(), nullptr);
    ustring shown;
    view.editBox().editControl()->getText(shown);
    EXPECT_EQ(shown, u"dolce");
    EXPECT_GE(view.editBox().editWidth(), 13.0f);
    // The whole text is selected: typing replaces it; Space is typed in a
    // text that is no lyric.
    input->tap('f');
    input->tap(' ');
    input->tap('p');
    input->tap(kInputReturn);
    ASSERT_TRUE(display->runUntil([&] { return !state.entry().inplaceActive(); }, 5000));
    ustring typed;
    packetByObjnum(window, 0, objnum).getString(PROP_SCORE_TEXT, typed);
    EXPECT_EQ(typed, u"f p");

    // All of it deleted and Enter: the delete action, not an empty text.
    input->moveToWindow(*window.scoreClient(), at->x, at->y);
    input->click(win::Button::left);
    input->click(win::Button::left);
    ASSERT_TRUE(display->runUntil([&] { return state.entry().inplaceActive(); }, 5000));
    // Forgets the actions so far, so that the list checked below holds what leaving the empty box
    // causes and nothing else.
    window.actions.clear();
    // One BackSpace is enough, as the box opens with its whole text selected.
    input->tap(kInputBackSpace);
    input->tap(kInputReturn);
    ASSERT_TRUE(display->runUntil([&] { return !state.entry().inplaceActive(); }, 5000));
    // The whole list is compared: action 64 must come, once, and with no other action beside it.
    EXPECT_EQ(window.actions, std::vector<std::int32_t>{64});
    closeDiscarding(window);
}

TEST_F(ScoreViewInputTest, RightButtonOpensTheMenuByTheRulesAndCtrlClickSelects)
{
    QelScoreWindow window;
    openShown(window);
    UI_state& state = window.uiState();
    QelScoreView& view = *window.view();
    Fake_panels panels(view);
    view.setPanels(&panels);
    // Counts the menus the view hands out, while menusShown counts those that appear; the test
    // waits for both, as the second follows later.
    int menus = 0;
    view.setOnContextMenu([&](const Flat_menu&) { ++menus; });
    // With the docked palette off, the palette is floating, which is the state in which a right
    // click on empty space pops it up.
    state.modes().setShowDockedPalette(false);

    // Nothing selected, the palette floating, empty space: no menu; the
    // palette pops up at the release.
    clickAtClient(window, win::Point{400, 60}, win::Button::right);
    EXPECT_EQ(menus, 0);
    EXPECT_EQ(panels.paletteShows, 1);
    EXPECT_TRUE(state.selection().objects().empty());

    // On an object: selected and the menu at the click.
    const std::optional<win::Point> note = objectPoint(window, 0, PACKET_NOTES);
    ASSERT_TRUE(note.has_value());
    // Starts from an empty selection, so that the one object found afterwards was selected by the
    // right click itself.
    state.clearSelection();
    clickAtClient(window, *note, win::Button::right);
    ASSERT_TRUE(display->runUntil([&] { return menus == 1 && menusShown == 1; }, 5000));
    EXPECT_EQ(state.selection().objects().size(), 1u);
    EXPECT_EQ(panels.paletteShows, 1) << "no palette after the menu";

    // Ctrl+click adds the other part's note to the selection and opens no menu.
    const std::optional<win::Point> other = objectPoint(window, 1, PACKET_NOTES);
    ASSERT_TRUE(other.has_value());
    // The key is held around the whole click and let go at once afterwards, so that later input is
    // not taken as Ctrl input.
    input->key(kInputControl, true);
    clickAtClient(window, *other);
    input->key(kInputControl, false);
    ASSERT_TRUE(display->runUntil([&] { return state.selection().objects().size() == 2; }, 5000));
    // The selection is already right at this point. Settling once more gives a menu opened by
    // mistake time to show before the count is checked.
    settle();
    EXPECT_EQ(menus, 1);
    view.setPanels(nullptr);
    closeDiscarding(window);
}

TEST_F(ScoreViewInputTest, DrawnPanelsKeepTheirPressesAndStrokesTimeAtTheRelease)
{
    QelScoreWindow window;
    openShown(window);
    UI_state& state = window.uiState();
    QelScoreView& view = *window.view();
    Fake_panels panels(view);
    // The panel covers the top left corner of the client area: the click at 60, 60 falls on it,
    // and the strokes from 300, 200 onwards lie well outside.
    panels.area = win::Rect{0, 0, 120, 120};
    view.setPanels(&panels);

    state.setUIMode(kModeHandwriting);
    clickAtClient(window, win::Point{60, 60});
    // One press and one release went to the panel. The release has to go there as well, or the
    // panel would be left with a press that does not end.
    EXPECT_EQ(panels.downs, 1);
    EXPECT_EQ(panels.ups, 1);
    EXPECT_FALSE(view.pointer().strokeTimerRunning()) << "the press never reached the mode";
    EXPECT_FALSE(state.pointer().hasInkStrokes());

    input->moveToWindow(*window.scoreClient(), 300, 200);
    input->button(win::Button::left, true);
    settle();
    EXPECT_EQ(view.pointer().pointerMode(), kPointerModeInkStroke);
    EXPECT_FALSE(view.pointer().strokeTimerRunning()) << "not while the stroke is drawn";
    input->moveToWindow(*window.scoreClient(), 320, 210);
    input->button(win::Button::left, false);
    settle();
    EXPECT_TRUE(view.pointer().strokeTimerRunning()) << "from the release";
    // A second press at the same place begins the next stroke. The timer has to stop for it, or
    // the strokes would be handed over while one is still being drawn; the release then starts it
    // anew.
    input->button(win::Button::left, true);
    settle();
    EXPECT_FALSE(view.pointer().strokeTimerRunning()) << "the next press kills it";
    input->button(win::Button::left, false);
    settle();
    // The mode goes back to selecting before the document closes, so that no handwriting state is
    // left over for the close.
    state.setUIMode(kModeSelect);
    view.setPanels(nullptr);
    closeDiscarding(window);
}

namespace {

// The window's recogniser: the strokes it was handed, each time.
class Recording_recognizer final : public UI_myscript_recognizer_protocol {
public:
    bool startEngine() override { return true; }
    void stopEngine() override {}
    bool recognize(Score_model&, Score_layout&, Canvas_output*, const UI_stroke_list& strokes, std::uint8_t) override
    {
        // The strokes are copied, since the view drops its own once they are handed over and the
        // test reads them after that.
        handed.push_back(strokes.strokes());
        // False tells the caller that nothing was recognised, so no notes are put into the score
        // by this fake.
        return false;
    }
    bool pasteRecognized(Score_model&, std::uint8_t) override { return true; }
    std::vector<std::vector<UI_stroke>> handed;
};

}  // namespace

TEST_F(ScoreViewInputTest, StrokeTimerHandsTheStrokesOnAndOtherTimersAreSwallowed)
{
    QelScoreWindow window;
    openShown(window);
    UI_state& state = window.uiState();
    QelScoreView& view = *window.view();
    win::Window& host = *view.hostWindow();
    auto owned = std::make_unique<Recording_recognizer>();
    // A reference is kept for the checks, because the window's input owns the recogniser from the
    // next line on.
    Recording_recognizer& recognizer = *owned;
    QelWindowInput_test_access::setRecognizer(window.input(), std::move(owned));

    state.setUIMode(kModeHandwriting);
    // Two separate strokes, 40 pixels apart. The press of the second stops the timer that the
    // release of the first started, so both are still waiting together when it runs out.
    for (const win::Point& from : {win::Point{300, 200}, win::Point{340, 200}}) {
        input->moveToWindow(host, from.x, from.y);
        input->button(win::Button::left, true);
        settle();
        input->moveToWindow(host, from.x + 15, from.y + 20);
        input->button(win::Button::left, false);
        settle();
    }
    ASSERT_TRUE(view.pointer().strokeTimerRunning());
    ASSERT_EQ(state.pointer().ink().strokes().size(), 2u);
    // Only the calls below expire the timer.
    host.killTimer(kStrokeTimerId);

    // Timer ids other than the stroke timer's must change nothing: the timer still counts as
    // running, the strokes stay, the recogniser is not called and no repaint is asked for.
    for (const std::uint32_t other : {0u, 299u, 301u}) {
        SCOPED_TRACE(other);
        const std::uint32_t repaints = view.invalidationCount();
        view.onTimer(host, other);
        EXPECT_TRUE(view.pointer().strokeTimerRunning());
        EXPECT_EQ(state.pointer().ink().strokes().size(), 2u);
        EXPECT_TRUE(recognizer.handed.empty());
        EXPECT_EQ(view.invalidationCount(), repaints);
    }

    const std::uint32_t repaints = view.invalidationCount();
    // The expiry is called directly, so the test does not wait for real time. strokeTimerRunning
    // is still true before it, because stopping the host's timer above did not touch the pointer's
    // own record.
    view.onTimer(host, kStrokeTimerId);
    EXPECT_FALSE(view.pointer().strokeTimerRunning());
    ASSERT_EQ(recognizer.handed.size(), 1u) << "both strokes at once";
    ASSERT_EQ(recognizer.handed.front().size(), 2u);
    // Strokes are kept in score units, so the client pixel where the first press was made is
    // converted before it is compared. The view has not been scrolled or zoomed since.
    const QelScorePoint first = view.clientToScore(300.0f, 200.0f);
    ASSERT_FALSE(recognizer.handed.front().front().empty());
    EXPECT_FLOAT_EQ(recognizer.handed.front().front().front().x, first.x);
    EXPECT_FLOAT_EQ(recognizer.handed.front().front().front().y, first.y);
    EXPECT_FALSE(state.pointer().hasInkStrokes()) << "the strokes leave the screen";
    EXPECT_FALSE(state.pointer().hasInkStroke());
    // The strokes were drawn on the view, so it has to be repainted once they are gone.
    EXPECT_GT(view.invalidationCount(), repaints);
    EXPECT_EQ(view.lastInvalidated().width, view.scroll().clientWidth()) << "the whole view";
    EXPECT_EQ(view.lastInvalidated().height, view.scroll().clientHeight());
    state.setUIMode(kModeSelect);
    closeDiscarding(window);
}

TEST_F(ScoreViewInputTest, ZoomStopsShortOfSixAndANotchScrollsAFifthAcross)
{
    QelScoreWindow window;
    openShown(window);
    QelScoreView& view = *window.view();
    // The position of the client area on the root window, because zoomAtPoint takes its point in
    // root coordinates; adding 100 both ways gives a point well inside the view.
    const win::Point centre = window.scoreClient()->positionOnRoot();
    view.setZoom(5.8f, true);
    view.zoomAtPoint(1, win::Point{centre.x + 100, centre.y + 100});
    EXPECT_FLOAT_EQ(view.zoom(), 5.8f) << "a step past 6 is refused";
    // The step down from the same zoom must still work, which shows that the refusal above
    // concerned the limit and not the point.
    view.zoomAtPoint(-1, win::Point{centre.x + 100, centre.y + 100});
    EXPECT_LT(view.zoom(), 5.8f);

    view.setZoom(2.0f, true);
    // Scrolled to the start first, so that there is room for the whole notch to the right.
    view.setScrollOffset(0, 0, true);
    const int before = view.scroll().offsetX();
    view.input().scrollHorizontallyByWheel(-120);
    // A notch is 120, and -120 scrolls right by 0.2 of the client width: a view 600 pixels wide
    // would move by 120. The tolerance leaves room for rounding to whole pixels.
    EXPECT_NEAR(view.scroll().offsetX() - before, 0.2 * view.clientWidth(), 1.5);
    closeDiscarding(window);
}

TEST_F(ScoreViewInputTest, TitleAddedThroughTheDialogIsTypedOrCancelled)
{
    QelScoreWindow window;
    openShown(window);
    UI_state& state = window.uiState();
    Score_model& model = window.document()->model();
    // Reads the texts from the header packets afresh at each call, so every check sees the
    // document as it is then and not an earlier copy.
    const auto pageTexts = [&] {
        std::vector<ustring> texts;
        for (const Core_packet_node* n = model.headerPackets().firstNode(); n != model.headerPackets().endNode();
             n = n->m_next)
            if (n->m_packet.type() == PACKET_PAGE_TEXT) {
                ustring t;
                n->m_packet.getString(PROP_PAGE_TEXT, t);
                texts.push_back(t);
            }
        return texts;
    };
    const std::size_t count = pageTexts().size();
    // Takes the place of the dialog: returning true is its OK. The link is switched off so that
    // the title is text of its own, to be typed in the box, and not taken from the score's
    // metadata.
    window.dialogs().setPageTextDialogRunner([](Pgtext_choice& choice) {
        choice.link_to_metadata = false;
        return true;
    });
    window.onCommand(32911);
    ASSERT_TRUE(state.entry().inplaceActive()) << "editing starts on the new title";
    ASSERT_EQ(pageTexts().size(), count + 1);
    QelScoreView& view = *window.view();
    // Noted before typing, as the growth of the box is measured against these two values.
    const float left = view.editBox().editX(), width = view.editBox().editWidth();
    input->key(0xffe1, true);  // Shift_L
    input->tap('s');
    input->key(0xffe1, false);
    for (const char c : std::string("onatina is a longer title"))
        input->tap(static_cast<std::uint32_t>(c));
    // Keys arrive one by one through the server, so the box is read until the last letter is in
    // it; only then is its width final.
    ASSERT_TRUE(display->runUntil(
        [&] {
            ustring shown;
            view.editBox().editControl()->getText(shown);
            return shown == u"Sonatina is a longer title";
        },
        5000));
    // A centred title's box grows to both sides alike.
    EXPECT_GT(view.editBox().editWidth(), width);
    // The left edge must move by half of the growth: a box that gets 40 wider starts 20 further
    // left, which keeps its middle in place.
    EXPECT_NEAR(left - view.editBox().editX(), (view.editBox().editWidth() - width) / 2, 0.01f);
    // The title typed has 26 characters, and taking 18 off its end leaves "Sonatina".
    for (int i = 0; i < 18; ++i)
        input->tap(kInputBackSpace);
    input->tap(kInputReturn);
    ASSERT_TRUE(display->runUntil([&] { return !state.entry().inplaceActive(); }, 5000));
    std::vector<ustring> texts = pageTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), u"Sonatina"), texts.end());

    // Both counts are taken just before the second title, so that cancelling it can be compared
    // with the state in which it had not been added.
    const std::size_t undo = model.undoCount();
    const std::int32_t changes = window.document()->changeCount();
    window.onCommand(32911);
    ASSERT_TRUE(state.entry().inplaceActive());
    EXPECT_EQ(pageTexts().size(), count + 2);
    input->tap(kInputEscape);
    ASSERT_TRUE(display->runUntil([&] { return !state.entry().inplaceActive(); }, 5000));
    EXPECT_EQ(pageTexts().size(), count + 1) << "Escape on a fresh text removes it";
    EXPECT_EQ(model.undoCount(), undo);
    // An ordinary undo would leave a step to redo, and with it the way back to a title the user
    // gave up.
    EXPECT_EQ(model.redoCount(), 0u) << "and forgets the step";
    EXPECT_TRUE(state.selection().objects().empty()) << "the removed text is selected no more";
    EXPECT_EQ(window.document()->changeCount(), changes) << "nor counted as a change";
    closeDiscarding(window);
}

namespace {

// The flute's lyrics, in list order.
std::vector<ustring> fluteLyrics(QelScoreWindow& window)
{
    // Reads the document and not the drawn layout, so an empty lyric counts as well. That lets the
    // tests see the lyric made for the next note before anything is typed.
    std::vector<ustring> texts;
    const Core_packet_list& list = window.document()->model().partsVector().front().packetList();
    for (const Core_packet_node* n = list.firstNode(); n != list.endNode(); n = n->m_next)
        if (n->m_packet.type() == PACKET_LYRIC) {
            ustring t;
            n->m_packet.getString(PROP_LYRIC_TEXT, t);
            texts.push_back(t);
        }
    return texts;
}

// The flute's packets that carry an articulation.
std::size_t fluteArticulations(QelScoreWindow& window)
{
    // Counts packets and not marks: a second articulation on the same note would not raise the
    // result.
    std::size_t count = 0;
    const Core_packet_list& list = window.document()->model().partsVector().front().packetList();
    for (const Core_packet_node* n = list.firstNode(); n != list.endNode(); n = n->m_next)
        count += n->m_packet.hasProperty(PROP_ARTICULATION) ? 1 : 0;
    return count;
}

}  // namespace

TEST_F(ScoreViewInputTest, CancelAfterAMarkPlacedWhileTypingLeavesTheMarkAndTheLyricBefore)
{
    QelScoreWindow window;
    openShown(window);
    UI_state& state = window.uiState();
    QelScoreView& view = *window.view();
    const win::WindowId host = view.hostWindow()->id();
    Core_packet note;
    // Both objects are looked up before the box opens, while the layout is still the one the score
    // was shown with.
    const std::optional<win::Point> noteAt = objectPoint(window, 0, PACKET_NOTES, &note);
    const std::optional<win::Point> at = objectPoint(window, 0, PACKET_LYRIC);
    ASSERT_TRUE(noteAt.has_value() && at.has_value());
    input->moveToWindow(*window.scoreClient(), at->x, at->y);
    input->click(win::Button::left);
    input->click(win::Button::left);
    ASSERT_TRUE(display->runUntil([&] { return state.entry().inplaceActive(); }, 5000));
    // Tab commits "la" and opens the box over a lyric made on the next note.
    ASSERT_TRUE(display->messagePort()->post(host, win::Message{kMsgCommitEdit, 9, 0}));
    // Two lyrics mean that the commit went through and the next syllable's lyric was made; the box
    // is then open on that second one.
    ASSERT_TRUE(display->runUntil([&] { return fluteLyrics(window).size() == 2; }, 5000));
    ASSERT_TRUE(state.entry().inplaceActive());
    // A palette's staccato on the first note while the box is open: the box
    // closes first, taking the empty lyric made for it back.
    Score_selection first;
    // The first note is selected by hand instead of by a click, since a click would itself affect
    // the open box before the action runs.
    first.m_sel_type = 1;
    first.m_part_id = static_cast<std::int32_t>(window.document()->model().partsVector().front().partId());
    first.m_staff_num = 1;
    first.m_from_pos = Score_pos(window.document()->model().metapart().firstMarker(), 0, 1, 0);
    note.getUInt32(PROP_SCORE_OBJNUM, first.m_packet_objnum);
    first.m_screen_objnum = first.m_packet_objnum;
    first.m_packet_objsub = 1;
    first.m_screen_objsub = 1;
    const std::size_t marks = fluteArticulations(window);
    state.clearSelection();
    state.addSelectedObject(first);
    // The action has to close the box before it places the mark. Otherwise a later cancel, which
    // takes back the step that made the lyric, could meet the staccato's step instead.
    window.performAction(ENUM_UI_COMMAND_PSTC, true);
    ASSERT_EQ(fluteArticulations(window), marks + 1) << "the staccato placed";
    EXPECT_FALSE(state.entry().inplaceActive());
    // The list is compared as a whole: the committed "la" stays and the empty lyric on the second
    // note is gone.
    EXPECT_EQ(fluteLyrics(window), std::vector<ustring>{u"la"});
    // Escape: the staccato and "la" stay.
    ASSERT_TRUE(display->messagePort()->post(host, win::Message{kMsgCancelEdit, 27, 0}));
    ASSERT_TRUE(display->runUntil([&] { return !state.entry().inplaceActive(); }, 5000));
    EXPECT_EQ(fluteLyrics(window), std::vector<ustring>{u"la"});
    EXPECT_EQ(fluteArticulations(window), marks + 1);
    // Undo takes the staccato away and leaves "la".
    window.undoCommand();
    // One undo reaches the staccato because the made lyric took its own step away with it, leaving
    // the staccato as the latest one.
    EXPECT_EQ(fluteArticulations(window), marks);
    EXPECT_EQ(fluteLyrics(window), std::vector<ustring>{u"la"});
    closeDiscarding(window);
}

TEST_F(ScoreViewInputTest, SpaceInALyricCommitsAndGoesOnToTheNextSyllable)
{
    QelScoreWindow window;
    openShown(window);
    UI_state& state = window.uiState();
    QelScoreView& view = *window.view();
    Score_model& model = window.document()->model();
    const std::optional<win::Point> at = objectPoint(window, 0, PACKET_LYRIC);
    ASSERT_TRUE(at.has_value());
    input->moveToWindow(*window.scoreClient(), at->x, at->y);
    input->click(win::Button::left);
    input->click(win::Button::left);
    ASSERT_TRUE(display->runUntil([&] { return state.entry().inplaceActive(); }, 5000)) << "a double click edits";
    ustring shown;
    view.editBox().editControl()->getText(shown);
    EXPECT_EQ(shown, u"la");

    // The count before typing; the commit and the new lyric each add one step to it.
    const std::size_t undo = model.undoCount();
    input->tap('l');
    input->tap('u');
    input->tap(' ');
    // The syllable is written and the box opens again on the second note,
    // over a lyric made for it.
    ASSERT_TRUE(display->runUntil([&] { return fluteLyrics(window).size() == 2; }, 5000));
    EXPECT_EQ(fluteLyrics(window).front(), u"lu");
    EXPECT_TRUE(state.entry().inplaceActive());
    EXPECT_TRUE(state.entry().inplaceInitial()) << "cancelling takes the made lyric back";
    view.editBox().editControl()->getText(shown);
    EXPECT_EQ(shown, u"");
    // The syllable and the lyric made for the next note are separate steps, so that cancelling the
    // second can leave the first alone.
    EXPECT_EQ(model.undoCount(), undo + 2);
    // Multiplying compares the fractions without dividing: 1 of 4 gives 1 * 4 = 4, and 2 of 8, the
    // same place, gives 2 * 4 = 8.
    EXPECT_EQ(state.entry().lyricRange().m_from_pos.m_count * 4, state.entry().lyricRange().m_from_pos.m_divis)
        << "the second quarter";

    input->tap(kInputEscape);
    ASSERT_TRUE(display->runUntil([&] { return !state.entry().inplaceActive(); }, 5000));
    EXPECT_EQ(fluteLyrics(window), std::vector<ustring>{u"lu"});
    // Escape took back the step of the made lyric and kept the one for "lu".
    EXPECT_EQ(model.undoCount(), undo + 1);
    closeDiscarding(window);
}

TEST_F(ScoreViewInputTest, CommitMessageGoesOnAfterTabNotEnterAndCancelTakesTheMadeLyricBack)
{
    QelScoreWindow window;
    openShown(window);
    UI_state& state = window.uiState();
    QelScoreView& view = *window.view();
    const win::WindowId host = view.hostWindow()->id();
    const std::optional<win::Point> at = objectPoint(window, 0, PACKET_LYRIC);
    ASSERT_TRUE(at.has_value());
    // The message carries the character that ended the edit, and that alone decides whether the
    // box goes on. Both rows begin with the single lyric "la": Enter leaves it as it is, and the
    // Tab row cancels what it made.
    const struct {
        const char* what;
        std::intptr_t character;
        bool goesOn;
    } cases[] = {
        {"Enter", 13, false},
        {"Tab", 9, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        outlastDoubleClick();  // no triple click
        input->moveToWindow(*window.scoreClient(), at->x, at->y);
        input->click(win::Button::left);
        input->click(win::Button::left);
        ASSERT_TRUE(display->runUntil([&] { return state.entry().inplaceActive(); }, 5000));
        // The message goes to the view's host window directly, so the handling of the commit is
        // tested without the key handling of the edit control.
        ASSERT_TRUE(display->messagePort()->post(host, win::Message{kMsgCommitEdit, c.character, 0}));
        if (!c.goesOn) {
            ASSERT_TRUE(display->runUntil([&] { return !state.entry().inplaceActive(); }, 5000));
            EXPECT_EQ(fluteLyrics(window), std::vector<ustring>{u"la"});
            continue;
        }
        // The box opens again over a lyric made on the next note.
        ASSERT_TRUE(display->runUntil([&] { return fluteLyrics(window).size() == 2; }, 5000));
        EXPECT_TRUE(state.entry().inplaceActive());
        ASSERT_TRUE(display->messagePort()->post(host, win::Message{kMsgCancelEdit, 27, 0}));
        ASSERT_TRUE(display->runUntil([&] { return !state.entry().inplaceActive(); }, 5000));
        EXPECT_EQ(fluteLyrics(window), std::vector<ustring>{u"la"});
        // The control is kept and hidden when editing ends, so it can still be asked here.
        EXPECT_FALSE(view.editBox().editControl()->window()->visible());
    }
    closeDiscarding(window);
}

TEST_F(ScoreViewInputTest, APageTextDragsDownAsOneUndoStep)
{
    QelScoreWindow window;
    openShown(window);
    UI_state& state = window.uiState();
    QelScoreView& view = *window.view();
    Score_model& model = window.document()->model();
    window.dialogs().setPageTextDialogRunner([](Pgtext_choice& choice) {
        choice.link_to_metadata = false;
        return true;
    });
    window.onCommand(32911);
    ASSERT_TRUE(state.entry().inplaceActive());
    // Enter at once keeps the wording the title was made with; the drag needs a title, not a
    // certain text.
    input->tap(kInputReturn);
    ASSERT_TRUE(display->runUntil([&] { return !state.entry().inplaceActive(); }, 5000));
    settle();
    ASSERT_EQ(state.selection().objects().size(), 1u);
    // A copy, because the selection may change later while the title must still be found by its
    // number.
    const Score_selection title = state.selection().objects().front();
    // The text-format bar the edit brought up may lie over the title: the
    // press is to reach the title itself.
    if (auto* panels = dynamic_cast<QelPanelSet*>(window.interfaces())) {
        panels->hideTextFormatBar();
        settle();
    }
    // Finds the title again by its object number at each call, as the drag and the undo change the
    // packet. The value stays -1 if the number is no longer in the header packets.
    const auto padding = [&] {
        Core_packet packet;
        float value = -1.0f;
        std::size_t index = 0;
        if (findDocumentPacketByObjnum(model, title.m_packet_objnum, index)) {
            const Core_packet_node* n = model.headerPackets().firstNode();
            for (std::size_t i = 0; i < index; ++i)
                n = n->m_next;
            n->m_packet.getFloat(PROP_PADDING_VERTICAL, value);
        }
        return value;
    };
    const float before = padding();
    // The pointer belongs to the present layout and is used only up to the press, since the drag
    // may lay the score out again.
    const Score_page_text* text = window.currentLayout()->pageTextAt(title);
    ASSERT_NE(text, nullptr);
    // The text's bounds are relative to its page, measured from the page's left and bottom edges,
    // so these are added to get a point in the score. Half the width and height lead to its
    // middle, well away from the edges.
    const Score_page& page = window.currentLayout()->m_pages.at(static_cast<std::size_t>(title.m_page_idx));
    const win::Point p = view.scoreToClient(page.m_left + text->m_bounds.x + text->m_bounds.width / 2,
                                            page.m_bottom + text->m_bounds.y + text->m_bounds.height / 2);
    std::vector<Score_selection> hits;
    const QelScorePoint s = view.clientToScore(float(p.x), float(p.y));
    // Asks the view's own hit test first. If something else lay in front, the drag would move
    // that, and the failure would be hard to read.
    view.objectsAt(s.x, s.y, hits);
    ASSERT_FALSE(hits.empty());
    ASSERT_EQ(hits.front().m_sel_type, 2) << "the title lies under the point";

    const std::size_t undo = model.undoCount();
    // Ten pixels down at zoom 2: the top-anchored title 5 units lower.
    input->moveToWindow(*window.scoreClient(), p.x, p.y);
    input->button(win::Button::left, true);
    settle();
    // Five moves of two pixels each, ending 10 pixels lower.
    for (int dy = 2; dy <= 10; dy += 2)
        input->moveToWindow(*window.scoreClient(), p.x, p.y + dy);
    settle();
    EXPECT_EQ(view.pointer().pointerMode(), kPointerModeObjectDrag) << "the drag began";
    input->button(win::Button::left, false);
    settle();
    // One pixel is half a unit at this zoom, so the tolerance of 0.6 allows for a little over one
    // pixel of rounding.
    EXPECT_NEAR(padding(), before + 5.0f, 0.6f);
    EXPECT_EQ(model.undoCount(), undo + 1) << "one undo step";
    ASSERT_TRUE(model.undo());
    EXPECT_FLOAT_EQ(padding(), before);
    closeDiscarding(window);
}

TEST_F(ScoreViewInputTest, TextsGoToTheFormatBarAfterTheirClickAndTheirEdit)
{
    QelScoreWindow window;
    openShown(window);
    UI_state& state = window.uiState();
    QelScoreView& view = *window.view();
    // This fake has no area, so all clicks go through to the score while its calls for the format
    // bar are recorded.
    Fake_panels panels(view);
    view.setPanels(&panels);
    const std::optional<win::Point> text = objectPoint(window, 0, PACKET_TEXT);
    const std::optional<win::Point> note = objectPoint(window, 0, PACKET_NOTES);
    ASSERT_TRUE(text.has_value() && note.has_value());

    // Without the bar following the selection a click offers nothing.
    clickAtClient(window, *text);
    EXPECT_TRUE(panels.barPackets.empty());
    EXPECT_GE(panels.barHides, 1) << "every selection click hides the bar";
    // Each pause keeps the next click from joining the last one into a double click, which would
    // open the edit box.
    outlastDoubleClick();
    panels.followsSelection = true;
    clickAtClient(window, *note);
    EXPECT_TRUE(panels.barPackets.empty()) << "a chord has no text style";
    outlastDoubleClick();
    clickAtClient(window, *text);
    EXPECT_EQ(panels.barPackets, std::vector<std::int32_t>{PACKET_TEXT});

    // An edit committed with Enter offers its text too.
    panels.followsSelection = false;
    // With following switched off and the list emptied, the entry expected below can only come
    // from the commit and not from the two clicks that open the box.
    panels.barPackets.clear();
    outlastDoubleClick();
    input->moveToWindow(*window.scoreClient(), text->x, text->y);
    input->click(win::Button::left);
    input->click(win::Button::left);
    ASSERT_TRUE(display->runUntil([&] { return state.entry().inplaceActive(); }, 5000));
    input->tap('p');
    input->tap(kInputReturn);
    ASSERT_TRUE(display->runUntil([&] { return !state.entry().inplaceActive(); }, 5000));
    EXPECT_EQ(panels.barPackets, std::vector<std::int32_t>{PACKET_TEXT});
    view.setPanels(nullptr);
    closeDiscarding(window);
}

namespace {

// Inserts packet after the "Marker point" of the measure in list.
void insertInMeasure(Core_packet_list& list, std::uint32_t marker, const Core_packet& packet)
{
    // Directly after the marker means before everything else in the measure. A marker number that
    // is not in the list leaves the list as it was.
    for (Core_packet_node* n = list.firstNode(); n != list.endNode(); n = n->m_next) {
        std::uint32_t value = 0;
        if (n->m_packet.type() == PACKET_MARKER_POINT && n->m_packet.getUInt32(PROP_MARKER, value) == kPacketOk &&
            value == marker) {
            list.insertBefore(n->m_next, packet);
            return;
        }
    }
}

}  // namespace

// beginObjectDrag is called directly, with no pointer input, so the table tests only how the
// selection leads to a packet that can be dragged. The packets are added to the document by hand
// first.
TEST_F(ScoreViewInputTest, ADragStartsOnWhatTheSelectionNames)
{
    QelScoreWindow window;
    openShown(window);
    UI_state& state = window.uiState();
    QelScoreView& view = *window.view();
    Score_model& model = window.document()->model();
    Score_layout& layout = *window.currentLayout();
    Score_part& flute = model.partsVector().front();
    const auto fluteId = static_cast<std::int32_t>(flute.partId());
    // Section breaks in measures 2 and 3; only measure 2 has a width of
    // the layout shown.
    Core_packet width(PACKET_MARKER_WIDTH);
    // The width packet names the layout and the part it is meant for. The drag looks for one that
    // fits the layout shown, so these must be taken from that layout.
    width.setUInt32(PROP_LAYOUT_ID, static_cast<std::uint32_t>(layout.m_layout_index));
    width.setUInt32(PROP_PART_ID, static_cast<std::uint32_t>(layout.m_part_id));
    insertInMeasure(model.metapart().packetList(), 2, width);
    std::uint32_t breaks[2] = {};
    for (std::uint32_t m = 2; m <= 3; ++m) {
        Core_packet section(PACKET_SECTION_BREAK);
        section.setBool(PROP_DOUBLE_BAR, true);
        // The number is taken from the model, so it is unique in the score, and kept because the
        // selections below name the section breaks by it.
        breaks[m - 2] = model.nextScoreObjnum();
        section.setUInt32(PROP_SCORE_OBJNUM, breaks[m - 2]);
        insertInMeasure(flute.packetList(), m, section);
    }
    Core_packet page(PACKET_PAGE_TEXT);
    page.setString(PROP_PAGE_TEXT, u"Title");
    page.setEnumCode(PROP_VERT_ANCHOR, 1);
    ASSERT_TRUE(addPageText(model, layout, &state, page));
    // addPageText selects the text it adds, so the selection it leaves serves as the one to drag.
    // It is copied before the loop clears it.
    const Score_selection pageText = state.selection().objects().front();
    Core_packet note;
    for (const Core_packet_node* n = flute.packetList().firstNode(); n != flute.packetList().endNode(); n = n->m_next)
        if (n->m_packet.type() == PACKET_NOTES) {
            note = n->m_packet;
            break;
        }
    // Builds the selection of one object in the flute. The drawn number and the packet number are
    // set alike, and the start and end are both the first place of the given measure.
    const auto partObject = [&](std::uint32_t objnum, std::uint32_t marker) {
        Score_selection s;
        s.m_sel_type = 1;
        s.m_part_id = fluteId;
        s.m_staff_num = 1;
        s.m_packet_objnum = s.m_screen_objnum = objnum;
        s.m_from_pos = s.m_to_pos = Score_pos(marker, 0, 1);
        return s;
    };
    std::uint32_t noteObjnum = 0;
    note.getUInt32(PROP_SCORE_OBJNUM, noteObjnum);
    Score_selection barline;
    // A barline selection names a measure and no object. The one for measure 2 can be dragged
    // through that measure's width packet, once the handles are shown.
    barline.m_sel_type = 4;
    barline.m_from_pos = Score_pos(2, 0, 1);

    const struct {
        const char* what;
        std::vector<Score_selection> selected;
        bool handles;
        std::int32_t packet;  // 0: no drag
    } cases[] = {
        {"a note", {partObject(noteObjnum, 1)}, false, PACKET_NOTES},
        {"a section break moves its measure's width", {partObject(breaks[0], 2)}, false, PACKET_MARKER_WIDTH},
        {"a section break in a measure without a width", {partObject(breaks[1], 3)}, false, 0},
        {"a page text", {pageText}, false, PACKET_PAGE_TEXT},
        {"a measure's barline without the layout handles", {barline}, false, 0},
        {"a measure's barline with them", {barline}, true, PACKET_MARKER_WIDTH},
        {"two objects", {partObject(noteObjnum, 1), partObject(breaks[0], 2)}, false, 0},
        {"an object that is gone", {partObject(999999, 1)}, false, 0},
    };
    for (const auto& c : cases) {
        // Selection, handles and the drag flag are set anew for every case, as a drag begun by the
        // case before would otherwise count for this one.
        state.clearSelection();
        for (const Score_selection& s : c.selected)
            state.addSelectedObject(s);
        state.modes().setShowDragHandles(c.handles);
        state.pointer().setInDrag(false);
        const bool began = view.pointer().beginObjectDrag();
        EXPECT_EQ(began, c.packet != 0) << c.what;
        // The state's flag has to agree with the result: a refused drag may not leave the pointer
        // believing that one is under way.
        EXPECT_EQ(state.pointer().inDrag(), began) << c.what;
        if (began && c.packet != 0) {
            // The packet's type tells what the drag will change, which need not be the object
            // selected: a section break or a barline leads to the width of its measure.
            ASSERT_NE(QelViewPointer_test_access::dragPacket(view.pointer()), nullptr) << c.what;
            EXPECT_EQ(QelViewPointer_test_access::dragPacket(view.pointer())->type(), c.packet) << c.what;
        }
    }
    // The drags were begun without a release to end them, so the flag is cleared by hand before
    // the document closes.
    state.pointer().setInDrag(false);
    state.modes().setShowDragHandles(false);
    state.clearSelection();
    closeDiscarding(window);
}
