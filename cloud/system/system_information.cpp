/*
 * Finds the folders of the system, the user and the application, and reports time, names,
 * processors and memory. The base class does the composing: getLocation() maps application and
 * company types to a native base folder and appends names, and getNativeLocation(), which refuses
 * everything until the Linux class overrides it, supplies that base. resolveLocation() builds on
 * both to turn a url with a "$NAME" host into a real one. setApplicationInfo() should come first,
 * because without its names the folders are the bare base ones. instance() makes the shared Linux
 * object on first use and hands it to the Kernel for release.
 */
#include "cloud/system/system_information.h"

#include "cloud/base/boxed.h"
#include "cloud/base/kernel.h"
#include "cloud/base/message.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/variant.h"
#include "cloud/io/url.h"
#include "cloud/system/registry_key.h"
#include "framework/platform/file_system.h"
#include "platform/known_folders.h"

#include <pwd.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <new>
#include <string>
#include <vector>

namespace Zyn {

namespace {

struct NamedLocation {
    const char* name;
    LocationType type;
};

// Names have to be in upper case, since locationByName() raises its input before comparing. Types
// not listed here, such as the company folders or plugIns, cannot be reached from a "$NAME" url.
constexpr NamedLocation kNamedLocations[] = {
    {"SYSTEM", Location::system},
    {"PROGRAMS", Location::programs},
    {"SHAREDDATA", Location::sharedData},
    {"SHAREDSETTINGS", Location::sharedSettings},
    {"TEMP", Location::temp},
    {"DESKTOP", Location::desktop},
    {"USERSETTINGS", Location::userSettings},
    {"USERPREFERENCES", Location::userPreferences},
    {"USERDOCS", Location::userDocuments},
    {"USERMUSIC", Location::userMusic},
    {"DOWNLOADS", Location::downloads},
    {"USERCONTENT", Location::userContent},
    {"SHAREDCONTENT", Location::sharedContent},
    {"APPSETTINGS", Location::appSettings},
    {"APPSETTINGSPLATFORM", Location::appSettingsPlatform},
    {"APPSETTINGSALL", Location::appSettingsAll},
    {"APPSUPPORT", Location::appSupport},
    {"DEPLOYMENT", Location::deployment},
};

// Company names that begin with this word share one folder; see getCompanyFolder().
constexpr char kMakerWord[] = "Korvanta";

// Holds no reference: the Kernel is given the object to release, and the destructor clears the
// pointer.
std::atomic<SystemInformation*> gInstance{nullptr};

// The ASCII form of location names and version texts; other units become '?'.
std::string asciiOf(const String& text)
{
    std::string result;
    for (char16_t unit : text.view())
        result += unit < 0x80 ? static_cast<char>(unit) : '?';
    return result;
}

// A name a file system can hold: control characters and ? * / \ < > | : "
// become "_", and a device name of the old systems gets a "_" appended.
String validFileName(const String& name)
{
    std::u16string units(name.view());
    for (char16_t& unit : units)
        if (unit < 32 || (unit < 0x80 && std::strchr("?*/\\<>|:\"", static_cast<char>(unit)) != nullptr))
            unit = u'_';
    std::string upper;
    for (std::size_t i = 0; i < units.size() && i < 8; ++i)
        upper += static_cast<char>(std::toupper(units[i] < 0x80 ? static_cast<int>(units[i]) : '?'));
    static const char* const kDevices[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4",
                                           "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3",
                                           "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
    // Device names have three or four letters, and case does not matter: "con" becomes "con_" and
    // "COM1" becomes "COM1_", while "CONSOLE" is left alone.
    if (units.size() < 5)
        for (const char* device : kDevices)
            if (upper == device)
                units += u'_';
    String result;
    result.append(units.c_str(), static_cast<std::int32_t>(units.size()));
    return result;
}

void setFolder(IUrl& url, const std::string& path)
{
    url.fromPosixPath(path.c_str(), kUrlFolder);
}

bool setFolder(IUrl& url, const std::filesystem::path& path)
{
    // An empty path stands for an unknown folder; the url is then left untouched.
    if (path.empty())
        return false;
    // Passes a std::string to reach the other overload; handing on the path itself would call this
    // function again.
    setFolder(url, path.string());
    return true;
}

bool frameworkFolder(IUrl& url, Core::Platform::FolderType type)
{
    Core::CString256 path;
    Core::Platform::PosixFileSystem().getLocation(path, type);
    if (path.isEmpty())
        return false;
    setFolder(url, std::string(path.c_str()));
    return true;
}

// Marks a failed conversion. Month 0 and day 0 occur in no converted time, so callers can tell it
// apart.
void zero(DateTime& time)
{
    time = DateTime{0, 0, 0, 0, 0, 0, 0};
}

// A tm counts years from 1900 and months from 0: March 5, 2024 becomes year 124, month 2, day 5.
// It has no milliseconds, so callers carry those over themselves. The -1 leaves it to mktime to
// find out about daylight saving; the UTC callers set 0 instead.
std::tm tmOf(const DateTime& time)
{
    std::tm fields{};
    fields.tm_year = time.year - 1900;
    fields.tm_mon = time.month - 1;
    fields.tm_mday = time.day;
    fields.tm_hour = time.hour;
    fields.tm_min = time.minute;
    fields.tm_sec = time.second;
    fields.tm_isdst = -1;
    return fields;
}

void fieldsOf(DateTime& time, const std::tm& fields, std::int32_t millisecond)
{
    time.year = fields.tm_year + 1900;
    time.month = fields.tm_mon + 1;
    time.day = fields.tm_mday;
    time.hour = fields.tm_hour;
    time.minute = fields.tm_min;
    time.second = fields.tm_sec;
    time.millisecond = millisecond;
}

}  // namespace

// -- VersionNumber ---------------------------------------------------------

String VersionNumber::toString(const VersionNumber& version)
{
    const std::string text = std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
                             std::to_string(version.revision) + "." + std::to_string(version.build);
    return String(text.c_str());
}

VersionNumber VersionNumber::fromString(const String& text)
{
    // Parts that are missing or unreadable stay 0: "2.1" gives 2, 1, 0, 0. Text after a fourth dot
    // is ignored.
    std::int32_t parts[4] = {};
    const std::string all = asciiOf(text);
    std::size_t start = 0;
    for (int index = 0; index < 4 && start <= all.size(); ++index) {
        std::size_t end = all.find('.', start);
        if (end == std::string::npos)
            end = all.size();
        const std::string part = all.substr(start, end - start);
        char* stop = nullptr;
        // Takes the number at the start of the part, so "3b" counts as 3, while "beta" leaves stop
        // at the beginning and the part at 0.
        const double value = std::strtod(part.c_str(), &stop);
        // A double outside the range of int32 must not be cast, as the result would be undefined;
        // such a part stays 0.
        if (stop != part.c_str() && std::isfinite(value) && value > -2147483648.0 && value < 2147483648.0)
            parts[index] = static_cast<std::int32_t>(value);
        start = end + 1;
    }
    return VersionNumber{parts[0], parts[1], parts[2], parts[3]};
}

// -- SystemInformation -----------------------------------------------------

SystemInformation& SystemInformation::instance()
{
    SystemInformation* current = gInstance.load();
    if (current != nullptr)
        return *current;
    auto* made = new LinuxSystemInformation;
    // Several threads may each have made an object, but only one exchange succeeds. For the others
    // the failed exchange loads the winner into current, which is what they return after dropping
    // their own.
    if (!gInstance.compare_exchange_strong(current, made)) {
        // Another thread's first call won.
        made->release();
        return *current;
    }
    // Only the winner gets here, so the object is registered once.
    Kernel::instance().addObjectToRelease(made, true);
    return *made;
}

SystemInformation::~SystemInformation()
{
    // A copy of this, because a failed exchange writes into its first argument. Clones and objects
    // from the factory are not the shared instance and leave the pointer as it is.
    SystemInformation* self = this;
    gInstance.compare_exchange_strong(self, nullptr);
    // Likewise withdraws the global interface only if it is this object's, so that nobody is
    // handed a dead one.
    if (getSystemInformation() == static_cast<ISystemInformation*>(this))
        setSystemInformation(nullptr);
    if (m_contentLocation != nullptr)
        m_contentLocation->release();
    if (m_deploymentLocation != nullptr)
        m_deploymentLocation->release();
}

// Makes the base class, whose getNativeLocation() refuses every type; the working Linux object
// comes from instance().
Object* newSystemInformation()
{
    return new (std::nothrow) SystemInformation;
}

MetaClass& SystemInformation::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newSystemInformation, "SystemInformation", nullptr);
    return record;
}

