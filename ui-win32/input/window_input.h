#pragma once
// The score window's MIDI input and handwriting: the queued notes, their
// transposition and entry; the ink panel and its recogniser. Window thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace platform::window {
class Window;
}
class QelDockedInterfaceView;
class QelScoreWindow;
class Score_layout;
class UI_myscript_recognizer_protocol;
class UI_stroke_list;

class QelWindowInput {
public:
    explicit QelWindowInput(QelScoreWindow& window);
    ~QelWindowInput();
    QelWindowInput(const QelWindowInput&) = delete;
    QelWindowInput& operator=(const QelWindowInput&) = delete;

    // ---- MIDI (window_midi_input.cpp)
    // True when MIDI input is usable; otherwise says why (or offers the
    // preferences when no device is open) and answers false.
    bool checkMidiInput();
    // WM_USER+12.
    void processMidiInput();
    // Transposition of incoming MIDI notes, or the handler given instead.
    void setMidiInputTransposition(bool on);
    // Takes the place of the input device's transposition (tests record it);
    // empty to have the device's again.
    void setTranspositionHandler(std::function<void(bool)> handler) { m_on_transposition = std::move(handler); }
    // kCommandContextMidiEntry: MIDI entry from the context menu's point.
    void midiEntryAtPointCommand();

    // ---- handwriting (window_handwriting.cpp)
    // The handwriting panel gets the document and the editing state.
    void setUpHandwritingView();
    // A closed document: the panel forgets it and hides.
    void forgetHandwritingDocument();
    // A shown handwriting strip scrolls to the cursor's measure.
    void showHandwritingPosition();
    // The strip shows the current layout again, reset first when the current
    // part is not the one it was built for.
    void refreshHandwritingView();
    // The current part is not the one the strip was last built for.
    bool handwritingPartChanged() const;
    // The window's recogniser: made and its engine started once (a window
    // that has one keeps it); stopped before it goes.
    void startRecognizer();
    void stopRecognizer();
    // The ink recognised and pasted at the voice entered, then shown. False
    // when no engine runs to recognise it (nothing was tried).
    bool applyHandwritingResult(const UI_stroke_list& strokes, Score_layout& layout);
    // The panel's view; not owned, it goes with its own window.
    QelDockedInterfaceView* handwritingView() const { return m_handwriting_view; }
    void setHandwritingView(QelDockedInterfaceView* view) { m_handwriting_view = view; }

private:
    friend struct QelWindowInput_test_access;
    QelScoreWindow& m_window;
    std::function<void(bool)> m_on_transposition;
    // The handwriting recogniser, its engine started with the window.
    std::unique_ptr<UI_myscript_recognizer_protocol> m_recognizer;
    // Its engine started (a recogniser handed in counts as started).
    bool m_engine_ready = false;
    QelDockedInterfaceView* m_handwriting_view = nullptr;
    static constexpr std::int32_t kNoStripPart = -1;
    // The part the strip was last built for.
    std::int32_t m_strip_part_id = kNoStripPart;
};

// The developer option's script of handwriting answers: every window made
// afterwards recognises with the scripted engine. False with the reason
// when the file cannot be read or used (nothing changes then).
bool loadHandwritingScript(const std::string& path, std::string& error);

// The handwriting panel's view on a hidden child window of parent; null
// when the window cannot be made.
std::unique_ptr<QelDockedInterfaceView> makeHandwritingView(QelScoreWindow& window, platform::window::Window& parent);
