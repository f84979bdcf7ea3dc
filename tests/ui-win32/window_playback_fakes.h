/*
 * Lets a test drive the score window without real playback, panels or MIDI input, and read back
 * what the window asked of them. Most calls only append a short text or raise a counter; answers
 * come from public fields the test sets beforehand. A few calls also move state: starting and
 * stopping playback flips a flag, and queued MIDI is handed over once. The window subclass logs
 * actions in place of running them, so a test checks the order of requests rather than their
 * effects.
 */
#pragma once
// Recording stand-ins for what the score window drives: the playback
// control interface, the docked panel set and its panels, an interface view,
// the state's MIDI input; and a window that records what it hands the
// action dispatcher and what it invalidates.
#include "playback/dispatcher/ply_display.h"
#include "playback/dispatcher/ply_play_options.h"
#include "playback/dispatcher/ply_render_item.h"
#include "tests/playback/quiet_control.h"
#include "text/text_convert.h"
#include "ui-interface/ui_interface.h"
#include "ui-win32/dialogs/qelmessagebox.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window/qelscorewindow_interfaces.h"
#include "ui/state/ui_midi_ctl.h"
#include "ui/state/ui_state.h"

#include <functional>
#include <string>
#include <vector>

// Registers itself as the dispatcher for its lifetime.
class Window_recording_control final : public Quiet_control {
public:
    Window_recording_control() { registerDispatcher(this); }
    ~Window_recording_control() override { registerDispatcher(nullptr); }

    bool compileScore(Score_document&, Ply_play_options&) override
    {
        // Reports success without looking at the score or filling in the options.
        calls.push_back("compile");
        return true;
    }
    void setTriggerOptions(bool trigger, std::int32_t, std::uint8_t, bool, bool) override
    {
        calls.push_back(trigger ? "trigger-on" : "trigger-off");
    }
    // Records only the start marker, so marker 3 gives "play@3", and makes isPlaying answer true
    // at once. playingId is left alone; a test that needs a particular document sets it.
    void requestPlay(const Score_pos& start, const Score_pos&) override
    {
        calls.push_back("play@" + std::to_string(start.m_marker));
        playing = true;
    }
    // Only recorded: playing stays true until stopNow runs or the test clears it. A test can so
    // observe the time between asking for a stop and being stopped.
    void requestStop() override { calls.push_back("request-stop"); }
    void clearSilenced() override { calls.push_back("clear-silenced"); }
    void jump(std::int32_t kind) override { calls.push_back("jump " + std::to_string(kind)); }
    void addSilencedPart(std::int32_t part) override { calls.push_back("mute-part " + std::to_string(part)); }
    void requestRender(const Score_pos&, const Score_pos&, std::int32_t kind, std::int32_t, std::int32_t,
                       const std::vector<Ply_render_item>& items) override
    {
        // The kind follows the word directly and only the first item's path is kept: kind 2 with a
        // first path of a.wav gives "render2 a.wav", and an empty list gives "render2".
        calls.push_back("render" + std::to_string(kind) +
                        (items.empty() ? std::string() : " " + toUtf8(items[0].path)));
    }
    void stopNow() override
    {
        calls.push_back("stop-now");
        playing = false;
    }
    void assignInstruments(Score_document&, Ply_play_options& options) override
    {
        calls.push_back("assign");
        // Adds to what options already holds rather than replacing it. The message is appended on
        // each call, so assigning twice with the same options repeats its text.
        options.missing_tracks.insert(missing.missing_tracks.begin(), missing.missing_tracks.end());
        options.missing_instruments.insert(missing.missing_instruments.begin(), missing.missing_instruments.end());
        options.message += missing.message;
    }
    void bindLinksToDocument(std::uint32_t) override { calls.push_back("bind"); }
    void applyPluginStates(Score_document&) override { calls.push_back("plugin-states"); }
    bool copyDisplay(Ply_display& out) override
    {
        // While displayBusy is set the caller gets false and out is left untouched, so whatever it
        // held before is still there.
        if (displayBusy)
            return false;
        out = display;
        return true;
    }
    std::int32_t playingDocument() const override { return playingId; }
    bool isPlaying() const override { return playing; }
    bool stoppedAtEnd() const override { return atEnd; }
    bool isResetPending() const override { return resetPending; }
    bool isControlPending() const override { return controlPending; }

