// The sharing service's uploader: a program beside ours, started with the
// written file and the score's title and left to run.
#include "ui-guis/console/ui_bounce.h"

#include "platform/processes.h"
#include "text/text_convert.h"
#include "util/app_messages.h"
#include "util/app_services.h"
#include "util/app_thread_win.h"
#include "util/log.h"

#include <string>
#include <vector>

namespace {

constexpr char16_t kUploaderName[] = u"soundcloud.exe";
constexpr std::int32_t kUploadLogCategory = 1;

}  // namespace

void launchSoundCloudUpload(const ustring& file, const ustring& title)
{
    App_services& services = appServices();
    const ustring folder = services.programFolder();
    ustring program = folder;
    if (!program.empty() && program.back() != u'/')
        program += u'/';
    program += kUploaderName;
    ustring shownTitle;
    for (char16_t c : title)
        if (c != u'"')
            shownTitle += c;
    // One argument per field: no shell sees them, so nothing is quoted.
    const std::vector<std::string> arguments = {
        toUtf8(u"/client_id:" + services.sharingServiceClientId()),
        toUtf8(u"/track[asset_data]:" + file),
        toUtf8(u"/track[title]:" + shownTitle),
    };
    int error = 0;
    // The child is not waited for: its object leaves it to a reaper.
    if (platform::Child_process::start(toUtf8(program), arguments, std::filesystem::path(toUtf8(folder)), error))
        return;
    const ustring text = u"Problem opening SoundCloud: " + systemErrorText(static_cast<std::uint32_t>(error));
    logMessage(kUploadLogCategory, u"%s", text.c_str());
    showMessageText(text.c_str());
}
