#pragma once
// Zyn::ClassCacheTable: the class cache file of a plug-in collection, parsed
// once per process and kept until the file changes (its device, inode, size
// or modification time), so that each new registry takes unchanged modules
// from memory instead of reading the XML again. Only entries a scan could
// take as they are make it in; any other entry is left to the registry's
// own store, which reports and mends it. Any thread.

#include "cloud/plugins/class_description.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Zyn {

class IUrl;

class ClassCacheTable {
public:
    // One module's entry.
    struct Module {
        Module() = default;
        Module(const Module&) = delete;
        Module& operator=(const Module&) = delete;
        ~Module();

        // The stored modification time, in DateTime::toSeconds.
        std::int64_t modifiedSeconds = 0;
        bool discardable = false;
        VersionDescription* version = nullptr;
        // Without link or module version.
        std::vector<ClassDescription*> classes;
    };

    // The table of the file that the settings name and flags lead to; null
    // when there is no such file or it does not read.
    static std::shared_ptr<const ClassCacheTable> of(const String& settingsName, std::int32_t settingsFlags);

    // Null when the key has no entry that may be taken as it is.
    const Module* find(const String& key) const;
    std::size_t size() const { return m_modules.size(); }

private:
    std::unordered_map<std::u16string, std::unique_ptr<Module>> m_modules;

    // Null when the entry needs the store.
    static std::unique_ptr<Module> parse(Attributes& entry);
};

}  // namespace Zyn
