#pragma once
// The install manifest and the install history: storable objects that travel
// as XML documents of their own ("installdata.xml", "installhistory.xml")
// and own trees of install items. Nothing here installs: the classes hold,
// copy, compare, load and save the data. Each object and its children are
// used by one thread at a time.

#include "cloud/io/storable_object.h"
#include "cloud/service/install_file.h"
#include "cloud/service/install_items.h"
#include "cloud/service/owned_objects.h"
#include "cloud/system/system_information.h"

#include <string>
#include <vector>

namespace Zyn {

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

Object* newManifest();
Object* newHistory();

}  // namespace Zyn
