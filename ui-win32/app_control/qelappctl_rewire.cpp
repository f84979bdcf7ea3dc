// ReWire: whether the registration names this program's device library, the
// registration through the elevated registration tool, and the notices.
#include "platform/registry.h"
#include "playback/dispatcher/ply_playback_factory.h"
#include "text/placeholder.h"
#include "ui-win32/app_control/app_hives.h"
#include "ui-win32/app_control/app_paths.h"
#include "ui-win32/app_control/qelappctl_shell.h"
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui/prefs/app_preferences.h"
#include "util/app_messages.h"
#include "util/util_localization.h"

namespace {

constexpr char kReWireSource[] = "ui-win32/qelappctl";
constexpr char16_t kReWireKey[] = u"Software/Propellerhead Software/ReWire/";
constexpr char16_t kDevicePathValue[] = u"Device Path";
constexpr char16_t kDeviceLibrary[] = u"RewireAdapter.so";
constexpr char16_t kRegistrationTool[] = u"rewirereg";
constexpr std::size_t kMaxDevicePathUnits = 260;

}  // namespace

// The key is the fixed prefix with the product name added, read from the machine hive. A missing
// value, or one that is not text, leaves `stored` empty, and that never matches because `expected`
// always ends in the library's name. With the program in /opt/scrivo, only
// "/opt/scrivo/RewireAdapter.so" counts as registered.
bool reWireRegistrationMatches(const platform::RegistryHive& machine, ustring_view product, const ustring& programDir)
{
    const ustring expected = programDir + u"/" + kDeviceLibrary;
    ustring key = kReWireKey;
    key += product;
    ustring stored;
    if (const platform::RegistryValue* value = machine.value(key, kDevicePathValue);
        value != nullptr && platform::isRegistryText(*value)) {
        stored = platform::registryText(*value);
        if (stored.size() > kMaxDevicePathUnits)
            stored.resize(kMaxDevicePathUnits);
    }
    // Character for character: another folder, or the same one spelt in
    // another letter case, is another program's registration.
    return stored == expected;
}

bool QelAppCtl::isReWireRegistered()
{
    return reWireRegistrationMatches(m_hives->machine(), productName(), appPaths().programDir);
}

// The tool is started from the program folder. The text of a failure stays in the local `error`,
// so a caller learns only whether the command succeeded.
bool QelAppCtl::registerWithReWire()
{
    const std::vector<ustring> arguments = {u"/appname=" + productName(), u"/architecture=64"};
    ustring error;
    return runElevatedCommand(appPaths().programDir + u"/" + kRegistrationTool, arguments, error);
}

// True means that a message was shown. With ReWire switched off in the preferences, the library is
// not even checked and the result is false.
bool QelAppCtl::reportReWireFailure()
{
    // The preferences are locked for this one read only, so neither the library check nor the
    // message box runs while they are held.
    if (!lockedAppPreferences()->m_enable_rewire)
        return false;
    ustring reason;
    if (checkRewireLibrary(reason) != 0)
        return false;
    ustring text = translate(u"ReWire could not be opened.", kReWireSource);
    text += u" ";
    text += reason;
    showMessageText(text.c_str());
    return true;
}

void QelAppCtl::showReWireSlaveNotice()
{
    const ustring text =
        fillPlaceholder(translate(u"%1% is running as a ReWire slave.", kReWireSource), appPaths().productName);
    showMessageText(text.c_str());
}
