#pragma once
// Message boxes over the main window, the error box for a failed system call,
// and the application services that code without the application object
// reaches through here. Window threads; the forwarders run on any thread the
// application object allows.

#include "text/ustring.h"
#include "util/app_services.h"

#include <cstdint>
#include <vector>

// The application's main window, kNoWindow when there is none.
Window_handle mainWindowHandle();

// A box with the application's title over the main window; one OK button.
void showMessageText(const char16_t* text);
void showMessage(ustring text);

// A box for the last system error (errno): "<call> failed with error <n>:
// <system text>", captioned "Error", without owner.
void showLastErrorBox(const char16_t* failedCall);

void postMessageToAllWindows(std::uint32_t message, std::uint64_t first, std::int64_t second);
bool runElevatedCommands(std::vector<ustring> pieces, ustring& errorText);

// The system versions the program once told apart; every system here counts
// as both.
bool isVistaOrLater();
bool isWindows8OrLater();
