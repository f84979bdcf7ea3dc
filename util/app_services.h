#pragma once
// What the helpers of util need from the application object: its title, its
// main window, posting to every score window, elevated commands, the product
// variant's open-file patterns and its folders. The application registers its
// object at start-up; until then a stand-in answers: title "Scrivo", no main
// window, nothing posted, no elevated commands, the full product's patterns,
// the data folder as program and support folder, and no user data folder.
//
// Threads: setAppServices runs on the start-up thread before any window
// thread exists; appServices may be called from any thread after that.

#include "text/ustring.h"

#include <cstdint>
#include <vector>

// A window of the program's window layer; kNoWindow stands for none.
using Window_handle = std::uintptr_t;
inline constexpr Window_handle kNoWindow = 0;

inline constexpr char16_t kFullProductOpenPatterns[] = u"*.scrivo;*.plek;*.cond;*.svo;*.sp1;*.stt;*.vrt";

class App_services {
public:
    virtual ~App_services() = default;

    // The product name as captions and message boxes show it.
    virtual ustring applicationTitle() const = 0;
    // The main window while it exists, else kNoWindow.
    virtual Window_handle mainWindow() const = 0;
    // Posts the message to the window of every open score window, in the
    // order of the window list.
    virtual void postToAllWindows(std::uint32_t message, std::uint64_t first, std::int64_t second) = 0;
    // Runs the pieces as one elevated command line and waits for it: true
    // when it ended with exit code 0, else false with a translated text.
    virtual bool runElevatedCommands(std::vector<ustring> pieces, ustring& errorText) = 0;
    // The variant's open-file patterns, separated by semicolons.
    virtual void openFileFilters(unit_vector& out) const = 0;
    virtual ustring programFolder() const = 0;
    virtual ustring supportFolder() const = 0;
    // The user's data folder; empty when it is not known.
    virtual ustring userDataFolder() const = 0;
    // The sharing service's identifier of this program (32 hexadecimal
    // digits); empty in the stand-in.
    virtual ustring sharingServiceClientId() const { return {}; }
};

// nullptr restores the stand-in. The object must outlive every caller.
void setAppServices(App_services* services);
App_services& appServices();
