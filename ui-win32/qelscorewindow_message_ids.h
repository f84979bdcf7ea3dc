#pragma once
// The numbers of the messages the score window answers: the platform's own
// and the window's private ones, and the packing of WM_COMMAND's wParam.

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
inline constexpr std::uint32_t kMsgInitMenuPopup = 0x0117;
inline constexpr std::uint32_t kMsgMenuCommand = 0x0126;
inline constexpr std::uint32_t kMsgMoving = 0x0216;
inline constexpr std::uint32_t kMsgDropFiles = 0x0233;

// The window's private messages: the first user number plus an offset.
// (The application object's own, +6 to +9, +12, +16, +22 and +27, are
// named beside it.)
constexpr std::uint32_t windowUserMessage(std::uint32_t offset)
{
    return 0x0400 + offset;
}
inline constexpr std::uint32_t kMsgBringDocumentToFront = windowUserMessage(10);
inline constexpr std::uint32_t kMsgUpdateDocumentTitle = windowUserMessage(11);
inline constexpr std::uint32_t kMsgPreferencesChanged = windowUserMessage(17);
inline constexpr std::uint32_t kMsgDocumentChangedElsewhere = windowUserMessage(20);
inline constexpr std::uint32_t kMsgThemeChanged = windowUserMessage(25);
inline constexpr std::uint32_t kMsgPanelClosing = windowUserMessage(28);
inline constexpr std::uint32_t kMsgPluginHostNotice = windowUserMessage(29);
inline constexpr std::uint32_t kMsgVideoForward = windowUserMessage(30);
inline constexpr std::uint32_t kMsgVideoWindowClosed = windowUserMessage(33);
inline constexpr std::uint32_t kMsgViewRescale = windowUserMessage(35);

// WM_COMMAND's wParam: the command in the low word, the source in the high
// word (0 a menu, 1 an accelerator).
constexpr std::intptr_t commandParam(std::int32_t command, std::uint16_t source = 0)
{
    return std::intptr_t((std::uint32_t(source) << 16) | (std::uint32_t(command) & 0xFFFF));
}