const MetaClass& SystemInformation::metaClass()
{
    return metaClassRecord();
}

const MetaClass& SystemInformation::getMetaClass() const
{
    return metaClass();
}

Result SystemInformation::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    // The pointer handed out carries its own reference, which the caller has to release.
    if (iid == kIidSystemInformation) {
        *object = static_cast<ISystemInformation*>(this);
        retain();
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

// Makes a plain SystemInformation whatever the class of this object. Locations already set are
// shared, not copied: each gets one more reference for the second destructor, and a later
// setLocation() on either object writes into the same Url.
Object* SystemInformation::clone() const
{
    auto* copy = new (std::nothrow) SystemInformation;
    if (copy == nullptr)
        return nullptr;
    copy->m_companyName = m_companyName;
    copy->m_applicationName = m_applicationName;
    copy->m_applicationVersion = m_applicationVersion;
    copy->m_contentLocation = m_contentLocation;
    copy->m_deploymentLocation = m_deploymentLocation;
    if (copy->m_contentLocation != nullptr)
        copy->m_contentLocation->retain();
    if (copy->m_deploymentLocation != nullptr)
        copy->m_deploymentLocation->retain();
    return copy;
}

bool SystemInformation::invokeMethod(Variant& result, Message& message)
{
    if (!message.matches("getLocalTime"))
        return false;
    DateTime now;
    getLocalTime(now);
    auto* boxed = new (std::nothrow) Boxed::DateTime(now);
    result.takeObject(boxed);
    // The variant holds the object by now, so the reference from new is dropped. Without memory
    // the result is a null object and the call still counts as handled.
    if (boxed != nullptr)
        boxed->release();
    return true;
}

// Both names are cleaned here because they are later used as folder names.
void SystemInformation::setApplicationInfo(const String& companyName, const String& applicationName,
                                           std::int32_t applicationVersion)
{
    m_companyName = validFileName(companyName);
    m_applicationName = validFileName(applicationName);
    m_applicationVersion = applicationVersion;
}

bool SystemInformation::setLocation(LocationType type, const IUrl& url)
{
    // Only these two locations can be set; the others are derived and refused.
    Url** stored = type == Location::userContent  ? &m_contentLocation
                   : type == Location::deployment ? &m_deploymentLocation
                                                  : nullptr;
    if (stored == nullptr)
        return false;
    if (*stored == nullptr) {
        *stored = new (std::nothrow) Url;
        if (*stored == nullptr)
            return false;
    }
    Url& location = **stored;
    // Setting the same url again succeeds without a message, so listeners hear of real changes
    // only.
    if (location.isEqualUrl(url, true))
        return true;
    // Copied before the assignment below overwrites it, because listeners are also given the old
    // location.
    auto* previous = new (std::nothrow) Url(static_cast<const IUrl&>(location));
    location.assign(url);
    auto* message = new (std::nothrow)
        Message(type == Location::userContent ? "ContentLocationChanged" : "DeploymentLocationChanged");
    if (message != nullptr) {
        Variant stored;
        // The first argument is the stored Url itself, already changed. Only a change of the
        // content location adds the previous url as a second one.
        stored.setObject(&location);
        message->addArgument(stored);
        if (type == Location::userContent) {
            Variant old;
            old.setObject(previous);
            message->addArgument(old);
        }
        signal(message);
        message->release();
    }
    if (previous != nullptr)
        previous->release();
    return true;
}

bool SystemInformation::getNativeLocation(IUrl&, LocationType)
{
    return false;
}

bool SystemInformation::getApplicationFolder(IUrl& url, LocationType base, bool withVersion, const char* platformFolder)
{
    // Built in a local url and assigned at the end, so the caller's url is untouched when the base
    // folder is unknown.
    Url folder;
    if (!getNativeLocation(folder, base))
        return false;
    if (!m_companyName.isEmpty())
        folder.descend(m_companyName, kUrlFolder);
    if (!m_applicationName.isEmpty()) {
        String name = m_applicationName;
        // The version becomes part of the folder name only when above 0. With company "Acme",
        // application "Synth", version 2 and "x64" the path ends in Acme/Synth 2/x64; with version
        // 0 it ends in Acme/Synth/x64.
        if (withVersion && m_applicationVersion > 0) {
            name.appendCString(kEncodingAscii, " ");
            name.appendNumber(m_applicationVersion);
        }
        folder.descend(name, kUrlFolder);
        // Nested below the application's folder, so without an application name there is no
        // platform folder either.
        if (platformFolder != nullptr)
            folder.descend(String(platformFolder), kUrlFolder);
    }
    url.assign(folder);
    return true;
}

bool SystemInformation::getCompanyFolder(IUrl& url, LocationType base)
{
    Url folder;
    if (!getNativeLocation(folder, base))
        return false;
    if (!m_companyName.isEmpty()) {
        const String maker(kMakerWord);
        // A name that starts with the maker word, say the word followed by " Audio", is cut to the
        // word itself, so all such names meet in one folder. The comparison is case-sensitive, and
        // the length is tested first so that subString() stays within the name.
        const bool isMaker =
            m_companyName.length() >= maker.length() && m_companyName.subString(0, maker.length()).compare(maker) == 0;
        folder.descend(isMaker ? maker : m_companyName, kUrlFolder);
    }
    url.assign(folder);
    return true;
}

bool SystemInformation::getLocation(IUrl& url, LocationType type)
{
    switch (type) {
    case Location::appSettings:
        return getApplicationFolder(url, Location::userSettings, true, nullptr);
    // These two types lead to the same folder, the application's settings folder with "x64" below
    // it.
    case Location::appSettingsPlatform:
    case Location::appSettings64:
        return getApplicationFolder(url, Location::userSettings, true, "x64");
    case Location::appSettings32:
        return getApplicationFolder(url, Location::userSettings, true, "x86");
    // Asked for without the version, so all versions of the application use the same content.
    case Location::sharedContent:
        return getApplicationFolder(url, Location::sharedData, false, nullptr);
    case Location::appSettingsAll:
        return getApplicationFolder(url, Location::sharedSettings, true, nullptr);
    case Location::companyContent:
        return getCompanyFolder(url, Location::sharedData);
    case Location::companySettings:
        return getCompanyFolder(url, Location::sharedSettings);
    case Location::companySupport:
        return getCompanyFolder(url, Location::sharedSupport);
    case Location::userContent:
        if (m_contentLocation == nullptr)
            m_contentLocation = new (std::nothrow) Url;
        if (m_contentLocation == nullptr)
            return true;
        // An empty url means nobody has set the location. The default, the application's folder in
        // the user's documents, is stored and not just returned, so a later change of the
        // application name does not move it. While the documents folder is unknown the url stays
        // empty, and the next call tries again.
        if (m_contentLocation->getProtocol().isEmpty() && m_contentLocation->getHostName().isEmpty() &&
            m_contentLocation->getPath().isEmpty()) {
            Url documents;
            if (getNativeLocation(documents, Location::userDocuments)) {
                if (!m_applicationName.isEmpty())
                    documents.descend(m_applicationName, kUrlFolder);
                m_contentLocation->assign(documents);
            }
        }
        url.assign(*m_contentLocation);
        return true;
    case Location::deployment:
        // Unlike the content location, the fallback is not stored: it is looked up again until
        // setLocation() gives a url.
        if (m_deploymentLocation != nullptr && !m_deploymentLocation->isEmpty()) {
            url.assign(*m_deploymentLocation);
            return true;
        }
        return getNativeLocation(url, Location::appSupport);
    default:
        return getNativeLocation(url, type);
    }
}

// Ignores case, so "temp" and "TEMP" find the same entry. The result 0 means no such name, and
// resolveLocation() relies on that.
LocationType SystemInformation::locationByName(const String& name)
{
    std::string upper = asciiOf(name);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const NamedLocation& entry : kNamedLocations)
        if (upper == entry.name)
            return entry.type;
    return 0;
}