    // Calls not in calls: the ones that only set values.
    std::vector<std::string> calls;
    // What the link assignment reports missing.
    Ply_play_options missing;
    bool playing = false;
    std::int32_t playingId = 0;
    Ply_display display;
    bool displayBusy = false;
    bool atEnd = false;
    bool resetPending = false;
    bool controlPending = false;
};

// A panel whose requests a test sets by hand.
class Fake_panel final : public UI_interface {
public:
    Fake_panel() : UI_interface(false) {}
    void buildContents(const void*, Canvas_output*) override { ++builds; }
    void applyToState(UI_state*, UI_preferences*) override { ++applies; }
    int builds = 0;
    int applies = 0;
};

class Fake_interfaces final : public QelWindowInterfaces {
public:
    // The pointers are borrowed from owned, in the order of the add calls, and are valid only
    // while their panels stay in it.
    std::vector<UI_interface*> panels() override
    {
        std::vector<UI_interface*> out;
        for (auto& panel : owned)
            out.push_back(panel.get());
        return out;
    }
    bool inWindowSpace(const UI_interface*) const override { return false; }
    // Panel units are twice score units, from an origin at (100, 0).
    void panelToView(float& x, float& y) const override
    {
        // Panel point (40, 60) becomes view point (120, 30): halved first, then moved by the
        // origin.
        x = x / 2.0f + 100.0f;
        y = y / 2.0f;
    }
    // A length has no origin, so only the scale applies: (40, 60) becomes (20, 30). Using
    // panelToView for a length would add 100 to its width.
    void panelLengthToView(float& dx, float& dy) const override
    {
        dx /= 2.0f;
        dy /= 2.0f;
    }
    void layout() override { ++layouts; }
    // Counts the call but always reports that nothing changed.
    bool updateVisibility(UI_state&) override
    {
        ++visibilityUpdates;
        return false;
    }
    void onAction(UI_state&, std::int32_t action, UI_change_set) override { actions.push_back(action); }
    void onUndoRedo(std::uint32_t) override { ++undoRedos; }
    void onSelectionChanged(UI_state&) override { ++selectionChanges; }
    void onTimer() override { ++timers; }
    void refreshVisible(UI_state&) override { ++refreshes; }
    void rebuildTooltips(Canvas_output*) override {}
    void setDocument(Score_model* model) override
    {
        // The model is borrowed, not owned. Each call counts, even with the same model or null.
        taken = model;
        ++documentsTaken;
    }
    Score_model* document() const override { return taken; }
    bool showViewInfo(const Ply_display&, bool) override { return false; }
    bool reloadPlaylist(Score_model&) override
    {
        ++playlistReloads;
        return true;
    }
    void rebuildInstrumentPalettes() override { ++instrumentRebuilds; }

    // The reference stays valid as more panels are added: growing the vector moves the unique_ptr
    // objects, not the panels they own.
    Fake_panel& add()
    {
        owned.push_back(std::make_unique<Fake_panel>());
        return *owned.back();
    }
    std::vector<std::unique_ptr<Fake_panel>> owned;
    std::vector<std::int32_t> actions;
    int layouts = 0;
    int visibilityUpdates = 0;
    int undoRedos = 0;
    int selectionChanges = 0;
    int timers = 0;
    int refreshes = 0;
    int instrumentRebuilds = 0;
    int playlistReloads = 0;
    Score_model* taken = nullptr;
    int documentsTaken = 0;
};

