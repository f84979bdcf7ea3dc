#pragma once
// The score view's keys and wheel as the key map routes them: the key
// maps' actions performed through the window, the wheel's zoom and scroll.
// Window thread only.
#include "platform/window/window_events.h"

#include <cstdint>

class QelScoreView;
struct Window_key_event;

class QelViewInput {
public:
    explicit QelViewInput(QelScoreView& view) : m_view(view) {}
    QelViewInput(const QelViewInput&) = delete;
    QelViewInput& operator=(const QelViewInput&) = delete;

    // The key maps' step for a press or release; modifiers already read.
    void onKeyDown(const Window_key_event& event);
    void onKeyUp(const Window_key_event& event);
    // The character a press typed; a repeat's is dropped.
    void onChar(char32_t character, bool repeat);
    // delta: 120 a notch, positive away from the user; the pointer's client
    // point.
    void onMouseWheel(std::int32_t delta, std::uint32_t modifiers, platform::window::Point client);
    void scrollHorizontallyByWheel(std::int32_t delta);
    // The last action a key asked for (1: none yet).
    std::int32_t lastKeyAction() const { return m_last_key_action; }

private:
    void performKeyAction(std::int32_t action);

    QelScoreView& m_view;
    bool m_numpad_key_down = false;
    std::int32_t m_last_key_action = 1;
};
