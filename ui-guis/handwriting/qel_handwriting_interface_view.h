#pragma once
// QelHandwritingInterfaceView: the host view of the handwriting panel. It
// takes the pen only (a finger only where the machine has no pen or the
// user allows touch entry), and 1.5 seconds after the last stroke ends it
// hands the ink to its owner for recognition and clears it; when no engine
// can recognise it the ink stays under a notice saying so. Window thread.

#include "ui-guis/handwriting/ui_handwriting_view.h"
#include "ui-interface/ui_interface_view.h"

#include <cstdint>
#include <memory>

// The shown panel's height in pixels: nearest(scale x 234), scale being
// the view's zoom times its display scale.
std::int32_t handwritingPanelHeight(float scale);

// What became of the ink handed over.
enum class Ink_outcome : std::uint8_t {
    handled,  // recognised or not, the ink goes
    no_engine  // nothing could recognise it: the ink stays
};

inline constexpr char16_t kNoRecognitionEngineNotice[] =
    u"No handwriting recognition engine is installed. Double-click the panel to clear the ink.";

// Where the pen-idle timer's strokes go.
class UI_handwriting_owner {
public:
    virtual ~UI_handwriting_owner() = default;
    virtual Ink_outcome recognizeInk(const UI_stroke_list& strokes, Score_layout& strip) = 0;
};

class QelHandwritingInterfaceView : public QelBaseInterfaceView {
public:
    static constexpr std::uint32_t kPenIdleTimer = 300;
    static constexpr std::uint32_t kPenIdleMs = 1500;
    // The panel's height at scale 1, in pixels.
    static constexpr float kPanelHeight = 234.0f;

    explicit QelHandwritingInterfaceView(std::unique_ptr<UI_handwriting_view> panel);
    // The timer goes first.
    ~QelHandwritingInterfaceView() override;

    void setRecognitionOwner(UI_handwriting_owner* owner) { m_recognition_owner = owner; }
    UI_handwriting_view* handwritingPanel() const { return static_cast<UI_handwriting_view*>(panel()); }
    bool penIdleTimerRunning() const { return m_timer_running; }

    // Each stroke's start stops the timer; its end starts it again.
    void onButtonDown(std::int32_t px, std::int32_t py, std::int32_t button, std::int32_t clicks,
                      const UI_modifier_keys& keys) override;
    void onButtonUp(std::int32_t px, std::int32_t py, std::int32_t button) override;
    void onContactDown(const TPointer_event& event) override;
    void onContactUp(const TPointer_event& event) override;
    void onViewTimer(std::uint32_t timerId) override;
    // The pen rested: the ink to the owner, then cleared (or, with no engine,
    // kept under the notice), the window redrawn.
    void recognizeStrokes();
    // The cursor's measure 40 pixels from the left edge at scale 1 (its x
    // scaled by the view scale), the strip's first measure at 0.
    void scrollToCursor();

private:
    void stopTimer();
    void startTimer();

    UI_handwriting_owner* m_recognition_owner = nullptr;
    bool m_timer_running = false;
};
