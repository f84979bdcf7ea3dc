#pragma once
// Zyn::SystemInformation: the well-known folders, the application's
// identity and the folders made from it, times and machine facts. The
// portable class holds the state and the operations that need no system;
// LinuxSystemInformation answers the folders, times and facts of this
// machine. One object per process (instance()); it takes no lock.

#include "cloud/base/object.h"
#include "cloud/base/system_information.h"
#include "cloud/base/text_encoding.h"
#include "cloud/base/zyn_string.h"

#include <cstdint>

namespace Zyn {

class AsyncOperation;
class ObjectList;
class Url;

using LocationType = std::uint32_t;

namespace Location {
inline constexpr LocationType system = fourCharCode("Syst");
inline constexpr LocationType programs = fourCharCode("Prog");
inline constexpr LocationType sharedData = fourCharCode("ShDt");
inline constexpr LocationType sharedSettings = fourCharCode("ShSe");
inline constexpr LocationType temp = fourCharCode("Temp");
inline constexpr LocationType desktop = fourCharCode("Desk");
inline constexpr LocationType userSettings = fourCharCode("Sett");
inline constexpr LocationType userPreferences = fourCharCode("Pref");
inline constexpr LocationType userDocuments = fourCharCode("Docs");
inline constexpr LocationType userMusic = fourCharCode("Msic");
inline constexpr LocationType downloads = fourCharCode("Dwnl");
inline constexpr LocationType userContent = fourCharCode("Cont");
inline constexpr LocationType sharedContent = fourCharCode("SCnt");
inline constexpr LocationType appSettings = fourCharCode("Apps");
inline constexpr LocationType appSettingsPlatform = fourCharCode("xAps");
inline constexpr LocationType appSettingsAll = fourCharCode("ShAp");
inline constexpr LocationType appSupport = fourCharCode("Supp");
inline constexpr LocationType deployment = fourCharCode("Depl");
inline constexpr LocationType appSettings32 = fourCharCode("As32");
inline constexpr LocationType appSettings64 = fourCharCode("As64");
inline constexpr LocationType companyContent = fourCharCode("CCnt");
inline constexpr LocationType companySettings = fourCharCode("CSet");
inline constexpr LocationType companySupport = fourCharCode("CSup");
inline constexpr LocationType plugIns = fourCharCode("Plug");
inline constexpr LocationType sharedSupport = fourCharCode("ShSp");
}  // namespace Location

struct VersionNumber {
    std::int32_t major = 0;
    std::int32_t minor = 0;
    std::int32_t revision = 0;
    std::int32_t build = 0;

    // "major.minor.revision.build" in decimal.
    static String toString(const VersionNumber& version);
    // Up to four parts between dots, each taken as an integer (a fraction
    // cut off); a missing or non-numeric part is 0.
    static VersionNumber fromString(const String& text);
};

class SystemInformation : public Object, public ISystemInformation {
public:
    // The process-wide object of this platform, made on first call and
    // released with the kernel's objects at unload.
    static SystemInformation& instance();

    SystemInformation() = default;
    ~SystemInformation() override;
    SystemInformation(const SystemInformation&) = delete;
    SystemInformation& operator=(const SystemInformation&) = delete;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

    // A portable object with the same identity sharing both locations.
    Object* clone() const override;
    // "getLocalTime": a new boxed date-time.
    bool invokeMethod(Variant& result, Message& message) override;

    void setApplicationInfo(const String& companyName, const String& applicationName,
                            std::int32_t applicationVersion) override;
    // 'Cont' signals "ContentLocationChanged" (the stored location, a url
    // of the previous value) and 'Depl' "DeploymentLocationChanged" (the
    // stored location), each only when the value changes.
    bool setLocation(LocationType type, const IUrl& url) override;
    bool getLocation(IUrl& url, LocationType type) override;
    // The placeholder's path is resolved ("." and "..") inside the
    // location: a path that would leave it is refused.
    bool resolveLocation(IUrl& url, const IUrl& placeholder) override;
    // Portable defaults: outputs unchanged, conversions copy, one processor.
    void getLocalTime(DateTime& time) override;
    void convertLocalToUTC(DateTime& utc, const DateTime& local) override;
    void convertUTCToLocal(DateTime& local, const DateTime& utc) override;
    std::int64_t getUnixTime() override;
    void convertUnixTimeToUTC(DateTime& utc, std::int64_t seconds) override;
    // The UTC fields taken as UTC (no trip through local time).
    std::int64_t convertUTCToUnixTime(const DateTime& utc) override;
    void getComputerName(String& name) override;
    void getUserName(String& name) override;
    std::int32_t getNumberOfCPUs() override;
    std::int32_t getNumberOfCores() override;
    void getMemoryInfo(MemoryInfo& info) override;
    // The installed applications (registry_key.h): a completed operation
    // the caller releases; none from the portable class.
    virtual AsyncOperation* findInstalledApplications(const String& filter);

    // The location code of one of the eighteen names (any letter case), or 0.
    static LocationType locationByName(const String& name);

    const String& companyName() const { return m_companyName; }
    const String& applicationName() const { return m_applicationName; }
    std::int32_t applicationVersion() const { return m_applicationVersion; }

protected:
    // The platform's own folders; false leaves url untouched.
    virtual bool getNativeLocation(IUrl& url, LocationType type);

private:
    bool getApplicationFolder(IUrl& url, LocationType base, bool withVersion, const char* platformFolder);
    bool getCompanyFolder(IUrl& url, LocationType base);

    String m_companyName;
    String m_applicationName;
    std::int32_t m_applicationVersion = 0;
    Url* m_contentLocation = nullptr;
    Url* m_deploymentLocation = nullptr;
};

// The class's factory: a portable object.
Object* newSystemInformation();

class LinuxSystemInformation final : public SystemInformation {
public:
    void getLocalTime(DateTime& time) override;
    void convertLocalToUTC(DateTime& utc, const DateTime& local) override;
    void convertUTCToLocal(DateTime& local, const DateTime& utc) override;
    void getComputerName(String& name) override;
    void getUserName(String& name) override;
    std::int32_t getNumberOfCPUs() override;
    void getMemoryInfo(MemoryInfo& info) override;
    AsyncOperation* findInstalledApplications(const String& filter) override;

protected:
    // 'Sett'/'Pref' the configuration home, 'ShSe' the first configuration
    // folder, 'Supp' the executable's folder, 'Syst' "/", the XDG user
    // folders, and the framework file system's temporary, shared-data,
    // applications and common-files folders.
    bool getNativeLocation(IUrl& url, LocationType type) override;
};

}  // namespace Zyn
