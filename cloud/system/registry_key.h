#pragma once
// Zyn::RegistryKey: string values below a fixed key of the registry, with
// "\" or "/" between the key's parts. Roots 0 and 2 read the machine's
// read-only hive; root 1 is the library's own user hive, a file beside the
// program's (which keeps its hive in memory and saves it whole): each call
// reads that file afresh and each write saves it, under one lock, so the
// program's file is never touched. The view is kept but both views are one
// store here. Any thread.

#include "cloud/base/zyn_string.h"

#include <cstdint>
#include <filesystem>

namespace Zyn {

class AsyncOperation;

class ObjectList;

inline constexpr std::int32_t kRegistryClassesRoot = 0;
inline constexpr std::int32_t kRegistryCurrentUser = 1;
inline constexpr std::int32_t kRegistryLocalMachine = 2;

// The file of the library's user keys: "cloud-registry" beside the
// program's user hive.
std::filesystem::path libraryUserHiveFile();

class RegistryKey {
public:
    RegistryKey(std::int32_t root, const String& keyPath, std::int32_t view = 0);

    // keyPath, then subPath and "\" when subPath is not empty.
    String buildPath(const String& subPath) const;
    // True only for a REG_SZ value of at most 8192 bytes.
    bool readString(String& value, const String& subPath, const String& valueName) const;
    // Writes REG_SZ into the user hive; false for the machine's roots.
    bool writeString(const String& value, const String& subPath, const String& valueName) const;

    std::int32_t root() const { return m_root; }
    std::int32_t view() const { return m_view; }

private:
    std::int32_t m_root;
    String m_keyPath;
    std::int32_t m_view;
};

// The machine's uninstall entries as attribute lists ("Package:Executable",
// "Package:Name", "Package:Icon", and "Package:Vendor" and
// "Package:Version" when given): entries with a name and an icon whose file
// exists, each executable once; with a filter, only names that contain one
// of its words (split at "," and ";", any letter case). The search runs
// inside the call: an operation already completed whose result is the
// owning list; the caller releases the operation. Null only when memory
// runs out.
AsyncOperation* findInstalledApplications(const String& filter);

// The url text of the main image's path in lower case.
String makeExecutableValueName();

}  // namespace Zyn
