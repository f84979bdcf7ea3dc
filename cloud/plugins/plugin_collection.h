#pragma once
// Zyn::PlugInCollection: finds code modules in folders and keeps the modules
// it took in, a cache section per module file (so that an unchanged file is
// taken in from the cache without loading it) and a crash guard (a module's
// blacklist section is marked not clean before it is loaded, so that one
// that brings the process down is refused on the next run). Only folders
// the program trusts are scanned: the install's plug-in folder and the
// absolute folders named at start; a folder or file writable by group or
// others, owned by another user than the user or root, or below the
// temporary, download, content or cache folder is refused with a warning.
// The thread that configures the framework.

#include "cloud/base/date_time.h"
#include "cloud/base/object.h"
#include "cloud/io/url.h"

#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Zyn {

class Module;
class Settings;
class XmlSettings;

// What a scan reports; all optional.
class IScanProgress {
public:
    virtual void setText(const String& text) = 0;
    virtual void setProgress(double value, std::int32_t flag) = 0;
    virtual bool isCanceled() = 0;

protected:
    ~IScanProgress() = default;
};

class PlugInCollection : public Object {
public:
    PlugInCollection(const String& name, const String& blacklistName);
    ~PlugInCollection() override;

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

    // The hooks the registry supplies.
    virtual Settings& moduleCache();
    // The code-module type's extension, any case.
    virtual bool isModuleFile(const IUrl& url);
    // A new module for the file (the caller's reference), or null.
    virtual Module* createModule(const IUrl& url);
    // The file's last-write time, local, milliseconds 0.
    virtual void getModifiedTime(DateTime& time, Module& module);
    virtual bool restoreFromCache(const String& key, Module& module);
    // The module's classes from a cache kept outside moduleCache(), when its
    // entry there may be taken as it is; false leaves the module to the store.
    virtual bool restoreFromSharedCache(const String& key, const DateTime& time, Module& module);
    virtual bool registerModule(const String& key, Module& module);
    void forgetModule(const String& key);

    // Modules taken in from the folder (trusted folders only).
    std::int32_t scanFolder(const IUrl& folder, bool recursive, IScanProgress* progress);
    bool loadModuleFile(const IUrl& url);
    bool isCacheValid(const String& key, const DateTime& time, Module& module);
    void storeModifiedTime(const String& key, const DateTime& time);
    // True: go ahead and load. A module whose last load did not finish is
    // refused with one warning event; else its section is marked not clean
    // and saved at once.
    bool checkClean(const String& key, const String& fileName);

    // The section "key" made anew with a copy of the url of every module the
    // filter accepts (all without one).
    void saveModuleList(const String& key, bool (*filter)(const Module&, const void*), const void* context);
    // Every listed module file that is trusted and a module file is taken in
    // from the cache; false when there is no such section.
    bool restoreModuleList(const String& key);

    // "XXXXXXXX/name.ext": the folder path's string hash and the file name.
    static String cacheKey(const IUrl& url);

    // Folders that may be scanned, besides the install's plug-in folder.
    // Only absolute folders are taken.
    void addTrustedFolder(const IUrl& folder);
    // The install's plug-in folder and the added ones.
    std::vector<Url> trustedFolders() const;
    // False, with a warning, for a folder or file that may not be loaded from.
    bool isTrusted(const IUrl& url, bool folder) const;

    const String& name() const { return m_name; }
    const String& blacklistName() const { return m_blacklistName; }
    const std::vector<Module*>& modules() const { return m_modules; }
    // Takes over the reference.
    void addModule(Module* module);
    // Out of the array and released; false when it is not there.
    bool removeModule(Module* module);
    // An equal module, or one of the same file.
    bool containsModule(const Module& module) const;

    // The blacklist store: made and restored from its file, or released.
    XmlSettings* createBlacklist() const;
    XmlSettings* blacklist() const { return m_blacklist; }
    void setBlacklist(XmlSettings* store);

    const IUrl* scanRoot() const { return m_scanRoot; }
    void setScanRoot(const IUrl* url) { m_scanRoot = url; }

protected:
    // After the subclass emptied the modules array itself.
    void clearModulePaths()
    {
        m_modulePaths.clear();
        m_moduleFiles.clear();
    }
    std::vector<Module*> m_modules;

private:
    String m_name;
    String m_blacklistName;
    const IUrl* m_scanRoot = nullptr;
    XmlSettings* m_blacklist = nullptr;
    std::vector<Url> m_trusted;
    // The modules' url paths, for the look-up of a module found again.
    std::unordered_multiset<std::u16string> m_modulePaths;
    // The files (device and inode) of the modules, so that a file reached by two paths is taken once.
    std::multiset<std::pair<std::uint64_t, std::uint64_t>> m_moduleFiles;
    // The resolved folders isTrusted compares with.
    struct TrustPaths {
        std::vector<std::string> trusted;
        // Temporary, download and content folders, then the cache's.
        std::vector<std::string> below;
        std::vector<std::string> cache;
        // The last file's folder as named and resolved: the files of one
        // folder resolve it once.
        mutable std::string folder;
        mutable std::string resolvedFolder;
        // The last file found trusted, and its device and inode.
        mutable std::string file;
        mutable std::pair<std::uint64_t, std::uint64_t> fileId;
    };
    // Device and inode of the module's file; zeros when it has none.
    std::pair<std::uint64_t, std::uint64_t> fileOf(const Module& module) const;
    TrustPaths trustPaths() const;
    bool isTrusted(const IUrl& url, bool folder, const TrustPaths& paths) const;
    // Made once per top-level scan.
    const TrustPaths* m_scanPaths = nullptr;
};

// The process-wide module cache of collections without their own.
Settings& defaultModuleCache();

// An unnamed collection without a blacklist name.
Object* newPlugInCollection();

}  // namespace Zyn
