// The editor windows of plug-in slots with a test plug-in of ours under a
// private X server: one window per slot, placed by the editor's rectangle
// and never resized; Escape closes it with one close call; a document's
// close closes only its editors; a half-opened editor is closed again.
#include "ui-win32/playback/qelvstwindow.h"

#include "platform/plugins/vst_abi.h"
#include "platform/window/window.h"
#include "playback/plugs/ply_vst_host.h"
#include "score/model/score_model.h"
#include "score_tools/score_effect.h"
#include "tests/playback/plugins/test_plugin_state.h"
#include "tests/ui-win32/dialogs/dialog_window_fixture.h"
#include "tests/ui-win32/window_fakes.h"
#include "text/text_convert.h"
#include "ui-win32/commands/qelscorewindow_menus.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/playback/qeleffectwindow.h"
#include "ui-win32/popups/window_popups.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window/qelscorewindow_message_ids.h"

#include <dlfcn.h>

#include <filesystem>

namespace win = platform::window;
namespace vst = platform::vst;

namespace {

// Loads test plug-in modules into the host that getVstHost returns, opens their editors beside an
// owner window and checks the counters each module keeps of the calls it received. A document,
// track and slot key ties the steps together: load() registers an instance under it, and the same
// key later finds, opens or closes the editor. The state record lives in the module, so a test
// both steers the plug-in and reads its calls through one pointer. The windows are real, so
// effects that arrive through the event loop are awaited for at most kEditorWaitMs.
constexpr std::uint32_t kEditorEscape = 0xff1b;
constexpr int kEditorWaitMs = 5000;

// Asks the loaded module itself for its record, so the counters read here are the ones the
// plug-in's code writes. Null when the module exports no such symbol.
Test_plugin_state* pluginStateOf(const Ply_vst_instance& instance)
{
    auto proc = reinterpret_cast<Test_plugin_state_proc>(dlsym(instance.m_module, "testPluginState"));
    return proc != nullptr ? proc() : nullptr;
}

class VstEditorXTest : public DialogWindowTest {
protected:
    void SetUp() override
    {
        // The base goes first because the owner window is created from its display. Rate and block
        // size are set before load() opens an instance.
        DialogWindowTest::SetUp();
        host = getVstHost();
        host->setSampleRate(44100.0f);
        host->setBlockSize(64);
        win::WindowOptions options;
        options.title = "owner";
        options.frame = {200, 200, 300, 200};
        owner = display->createWindow(options, nullptr);
        ASSERT_NE(owner, nullptr);
    }
    void TearDown() override
    {
        // Editors go before the instances: closing one makes a close call into its plug-in, which
        // needs the instance alive.
        for (QelVSTWindow* window : openVstEditors())
            window->closeWindow();
        host->closeAllInstances();
        // The owner came from the base fixture's display, so it is released before the base is
        // torn down.
        owner.reset();
        DialogWindowTest::TearDown();
    }

    // One of the test modules opened at the key, its record fresh.
    Test_plugin_state* load(const char* module, const QelEditorKey& key)
    {
        Ply_vst_instance instance;
        const std::filesystem::path path =
            std::filesystem::path(SCRIVO_TEST_PLUGIN_DIR) / (std::string(module) + ".so");
        // Either failure returns null, which the tests assert on before they touch the record.
        if (host->loadPluginModule(utf8StringToWide(path.string()), instance) != ply_vst_load::kOk ||
            !host->openInstance(instance))
            return nullptr;
        // The three key fields have to be set before addInstance, since findInstance and the
        // editor functions look the instance up by them.
        instance.m_document_id = key.document;
        instance.m_track_reference = key.track;
        instance.m_slot = key.slot;
        host->addInstance(instance);
        Test_plugin_state* state = pluginStateOf(instance);
        // Several tests load the same module, so counts left by an earlier one could spoil exact
        // checks such as one open call.
        state->edit_open_count = state->edit_close_count = state->edit_idle_count = 0;
        state->edit_no_rect = 0;
        state->edit_asks_resize = 0;
        // The order is top, left, bottom, right: 0, 0, 300, 400 describes an editor 400 wide and
        // 300 high with no place of its own.
        state->edit_rect[0] = state->edit_rect[1] = 0;
        state->edit_rect[2] = 300;
        state->edit_rect[3] = 400;
        return state;
    }

    bool settlesAt(win::Window& window, win::Point at, win::Size size)
    {
        // Place and size reach the window through the X server, possibly one after the other, so
        // the wait ends when all four values match at once.
        return display->runUntil(
            [&] {
                const win::Point where = window.positionOnRoot();
                const win::Size now = window.size();
                return where.x == at.x && where.y == at.y && now.width == size.width && now.height == size.height;
            },
            kEditorWaitMs);
    }

