#pragma once
// Zyn::FileTypeRegistry: the process-wide list of known file types, found
// by extension regardless of case. Any thread (one lock).

#include "cloud/base/file_system.h"
#include "cloud/io/file_type.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace Zyn {

class FileTypeRegistry final : public IFileTypeRegistry {
public:
    // Created on first use, holding the thirteen built-in types (their
    // descriptions empty until the start hooks set them).
    static FileTypeRegistry& instance();

    // Adds the type; a type of a registered extension replaces its entry.
    void registerFileType(const FileType& type);
    // Built-in types 1 to 13 (1 plain text, 2 XML); the empty type for other numbers.
    FileType getFileType(std::int32_t number) const;

    bool findFileTypeByUrl(const IUrl& url, FileType& type) override;
    bool findFileTypeByExtension(const String& extension, FileType& type) override;

private:
    FileTypeRegistry();

    mutable std::mutex m_lock;
    std::vector<FileType> m_types;
};

}  // namespace Zyn
