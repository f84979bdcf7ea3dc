#pragma once
// Zyn::LanguagePack: one more language for the application: its locale
// description ("localeinfo.xml"), translation catalogues grouped into
// tables (folders below "tables", named in "tables.properties") and named
// resource files (below "resources", named in "resources.properties"),
// described by "metainfo.xml". Packs here are folders. One thread at a
// time; the locale manager serialises its callers.

#include "cloud/base/object.h"
#include "cloud/base/object_list.h"
#include "cloud/base/string_dictionary.h"
#include "cloud/io/file_resource.h"
#include "cloud/io/url.h"
#include "cloud/system/locale_info.h"

namespace Zyn {

class IUrlFilter;

inline constexpr Iid kIidLanguagePack = iidFromText("{D46924A7-4D74-42C1-A01A-285AA83E4EED}");

class ILanguagePack : public IUnknown {
public:
    virtual String getTitle() const = 0;
    virtual CString getLanguage() const = 0;
    // The mapped resource file, when the map names it and it exists.
    virtual bool getResourceUrl(IUrl& url, const String& name) const = 0;
    virtual std::int32_t getRevision() const = 0;

protected:
    ~ILanguagePack() = default;
};

class LanguagePack final : public FileResource, public ILanguagePack {
public:
    explicit LanguagePack(const IUrl& url);
    ~LanguagePack() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    // Same url; ordered by title; the clone shares the description.
    bool equals(const Object& other) const override;
    int compare(const Object& other) const override;
    Object* clone() const override;

    String getTitle() const override { return m_info->getTitle(); }
    CString getLanguage() const override { return m_info->getLanguage(); }
    bool getResourceUrl(IUrl& url, const String& name) const override;
    std::int32_t getRevision() const override { return m_revision; }

    // open and close count: the first open reads the pack and mounts it
    // hidden under its package ID, the last close unmounts it. Opening fails
    // when the pack has no description, no "Package:ID", no language, or a
    // package of the same ID is mounted (the package handler warns).
    // The mounted package's files; null while closed.
    IFileSystem* getRootFileSystem() override;
    // The open pack's package root (a package file is its own); while
    // closed, the folder of its "metainfo.xml".
    void getRootLocation(IUrl& root) const override;
    std::int32_t countOpenStreams() const override;
    // The description alone, the pack left closed.
    bool readLocaleInfo();
    // The table's folder (the table name itself when the map has none);
    // false when the pack is closed, the folder is missing or would leave
    // the pack.
    bool getTableUrl(IUrl& url, const String& tableName) const;

    LocaleInfo& localeInfo() { return *m_info; }
    const String& packageId() const { return m_packageId; }

protected:
    bool openResource(std::int32_t) override { return openPackage(); }
    // A pack is only read.
    bool createResource(std::int32_t) override { return false; }
    bool closeResource() override;

private:
    bool openPackage();
    void closePackage();
    bool insidePack(Url& url, const char* folder, const String& path, std::int32_t type) const;

    LocaleInfo* m_info;
    StringDictionary* m_tables;
    StringDictionary* m_resources;
    String m_packageId;
    // The mounted package (a package file, zip file or folder package); null while closed.
    Object* m_mounted = nullptr;
    std::int32_t m_revision = 0;
};

// True for a folder holding "metainfo.xml" and for such a file itself.
bool isFolderPackage(const IUrl& url);

struct LanguagePackList {
    // Appends the packs of the folder not yet in the list whose description
    // reads and whose entry names the filter (or none) accepts; the number added.
    static std::int32_t collect(ObjectList& packs, const IUrl& folder, const IUrlFilter* filter);
};

}  // namespace Zyn