class Fake_interface_view final : public QelDockedInterfaceView {
public:
    UI_interface* panel() override { return nullptr; }
    // This call, tick and refreshPanel share one counter, so services shows that the view was
    // served but not by which of the three.
    void serviceRequests() override { ++services; }
    void tick() override { ++services; }
    void refreshPanel() override { ++services; }
    bool isVisible() const override { return visible; }
    void setVisible(bool on) override { visible = on; }
    bool hasFocusedItem() const override { return focused; }
    void beginFocusEditing() override { ++begins; }
    void endFocusEditing() override { ++ends; }
    void rebuildFor(Score_model&, Score_layout&) override { strip.push_back("rebuild"); }
    void resetStrip() override { strip.push_back("reset"); }

    bool visible = false;
    bool focused = false;
    int services = 0;
    int begins = 0;
    int ends = 0;
    // What the handwriting strip was asked to do, in order.
    std::vector<std::string> strip;
};

// Applies its queue unless the driver's thread holds the lock.
class Fake_midi_input final : public UI_midi_ctl {
public:
    bool receiveMidi(Score_model&, UI_state&, std::vector<std::int32_t>& out) override
    {
        // When locked, the queue is kept and nothing is logged, so a later call after unlocking
        // delivers all of it. An empty queue also answers false, without touching log.
        if (locked || queued.empty())
            return false;
        log->push_back("applied");
        // Appended after what out already holds. Clearing the queue then ensures that each entry
        // is delivered once.
        out.insert(out.end(), queued.begin(), queued.end());
        queued.clear();
        return true;
    }
    bool followUndo(Score_model&, UI_state&) override
    {
        log->push_back("step-undo");
        return true;
    }
    bool followRedo(Score_model&, UI_state&) override
    {
        log->push_back("step-redo");
        return true;
    }

    bool locked = false;
    std::vector<std::int32_t> queued;
    // Borrowed, and must be set before a call that applies MIDI or follows an undo or redo, since
    // those write through it unchecked. Pointing it at the window's own log puts both kinds of
    // entry in one sequence.
    std::vector<std::string>* log = nullptr;
};

// Records the dispatcher's actions instead of running them (those in
// changing answer a change), what it invalidates and the boxes it opens.
class Test_window : public QelScoreWindow {
public:
    Action_result dispatchAction(std::int32_t action) override
    {
        // Captures the box state and change count at the moment of dispatch: action 12 at count 3
        // gives "action 12 count 3", or "action 12 boxed count 3" while an action box is shown.
        log.push_back("action " + std::to_string(action) + (actionBoxShown() ? " boxed" : "") + " count " +
                      std::to_string(changeCount()));
        Action_result result;
        for (const std::int32_t changer : changing)
            if (changer == action)
                result.changed = true;
        // Pending changes are taken for every action, listed in changing or not, so changed and
        // changes can differ.
        result.changes = uiState().takeChanges();
        return result;
    }
    void invalidateView() override { ++wholeInvalidations; }
    void invalidateViewRect(float x, float y, float width, float height) override
    {
        rects.push_back(TRect{x, y, width, height});
    }
    std::unique_ptr<QelModelessBox> openModelessBox(const ustring& text, std::function<bool()>) override
    {
        // The text is kept, but the callback is dropped and never run, and the caller gets null
        // instead of a box.
        boxes.push_back(text);
        return nullptr;
    }
    bool isMainWindow() const override { return main; }
    // The edit box needs a laid-out object; these tests name records only.
    bool startTextInplaceEditing(const Score_selection& record) override
    {
        // Stores the record as the in-place range and reports success, so code that reads the
        // range afterwards finds it although no edit box exists.
        uiState().entry().setInplaceRange(record);
        return true;
    }
    std::int32_t changeCount() const;

    std::vector<std::string> log;
    std::vector<std::int32_t> changing;
    int wholeInvalidations = 0;
    std::vector<TRect> rects;
    std::vector<ustring> boxes;
    bool main = true;
};
