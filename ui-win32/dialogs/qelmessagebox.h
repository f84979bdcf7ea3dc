#pragma once
// The program's own message box: a centred text (the box grows down until
// every line of it shows) and up to three push buttons whose labels the
// caller chooses, a poll that may close the box by itself, and setText, which
// changes the text while it is open. Modal as a question or notice, or
// modeless as a progress notice. Window thread that made it.

#include "ui-win32/dialogs/dialog.h"

#include <cstdint>
#include <functional>

inline constexpr std::int32_t kMessageBoxTemplate = 154;
inline constexpr std::int32_t kMessageBoxText = 4084;
inline constexpr std::int32_t kMessageBoxButton1 = 4081;
inline constexpr std::int32_t kMessageBoxButton2 = 4082;
inline constexpr std::int32_t kMessageBoxButton3 = 4083;
inline constexpr std::uint32_t kMessageBoxPollTimer = 999;
inline constexpr std::uint32_t kMessageBoxPollMs = 50;

class QelMessageBox : public QelDialogImpl<QelMessageBox> {
public:
    // Takes the box and the tick's two values; false closes the box.
    using Poll_function = std::function<bool(QelMessageBox&, std::intptr_t, std::intptr_t)>;

    QelMessageBox();
    ~QelMessageBox() override;

    // The id of the button that ended the box, kIdCancel for Esc or the
    // poll, kDialogFailed when no window could be made.
    int runModal(platform::window::Display& display, platform::window::Window* parent);
    // Creates the box modeless over parent with the caption and shows it.
    bool showModeless(platform::window::Display& display, platform::window::Window* parent, ustring_view caption);
    // The box's thread: shows the text at once.
    void setText(const ustring& text);

    bool m_modeless = false;
    bool m_deleteOnFinalMessage = false;
    std::uint32_t m_timerId = 0;
    Poll_function m_pollFunction;
    ustring m_message;
    ustring m_button1, m_button2, m_button3;
    std::int32_t m_defaultButton = 2;

protected:
    // Grows the text and the box to the message's lines.
    void adjustTemplate(Dialog_template& t) override;
    bool onInitDialog() override;
    void onCommand(std::int32_t id, std::int32_t code) override;
    void onTimerTick(std::uint32_t id) override;
    void onFinalMessage() override;

private:
    void close(int id);
};

class QelModelessBox : public QelMessageBox {
public:
    QelModelessBox() { m_modeless = true; }
};
