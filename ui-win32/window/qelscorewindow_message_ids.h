#pragma once
// The numbers of the messages the score window answers: the platform's own
// and the window's private ones, its timers, its close modes and placement
// name, and the packing of WM_COMMAND's wParam.

#include "platform/window/window_events.h"

#include <cstdint>

// Messages, by the numbers their senders use.
inline constexpr std::uint32_t kMsgCreate = 0x0001;
inline constexpr std::uint32_t kMsgDestroy = 0x0002;
inline constexpr std::uint32_t kMsgSize = 0x0005;
inline constexpr std::uint32_t kMsgActivate = 0x0006;
inline constexpr std::uint32_t kMsgWinIniChange = 0x001A;
inline constexpr std::uint32_t kMsgGetMinMaxInfo = 0x0024;
inline constexpr std::uint32_t kMsgCommand = 0x0111;
inline constexpr std::uint32_t kMsgTimer = 0x0113;
inline constexpr std::uint32_t kMsgMoving = 0x0216;
inline constexpr std::uint32_t kMsgDropFiles = 0x0233;

// The window's private messages: the first user number plus an offset.
// (The application object's own, +1, +2, +5, +7 to +9, +12, +22, +26 and
// +27, are named in qelappctl.h; +16 and +29, which playback sends, in
// playback/dispatcher/ply_app_signals.h; the edit box's +13 and +14 in
// dialogs/qeltextedit.h; the view's +35 in qelscoreview.h.)
inline constexpr std::uint32_t kMsgBringDocumentToFront = platform::window::kUserMessage + 10;
inline constexpr std::uint32_t kMsgUpdateDocumentTitle = platform::window::kUserMessage + 11;
inline constexpr std::uint32_t kMsgPreferencesChanged = platform::window::kUserMessage + 17;
inline constexpr std::uint32_t kMsgDocumentChangedElsewhere = platform::window::kUserMessage + 20;
inline constexpr std::uint32_t kMsgThemeChanged = platform::window::kUserMessage + 25;
// lParam: the closing panel's number (QelScoreWindow::panelIdOf), 0 the tool panel.
inline constexpr std::uint32_t kMsgPanelClosing = platform::window::kUserMessage + 28;
inline constexpr std::uint32_t kMsgVideoForward = platform::window::kUserMessage + 30;
inline constexpr std::uint32_t kMsgVideoWindowClosed = platform::window::kUserMessage + 33;

// The close message the frame posts to itself once its document is closed.
inline constexpr std::uint32_t kMsgFrameClose = 0x0010;
// The first window's screenshot, posted to itself after its document's
// first paint, and the frame's timer it waits on while its layout settles.
inline constexpr std::uint32_t kMsgTakeScreenshot = platform::window::kUserMessage + 200;
inline constexpr std::uint32_t kScreenshotTimer = 0x5C01;

// The window's interface timers: a slow tick and a fast refresh.
inline constexpr std::uint32_t kWindowSlowTimer = 236;
inline constexpr std::uint32_t kWindowSlowTimerMs = 250;
inline constexpr std::uint32_t kWindowFastTimer = 238;
inline constexpr std::uint32_t kWindowFastTimerMs = 33;

// The name the frame's placement is stored under.
inline constexpr char16_t kScoreWindowPlacement[] = u"ScoreWindow";

// Close modes (wParam of the close message).
inline constexpr int kCloseWindow = 1;
inline constexpr int kCloseKeepWindow = 2;
inline constexpr int kCloseKeepLastWindow = 3;

// WM_COMMAND's wParam: the command in the low word, the source in the high
// word (0 a menu, 1 an accelerator).
constexpr std::intptr_t commandParam(std::int32_t command, std::uint16_t source = 0)
{
    return std::intptr_t((std::uint32_t(source) << 16) | (std::uint32_t(command) & 0xFFFF));
}