bool SystemInformation::resolveLocation(IUrl& url, const IUrl& placeholder)
{
    const String& host = placeholder.getHostName();
    // Emptiness is tested first because front() must not be called on an empty view.
    if (host.isEmpty() || host.view().front() != u'$')
        return false;
    // Drops the "$". A host of just "$" leaves an empty name, which matches no entry.
    const LocationType type = locationByName(host.subString(1, host.length() - 1));
    if (type == 0)
        return false;
    // The path's segments, "." and ".." resolved; one that climbs above the
    // location is refused.
    std::vector<std::u16string> segments;
    const std::u16string path(placeholder.getPath().view());
    std::size_t start = 0;
    // Segments are settled as text before any folder is touched: "Presets/Old/../Bank" leaves
    // Presets and Bank, while in "a/../../b" the second ".." finds nothing left to remove and the
    // url is refused. Empty segments are dropped, so "a//b" equals "a/b".
    while (start <= path.size()) {
        std::size_t end = path.find(u'/', start);
        if (end == std::u16string::npos)
            end = path.size();
        const std::u16string segment = path.substr(start, end - start);
        if (segment == u"..") {
            if (segments.empty())
                return false;
            segments.pop_back();
        } else if (!segment.empty() && segment != u".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    Url location;
    if (!getLocation(location, type))
        return false;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        String name;
        name.append(segments[i].c_str(), static_cast<std::int32_t>(segments[i].size()));
        // Only the last segment takes the placeholder's type; those before it have to be folders.
        // Without segments the result is the location's own folder.
        location.descend(name, i + 1 == segments.size() ? placeholder.getType() : kUrlFolder);
    }
    // Written last, so a refused placeholder leaves the url alone, and both arguments may be the
    // same object.
    url.assign(location);
    return true;
}

void SystemInformation::getLocalTime(DateTime&) {}

// The base class knows no time zone and treats local time and UTC as equal; the Linux class
// overrides both directions.
void SystemInformation::convertLocalToUTC(DateTime& utc, const DateTime& local)
{
    utc = local;
}

void SystemInformation::convertUTCToLocal(DateTime& local, const DateTime& utc)
{
    local = utc;
}

std::int64_t SystemInformation::getUnixTime()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

void SystemInformation::convertUnixTimeToUTC(DateTime& utc, std::int64_t seconds)
{
    const std::time_t value = static_cast<std::time_t>(seconds);
    std::tm fields{};
    // Fails when the year does not fit into the tm. Otherwise 86400 seconds give January 2, 1970,
    // 00:00:00, with 0 milliseconds.
    if (gmtime_r(&value, &fields) == nullptr) {
        zero(utc);
        return;
    }
    fieldsOf(utc, fields, 0);
}

std::int64_t SystemInformation::convertUTCToUnixTime(const DateTime& utc)
{
    std::tm fields = tmOf(utc);
    fields.tm_isdst = 0;
    // timegm reads the fields as UTC whatever the time zone and carries excess values over, so
    // January 32 counts as February 1. Milliseconds are lost.
    return static_cast<std::int64_t>(timegm(&fields));
}

void SystemInformation::getComputerName(String&) {}

void SystemInformation::getUserName(String&) {}

std::int32_t SystemInformation::getNumberOfCPUs()
{
    return 1;
}

std::int32_t SystemInformation::getNumberOfCores()
{
    // Goes through the virtual call, so a derived class that counts CPUs answers for the cores
    // too.
    return getNumberOfCPUs();
}

void SystemInformation::getMemoryInfo(MemoryInfo&) {}

AsyncOperation* SystemInformation::findInstalledApplications(const String&)
{
    return nullptr;
}

// -- LinuxSystemInformation ------------------------------------------------

bool LinuxSystemInformation::getNativeLocation(IUrl& url, LocationType type)
{
    using Core::Platform::FolderType;
    switch (type) {
    case Location::userSettings:
    case Location::userPreferences:
        return setFolder(url, platform::configHomeFolder());
    case Location::sharedSettings: {
        // The list may be empty; otherwise its first folder is the one used.
        const std::vector<std::filesystem::path> folders = platform::configFolders();
        return !folders.empty() && setFolder(url, folders.front());
    }
    case Location::appSupport:
        return setFolder(url, platform::executableFolder().lexically_normal());
    case Location::plugIns: {
        const std::filesystem::path folder = platform::executableFolder();
        // Emptiness is tested before "Plugins" is appended: an unknown folder would otherwise turn
        // into the relative path "Plugins", which setFolder() accepts.
        return !folder.empty() && setFolder(url, folder.lexically_normal() / "Plugins");
    }
    case Location::system:
        // The explicit std::string picks the overload; a bare literal would convert equally well
        // to a path, and the call would not compile.
        setFolder(url, std::string("/"));
        return true;
    case Location::desktop:
        return setFolder(url, platform::userFolder(platform::UserFolder::desktop));
    case Location::userDocuments:
        return setFolder(url, platform::userFolder(platform::UserFolder::documents));
    case Location::userMusic:
        return setFolder(url, platform::userFolder(platform::UserFolder::music));
    case Location::downloads:
        return setFolder(url, platform::userFolder(platform::UserFolder::downloads));
    case Location::temp:
        return frameworkFolder(url, FolderType::kTempFolder);
    case Location::sharedData:
        return frameworkFolder(url, FolderType::kSharedDataFolder);
    case Location::programs:
        return frameworkFolder(url, FolderType::kApplicationsFolder);
    case Location::sharedSupport:
        return frameworkFolder(url, FolderType::kCommonFilesFolder);
    default:
        return false;
    }
}

void LinuxSystemInformation::getLocalTime(DateTime& time)
{
    readLocalTime(time);
}

void LinuxSystemInformation::convertLocalToUTC(DateTime& utc, const DateTime& local)
{
    tzset();
    std::tm fields = tmOf(local);
    const std::time_t value = mktime(&fields);
    std::tm broken{};
    // mktime returns -1 on failure but also for the last second before 1970 in UTC. A -1 with the
    // year 1969, which is tm_year 69, is therefore taken as a time, and with other years as a
    // failure.
    if (value == static_cast<std::time_t>(-1) && fields.tm_year != 69) {
        zero(utc);
        return;
    }
    if (gmtime_r(&value, &broken) == nullptr) {
        zero(utc);
        return;
    }
    // Neither time_t nor tm holds milliseconds, so they are taken from the input.
    fieldsOf(utc, broken, local.millisecond);
}

void LinuxSystemInformation::convertUTCToLocal(DateTime& local, const DateTime& utc)
{
    // localtime_r, unlike localtime, need not read the time zone setting itself, so it is read
    // here.
    tzset();
    std::tm fields = tmOf(utc);
    fields.tm_isdst = 0;
    const std::time_t value = timegm(&fields);
    std::tm broken{};
    if (localtime_r(&value, &broken) == nullptr) {
        zero(local);
        return;
    }
    fieldsOf(local, broken, utc.millisecond);
}

void LinuxSystemInformation::getComputerName(String& name)
{
    char buffer[256] = {};
    name.clear();
    // One byte less than the buffer is offered and the buffer starts zeroed, so even a cut-off
    // name ends in a zero. On failure the name stays empty.
    if (gethostname(buffer, sizeof buffer - 1) == 0)
        name.appendCString(kEncodingUtf8, buffer);
}

void LinuxSystemInformation::getUserName(String& name)
{
    name.clear();
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no limit; a fixed size is used then.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    // A user without an entry is not an error: the call returns 0 and leaves result null, so both
    // are tested. The name points into buffer and has to be copied out before that goes.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr &&
        result->pw_name != nullptr)
        name.appendCString(kEncodingUtf8, result->pw_name);
}