    Ply_vst_host* host = nullptr;
    std::unique_ptr<win::Window> owner;
};

}  // namespace

TEST(VstEditorRect, TheWindowStandsAtTheEditorsPlaceGrownByTheFrame)
{
    // The frame adds 3 on each side and 23 more in height: an editor of 400 by 300 becomes 400 + 6
    // = 406 by 300 + 6 + 23 = 329.
    const QelEditorFrame frame{3, 3, 23};
    struct Case {
        const char* what;
        vst::EditorRect editor;
        win::Rect expected;
    };
    // Editor rectangles read top, left, bottom, right, the expected ones x, y, width, height, so
    // {10, 20, ...} stands at x 20, y 10. The default of 30 needs both top and left at zero: with
    // left 5 alone, y stays 0.
    const std::vector<Case> cases = {
        {"no place of its own: 30 in from both", {0, 0, 300, 400}, {30, 30, 406, 329}},
        {"its own place", {10, 20, 310, 420}, {20, 10, 406, 329}},
        {"only the left given", {0, 5, 300, 405}, {5, 0, 406, 329}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const win::Rect got = vstEditorWindowRect(c.editor, frame);
        EXPECT_EQ(got.x, c.expected.x);
        EXPECT_EQ(got.y, c.expected.y);
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.height, c.expected.height);
    }
}

TEST_F(VstEditorXTest, OneWindowPerSlotAtThirtyWithTheEditorsSizeKeptWhateverItAsks)
{
    const QelEditorKey key{901, 7, 1};
    Test_plugin_state* state = load("test_fx_chunks", key);
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(isVstInstance(key));
    // Same document and track but another slot: the whole key has to match.
    EXPECT_FALSE(isVstInstance({901, 7, 2}));

    QelVSTWindow* editor = openVstEditor(owner.get(), key);
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->window(), nullptr);
    EXPECT_EQ(state->edit_open_count, 1);
    EXPECT_EQ(state->edit_window, std::intptr_t(editor->window()->id()));
    // Read before the test runs the event loop itself, so opening alone already idles the editor.
    EXPECT_GT(state->edit_idle_count, 0);
    EXPECT_TRUE(editor->editorOpen());
    EXPECT_TRUE(settlesAt(*editor->window(), {30, 30}, {400, 300}));

    // The same slot again: the window that is open.
    EXPECT_EQ(openVstEditor(owner.get(), key), editor);
    EXPECT_EQ(state->edit_open_count, 1);
    EXPECT_EQ(openVstEditors().size(), 1u);

    // It idles on its timer and asks for another size, which it does not get.
    state->edit_asks_resize = 1;
    const int idled = state->edit_idle_count;
    ASSERT_TRUE(display->runUntil([&] { return state->edit_idle_count > idled; }, kEditorWaitMs));
    // The request is also made directly, and the dispatch after it leaves time for a wrong resize
    // to show.
    vstEditorsResizeRequest();
    display->dispatch(50);
    EXPECT_EQ(editor->window()->size().width, 400);
    EXPECT_EQ(editor->window()->size().height, 300);
}

TEST_F(VstEditorXTest, EscapeClosesTheEditorWithOneCloseCall)
{
    const QelEditorKey key{902, 7, 1};
    Test_plugin_state* state = load("test_fx_chunks", key);
    ASSERT_NE(state, nullptr);
    QelVSTWindow* editor = openVstEditor(owner.get(), key);
    ASSERT_NE(editor, nullptr);
    showEffectWindow(*editor);
    // The id is kept now because the editor pointer must not be used once the window has closed.
    const win::WindowId id = editor->window()->id();
    // X gives the focus to viewable windows, so the test waits for the mapping first and syncs the
    // focus request before it sends keys.
    ASSERT_TRUE(display->runUntil([&] { return input->mapped(*editor->window()); }, kEditorWaitMs));
    editor->window()->focus();
    display->sync();
    input->tap(kEditorEscape);
    // The second Escape meets an editor that is closing or gone and must not cause another close
    // call. The dispatch further down lets it be handled before the count is read.
    input->tap(kEditorEscape);
    ASSERT_TRUE(display->runUntil([&] { return findVstEditor(key) == nullptr; }, kEditorWaitMs));
    display->dispatch(100);
    EXPECT_EQ(state->edit_close_count, 1);
    EXPECT_EQ(display->findWindow(id), nullptr);
}

