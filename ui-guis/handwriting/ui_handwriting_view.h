#pragma once
// UI_handwriting_view: the handwriting panel's drawn interface. It shows the
// document's strip layout (one continuous line of music with the margin of
// staff names) and records the pen's strokes over it. A spin lock guards the
// ready flag and the drawing, so a paint never draws a strip being rebuilt.
// Interface thread of the score window.

#include "text/ustring.h"
#include "ui-interface/ui_interface.h"
#include "ui/state/ui_stroke_list.h"

#include <atomic>
#include <cstdint>

class Score_layout;
class Score_model;
class UI_state;

// Every point the panel records is this wide (pixels).
inline constexpr float kHandwritingStrokeWidth = 3.0f;

class UI_handwriting_view : public UI_interface {
public:
    UI_handwriting_view();
    ~UI_handwriting_view() override;

    void setDocument(Score_model* document) { m_document = document; }
    void setEditingState(UI_state* state) { m_state = state; }
    Score_model* document() const { return m_document; }
    UI_state* editingState() const { return m_state; }
    // The strip layout, null without a document.
    Score_layout* stripLayout() const;

    // Then, with a document, the content size is the strip's size.
    void layout(Canvas_output* canvas) override;
    // No areas of its own.
    void buildContents(const void*, Canvas_output*) override {}
    // The strip and the ink, only while the strip is ready.
    void draw(Canvas_output* canvas, const UI_rect& rect, bool overlayPass) override;
    void onPointerDown(float x, float y, std::int32_t clicks, std::int32_t mode) override;
    void onPointerUp(float x, float y, float scale) override;
    void onPointerMove(float x, float y, float scale) override;
    // A pan: all ink dropped.
    void mouseLeave() override;

    // Pastes the strip up again for the current part (nothing without a
    // document and an editing state).
    void rebuildStrip(Canvas_output& canvas);
    // The ink dropped and the strip's systems destroyed.
    void resetStrip();

    UI_stroke_list& strokes() { return m_strokes; }
    const UI_stroke_list& strokes() const { return m_strokes; }
    // The ink and the notice dropped.
    void clearInk();
    // A line shown over the strip's top left, kept until the ink is cleared;
    // while it shows, a double-click clears the ink instead of drawing.
    void setNotice(ustring text) { m_notice = std::move(text); }
    const ustring& notice() const { return m_notice; }
    // Paints draw nothing while the strip is rebuilt (tests).
    void setReady(bool ready);
    // Calls inside one drawing (tests): the strip and ink drawn.
    int drawnStrips() const { return m_drawn_strips; }

private:
    void lock();
    void unlock();
    void drawNotice(Canvas_output& canvas, float left);

    Score_model* m_document = nullptr;
    UI_state* m_state = nullptr;
    bool m_ready = false;
    std::atomic<std::int32_t> m_spin{0};
    UI_stroke_list m_strokes;
    ustring m_notice;
    float m_min_x = 0, m_min_y = 0, m_max_x = 0, m_max_y = 0;
    int m_drawn_strips = 0;
};
