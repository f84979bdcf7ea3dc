#pragma once
// Zyn::Settings: a named set of sections, each a named attribute list, kept
// by framework components; Zyn::XmlSettings restores itself from and flushes
// itself to an XML ".settings" file in the user's application-settings
// folder. A flush replaces the file in one step: it holds the old bytes or
// the new ones, never a part. One thread at a time per object.

#include "cloud/base/attributes.h"
#include "cloud/base/object.h"
#include "cloud/io/url.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Zyn {

inline constexpr Iid kIidSettingsHandler = iidFromText("{F374B83A-5841-4512-B876-C145A49AD528}");

class Settings;

// Told after a restore and before a flush.
class ISettingsHandler : public IUnknown {
public:
    virtual void onRestore(Settings&) {}
    virtual void onFlush(Settings&) {}

protected:
    ~ISettingsHandler() = default;
};

// Flags of a settings object.
inline constexpr std::int32_t kSettingsCheckName = 1;
inline constexpr std::int32_t kSettingsCheckVersion = 2;
inline constexpr std::int32_t kSettingsCheckLanguage = 4;
inline constexpr std::int32_t kSettingsPlatformFolder = 8;
inline constexpr std::int32_t kSettingsAutoSave = 16;
inline constexpr std::int32_t kSettingsBackup = 32;

class Settings : public Object {
public:
    class Section final : public Object {
    public:
        explicit Section(const String& path = String()) : m_path(path) {}
        ~Section() override;

        const MetaClass& getMetaClass() const override;
        static const MetaClass& metaClass();
        static MetaClass& metaClassRecord();
        // The path and a copy of the attribute list.
        Object* clone() const override;
        bool equals(const Object& other) const override;
        // By path, case-sensitively; by address against other classes.
        int compare(const Object& other) const override;
        // "path" and the attribute list as an unnamed nested list. Loading
        // a section that settings list renames it there too.
        bool load(Storage& storage) override;
        bool save(Storage& storage) const override;

        const String& path() const { return m_path; }
        // Made on first use.
        Attributes& attributes();
        bool hasAttributes() const { return m_attributes != nullptr; }

    private:
        friend class Settings;

        String m_path;
        Attributes* m_attributes = nullptr;
        // How many settings list this section.
        std::int32_t m_listings = 0;
    };

    explicit Settings(const String& name = String()) : m_name(name) {}
    ~Settings() override;

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();

    const String& name() const { return m_name; }
    std::int32_t version() const { return m_version; }
    void setVersion(std::int32_t version) { m_version = version; }
    std::int32_t flags() const { return m_flags; }
    void setFlags(std::int32_t flags) { m_flags = flags; }
    void setFolderNames(const String& first, const String& second);

    // The first listed section whose path compares equal.
    Section* findSection(const String& path) const;
    // The section's list, the section appended when missing; never null.
    Attributes& getAttributes(const String& path);
    // Inserted by path order (the configuration registry's form).
    Section& insertSectionSorted(const String& path);
    bool removeSection(const String& path);
    const std::vector<Section*>& sections() const { return m_sections; }

    // Held until the settings go.
    void addHandler(ISettingsHandler* handler);

    // The name, version and language checks of the flags, then the sections;
    // a refused load keeps the sections.
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;
    virtual bool restore() { return false; }
    virtual bool flush() { return false; }

    // "getAttributes" (path): the section's list.
    bool invokeMethod(Variant& result, Message& message) override;
    // "AutoSaveSettings" flushes with kSettingsAutoSave.
    void notify(ISubject* subject, Message* message) override;

    // The base name, "-" and the current language ("Plugins-de").
    static String makeLanguageName(const String& baseName);
    // In both platform application-settings folders: the name's file, or
    // with all languages every "name-*.settings".
    static void removeFiles(const String& name, bool allLanguages);

protected:
    void removeAllSections();
    void tellHandlers(bool restored);

    String m_firstFolder;
    String m_secondFolder;
    String m_name;
    std::int32_t m_version = 1;
    std::int32_t m_flags = kSettingsCheckName | kSettingsCheckVersion;
    // Changed only through Settings' own members, which keep the index.
    std::vector<Section*> m_sections;
    std::vector<ISettingsHandler*> m_handlers;

private:
    struct PathOrder {
        bool operator()(const String& left, const String& right) const { return left.compare(right) < 0; }
    };
    using SectionIndex = std::multimap<String, Section*, PathOrder>;

    // Lists a section whose path no listed section has.
    void listSection(std::vector<Section*>::iterator place, Section* section);
    void rebuildIndex() const;

    // The sections by path in list order among equal paths, so that the
    // first of a path is its first listed section; rebuilt when a listed
    // section was renamed since it was made.
    mutable SectionIndex m_index;
    mutable std::uint64_t m_indexRenames = 0;
};

class XmlSettings final : public Settings {
public:
    explicit XmlSettings(const String& name = String()) : Settings(name) {}

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();

    // The file in the settings folder: the given name, else the settings'
    // name made a legal file name, else "UserSettings"; ".settings".
    void updatePath(const String& fileName);
    void setFileUrl(const IUrl& url) { m_file = Url(url); }
    const Url& fileUrl() const { return m_file; }

    // True when there is no file or it was read and accepted. A damaged or
    // refused file restores nothing (a warning names it).
    bool restore() override;
    // The handlers' onFlush, then the file.
    bool flush() override;
    // Writes the document at the url; the old file stays on failure.
    bool save(const IUrl& url);
    using Settings::save;

    // "BackupSettings" hands a backup list a copy of the file url with kSettingsBackup.
    void notify(ISubject* subject, Message* message) override;

private:
    void ensurePath();

    Url m_file;
};

Object* newSettings();
Object* newXmlSettings();
Object* newSettingsSection();

}  // namespace Zyn