TEST_F(VstEditorXTest, ADocumentsCloseClosesOnlyItsEditors)
{
    const QelEditorKey mine{903, 7, 1};
    const QelEditorKey other{904, 7, 1};
    // Two different modules, so that each editor has a record and close count of its own.
    Test_plugin_state* mineState = load("test_fx_chunks", mine);
    Test_plugin_state* otherState = load("test_mono", other);
    ASSERT_NE(mineState, nullptr);
    ASSERT_NE(otherState, nullptr);
    ASSERT_NE(openVstEditor(owner.get(), mine), nullptr);
    ASSERT_NE(openVstEditor(owner.get(), other), nullptr);

    closeEffectWindowsOfDocument(mine.document);
    EXPECT_EQ(findVstEditor(mine), nullptr);
    EXPECT_EQ(mineState->edit_close_count, 1);
    EXPECT_NE(findVstEditor(other), nullptr);
    EXPECT_EQ(otherState->edit_close_count, 0);
    // A slot's change closes the slot's editor.
    closeEffectWindowsOfSlot(other.document, std::uint32_t(other.track), other.slot);
    EXPECT_EQ(findVstEditor(other), nullptr);
    EXPECT_EQ(otherState->edit_close_count, 1);
}

TEST_F(VstEditorXTest, NoLiveInstanceOrNoRectangleOpensNothing)
{
    EXPECT_EQ(openVstEditor(owner.get(), {905, 7, 1}), nullptr);
    const QelEditorKey key{906, 7, 1};
    Test_plugin_state* state = load("test_fx_chunks", key);
    ASSERT_NE(state, nullptr);
    // The rectangle is missing although the plug-in opens its editor, so that open has to be
    // balanced by a close.
    state->edit_no_rect = 1;
    EXPECT_EQ(openVstEditor(owner.get(), key), nullptr);
    EXPECT_TRUE(openVstEditors().empty());
    // Opened, then closed again before its window went.
    EXPECT_EQ(state->edit_open_count, 1);
    EXPECT_EQ(state->edit_close_count, 1);
}

TEST_F(VstEditorXTest, AFailingPluginMarksTheHostsRecord)
{
    const QelEditorKey key{907, 7, 1};
    Test_plugin_state* state = load("test_fx_chunks", key);
    ASSERT_NE(state, nullptr);
    state->throw_on_opcode = vst::effEditOpen;
    EXPECT_EQ(openVstEditor(owner.get(), key), nullptr);
    // load() does not reset this field, so it is put back here. It also means the second refusal
    // comes from the m_failed mark and not from another throw.
    state->throw_on_opcode = -1;
    EXPECT_TRUE(host->findInstance(key.document, key.track, key.slot).m_failed);
    // A failed instance is not called again.
    EXPECT_EQ(openVstEditor(owner.get(), key), nullptr);
    EXPECT_EQ(state->edit_open_count, 0);
}

TEST_F(VstEditorXTest, ASlotEditorOpensFromTheScoreWindowAndDistortionOpensNothing)
{
    // Folder, app and prompts are declared before the window and so outlive it, as locals are
    // destroyed in reverse order.
    Support_folder support;
    Fake_app app;
    Scripted_prompts prompts;
    QelScoreWindow window;
    ASSERT_TRUE(window.onCreate(*display));
    ASSERT_TRUE(window.openDocument(support.scratchCopy("Panels.scrivo"), false, false));
    Score_model& model = window.document()->model();
    const std::int32_t id = model.documentId();
    QelPopupSources& sources = *window.popups().sources();

    const QelEditorKey key{id, 7, 2};
    Test_plugin_state* state = load("test_fx_chunks", key);
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(sources.showEffectEditor(id, 7, 2));
    QelVSTWindow* editor = findVstEditor(key);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(sources.showEffectEditor(id, 7, 2));
    EXPECT_EQ(findVstEditor(key), editor);
    EXPECT_EQ(state->edit_open_count, 1);

    // A built-in distortion has no panel: no window of either kind.
    sources.storeInsertEffect(id, 7, 3, true, kEffectDistortion);
    EXPECT_FALSE(sources.showEffectEditor(id, 7, 3));
    EXPECT_EQ(findEffectWindow(id, 7, 3), nullptr);
    EXPECT_EQ(findVstEditor({id, 7, 3}), nullptr);

    // Closing the document closes its editor (its changes not saved).
    prompts.answers.push_back(QelAnswer::No);
    window.closeDocument(kCloseKeepWindow);
    EXPECT_EQ(findVstEditor(key), nullptr);
    EXPECT_EQ(state->edit_close_count, 1);
}