std::int32_t LinuxSystemInformation::getNumberOfCPUs()
{
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    // A failed query gives -1; at least 1 is reported, so callers may divide by the count.
    return count > 0 ? static_cast<std::int32_t>(count) : 1;
}

AsyncOperation* LinuxSystemInformation::findInstalledApplications(const String& filter)
{
    // The qualifier is needed: without it the name would find this method, which would call itself
    // forever.
    return Zyn::findInstalledApplications(filter);
}

void LinuxSystemInformation::getMemoryInfo(MemoryInfo& info)
{
    struct sysinfo facts {};
    // totalram counts units of mem_unit bytes, and the cast makes the product 64 bits wide. If the
    // call fails, physicalMemory keeps the caller's value.
    if (sysinfo(&facts) == 0)
        info.physicalMemory = static_cast<std::uint64_t>(facts.totalram) * facts.mem_unit;
    // The address space the process may use: its limit, else the user half
    // of a 48-bit address space.
    std::uint64_t total = std::uint64_t{1} << 47;
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        total = static_cast<std::uint64_t>(limit.rlim_cur);
    info.virtualMemory = total;
    std::uint64_t used = 0;
    std::ifstream statm("/proc/self/statm");
    // The first number in statm is the program's size in pages, so 1000 pages of 4096 bytes make
    // 4096000. If it cannot be read, used is 0 and the whole space counts as available.
    if (statm >> used)
        used *= static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    // The values are unsigned, so the comparison keeps a size above the limit from wrapping around
    // to a huge number.
    info.availableVirtualMemory = used < total ? total - used : 0;
}

}  // namespace Zyn
