#pragma once
// The install manifest model: trees of small framework objects that describe
// what a product consists of (media, packages, files, required and excluded
// applications, actions, included manifests) and the install history. The
// classes hold, copy, compare, load and save the data; nothing here installs.
// A manifest or history travels as an XML document of its own (the storable
// stream form). Each object and its children are used by one thread at a time.

#include "cloud/base/container.h"
#include "cloud/base/cstring.h"
#include "cloud/base/date_time.h"
#include "cloud/base/object.h"
#include "cloud/base/zyn_string.h"
#include "cloud/io/file.h"
#include "cloud/io/storable_object.h"
#include "cloud/io/url.h"
#include "cloud/system/system_information.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zyn {

// No upper limit: at or above it a maximum version is written as "*".
inline constexpr VersionNumber kUnlimitedVersion{1000, 1000, 1000, 1000000};

// Component by component from the first; <0, 0 or >0.
int compareVersions(const VersionNumber& first, const VersionNumber& second);
bool isVersionSet(const VersionNumber& version);

// An owning list of objects whose copy holds copies of the objects.
class OwnedObjects : public ObjectArray {
public:
    OwnedObjects() { setOwnsObjects(true); }
    OwnedObjects(const OwnedObjects& other);
    OwnedObjects& operator=(const OwnedObjects&) = delete;
};

class Item : public Object {
public:
    Item() = default;
    Item(const String& id, const String& title) : m_id(id), m_title(title) {}
    Item(const Item& other);

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
    // Another item with the same identifier (exact case), else the same object.
    bool equals(const Object& other) const override;
    // "id" and "title"; each saved only when not empty.
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;

    const String& id() const { return m_id; }
    const String& title() const { return m_title; }
    void setId(const String& id) { m_id = id; }
    void setTitle(const String& title) { m_title = title; }

private:
    String m_id;
    String m_title;
};

// An item with child items (the unnamed child objects of its stored form).
class ContainerItem : public Item {
public:
    ContainerItem() = default;
    ContainerItem(const ContainerItem& other);

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;

    OwnedObjects& children() { return m_children; }
    const OwnedObjects& children() const { return m_children; }

private:
    OwnedObjects m_children;
};

class Medium final : public Item {
public:
    Medium() = default;
    Medium(const Medium& other);

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
    // "detect", always written (1 or 0).
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;

    bool detect() const { return m_detect; }
    void setDetect(bool detect) { m_detect = detect; }

private:
    bool m_detect = false;
};

class Package final : public ContainerItem {
public:
    Package() = default;
    Package(const Package& other) = default;

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
};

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

class DependentItem final : public Item {
public:
    DependentItem() = default;
    DependentItem(const DependentItem& other) = default;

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
    enum Text { kParent, kFile, kMedium, kIcon, kLicense, kSource, kTarget, kUnpack, kFinishAction, kTextCount };
    const String& text(Text which) const { return m_texts[which]; }
    void setText(Text which, const String& value) { m_texts[which] = value; }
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

class Action final : public ContainerItem {
public:
    Action() = default;
    Action(const Action& other);

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
    // The children, then "type" (always written).
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;

    const CString& type() const { return m_type; }
    void setType(const char* type) { m_type = CString(type); }

private:
    CString m_type;
};

class IncludeItem final : public Item {
public:
    IncludeItem() = default;
    IncludeItem(const IncludeItem& other);

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
    // "url", always written.
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;

    const String& url() const { return m_url; }
    void setUrl(const String& url) { m_url = url; }

private:
    String m_url;
};

class HistoryEntry final : public Item {
public:
    HistoryEntry() = default;
    HistoryEntry(const HistoryEntry& other);

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
    // The nested "date" (a boxed date-time) and "path" (a url).
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;

    const DateTime& date() const { return m_date; }
    void setDate(const DateTime& date) { m_date = date; }
    const Url& path() const { return m_path; }
    Url& path() { return m_path; }

private:
    DateTime m_date;
    Url m_path;
};

// The classes a stored manifest or history may make (persistent or class names).
const std::vector<std::string>& installDocumentClasses();

class Manifest final : public StorableObject {
public:
    static constexpr const char* kFileName = "installdata.xml";

    Manifest() = default;
    Manifest(const Manifest& other);

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
    using StorableObject::load;
    using StorableObject::save;
    // "version", then the children sorted into the five lists.
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;
    // Only the install classes, dates and urls are made from the document.
    bool loadFrom(IStream& stream) override;

    // The Base64 text decoded and loaded as the stored document.
    bool loadFromBase64Text(const String& text);

    const VersionNumber& version() const { return m_version; }
    void setVersion(const VersionNumber& version) { m_version = version; }
    OwnedObjects& media() { return m_media; }
    OwnedObjects& packages() { return m_packages; }
    OwnedObjects& files() { return m_files; }
    OwnedObjects& actions() { return m_actions; }
    OwnedObjects& includes() { return m_includes; }
    const OwnedObjects& media() const { return m_media; }
    const OwnedObjects& packages() const { return m_packages; }
    const OwnedObjects& files() const { return m_files; }
    const OwnedObjects& actions() const { return m_actions; }
    const OwnedObjects& includes() const { return m_includes; }

private:
    VersionNumber m_version;
    OwnedObjects m_media;
    OwnedObjects m_packages;
    OwnedObjects m_files;
    OwnedObjects m_actions;
    OwnedObjects m_includes;
};

class History final : public StorableObject {
public:
    static constexpr const char* kFileName = "installhistory.xml";

    History() = default;
    History(const History& other);

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
    using StorableObject::load;
    using StorableObject::save;
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;
    bool loadFrom(IStream& stream) override;

    const VersionNumber& version() const { return m_version; }
    void setVersion(const VersionNumber& version) { m_version = version; }
    OwnedObjects& entries() { return m_entries; }
    const OwnedObjects& entries() const { return m_entries; }

private:
    VersionNumber m_version;
    OwnedObjects m_entries;
};

Object* newItem();
Object* newMedium();
Object* newPackage();
Object* newInstallFile();
Object* newExecutable();
Object* newDependentItem();
Object* newRequiredApp();
Object* newExcludedApp();
Object* newRequiredFramework();
Object* newAction();
Object* newIncludeItem();
Object* newManifest();
Object* newHistoryEntry();
Object* newHistory();

}  // namespace Zyn
