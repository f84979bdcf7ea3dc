#pragma once
// Whether the audio output is open, and the one notice Play gives while it
// is not: a musician who missed the start-up box still learns why Play is
// silent, once, not on every Play. Any thread.

#include <atomic>

class Silent_play_notice {
public:
    // An attempt to open the audio output: at start-up or from the
    // preferences.
    void outputOpened(bool opened) { m_silent.store(!opened); }
    bool silent() const { return m_silent.load(); }
    // True for the first Play while the output is closed, false ever after.
    bool takeNotice() { return m_silent.load() && !m_told.exchange(true); }

private:
    std::atomic<bool> m_silent{false};
    std::atomic<bool> m_told{false};
};

// The process's one record, shared by every window.
Silent_play_notice& silentPlayNotice();
