#pragma once
// The files of an install manifest: one file to install (its placement,
// size, flags, required applications and dependent items), the file to
// execute, and the applications and frameworks a file requires or excludes
// in a version range. Each object and its children are used by one thread
// at a time.

#include "cloud/base/cstring.h"
#include "cloud/base/date_time.h"
#include "cloud/base/object.h"
#include "cloud/base/zyn_string.h"
#include "cloud/io/file.h"
#include "cloud/service/install_items.h"
#include "cloud/service/owned_objects.h"
#include "cloud/service/stored_values.h"
#include "cloud/system/system_information.h"

#include <cstdint>

namespace Zyn {

class RequiredApp : public Item {
public:
    RequiredApp() = default;
    explicit RequiredApp(const String& id) : Item(id, String()) {}
    RequiredApp(const RequiredApp& other);

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
    // "minVersion" and "maxVersion"; a missing, blank or "*" maximum has no limit.
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;

    const VersionNumber& minimumVersion() const { return m_minimum; }
    const VersionNumber& maximumVersion() const { return m_maximum; }
    void setMinimumVersion(const VersionNumber& version) { m_minimum = version; }
    void setMaximumVersion(const VersionNumber& version) { m_maximum = version; }

private:
    VersionNumber m_minimum;
    VersionNumber m_maximum;
};

class ExcludedApp final : public RequiredApp {
public:
    ExcludedApp() = default;
    ExcludedApp(const ExcludedApp& other) = default;

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
};

class RequiredFramework final : public RequiredApp {
public:
    RequiredFramework() = default;
    RequiredFramework(const RequiredFramework& other) = default;

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
};

namespace Install {

// One file to install; it also answers the file descriptor interface.
class File : public Item, public IFileDescriptor {
public:
    File() = default;
    explicit File(const String& id) : Item(id, String()) {}
    File(const File& other);

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;

    // IFileDescriptor: the title, the "file" text, the type of its
    // extension, the size truncated; no time; "Package:ID" set to the id.
    bool getTitle(String& title) const override;
    bool getFileName(String& name) const override;
    bool getFileType(FileType& type) const override;
    bool getFileSize(std::int64_t& size) const override;
    bool getFileTime(DateTime& time) const override;
    bool getMetaInfo(Attributes& info) const override;

    // The texts: "parent", "file", "medium", "icon", "license", "source",
    // "target", "unpack", "finishAction".
    enum class Text { parent, file, medium, icon, license, source, target, unpack, finishAction };
    static constexpr int kTextCount = 9;
    const String& text(Text which) const { return m_texts[static_cast<int>(which)]; }
    void setText(Text which, const String& value) { m_texts[static_cast<int>(which)] = value; }
    double size() const { return m_size; }
    void setSize(double size) { m_size = size; }
    bool restart() const { return m_restart; }
    bool recommended() const { return m_recommended; }
    bool minimum() const { return m_minimum; }
    bool sharedLocation() const { return m_sharedLocation; }
    void setRestart(bool on) { m_restart = on; }
    void setRecommended(bool on) { m_recommended = on; }
    void setMinimum(bool on) { m_minimum = on; }
    void setSharedLocation(bool on) { m_sharedLocation = on; }

    OwnedObjects& requiredApps() { return m_requiredApps; }
    const OwnedObjects& requiredApps() const { return m_requiredApps; }
    OwnedObjects& dependents() { return m_dependents; }
    const OwnedObjects& dependents() const { return m_dependents; }

private:
    String m_texts[kTextCount];
    double m_size = 0;
    bool m_restart = false;
    bool m_recommended = false;
    bool m_minimum = false;
    bool m_sharedLocation = false;
    OwnedObjects m_requiredApps;
    OwnedObjects m_dependents;
};

}  // namespace Install

class Executable final : public Install::File {
public:
    Executable() = default;
    Executable(const Executable& other) = default;

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
};

Object* newInstallFile();
Object* newExecutable();
Object* newRequiredApp();
Object* newExcludedApp();
Object* newRequiredFramework();

}  // namespace Zyn
