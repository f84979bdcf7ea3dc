/*
 * Each package turns a relative name into a longer path and passes it on: a folder package to the
 * file system, a sub-package to its parent, which checks and joins it again. With folder "data"
 * and prefix "maps", "a.bin" becomes "maps/a.bin" and then "data/maps/a.bin". Names that are
 * refused or do not fit fail before anything is opened.
 */
#include "framework/portable/file_package.h"

#include "framework/platform/file_stream.h"
#include "framework/platform/file_system.h"
#include "framework/portable/file_storage_context.h"

#include <cstring>

namespace Core::Portable {

namespace {

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

// True when no component of the text is "..".
bool hasNoParentComponent(const char* text)
{
    const char* component = text;
    for (const char* p = text;; ++p) {
        if (*p == 0 || isSeparator(*p)) {
            // Checked at each separator and at the end. In "a/../b" the second component is
            // exactly two dots and fails, while "..." and "a..b" pass.
            if (p - component == 2 && component[0] == '.' && component[1] == '.')
                return false;
            if (*p == 0)
                return true;
            component = p + 1;
        }
    }
}

bool isAbsolute(const char* text)
{
    // Empty text is not absolute, which lets a sub-package have an empty prefix.
    return isSeparator(text[0]);
}

// Appends name to path behind a separator; false when it did not all fit.
bool appendChecked(CString256& path, const char* name)
{
    // A fixed string can cut what does not fit, and a cut path could name another file. "data" and
    // "a.bin" must give 4 + 1 + 5 = 10 characters; "data/" adds no separator and also gives 10.
    const int expected = path.length() + (path.lastChar() == kPathSeparator ? 0 : 1) + int(std::strlen(name));
    path.appendPathComponent(name);
    return path.length() == expected;
}

}  // namespace

bool FilePackage::isValidName(const char* name)
{
    return name != nullptr && name[0] != 0 && !isAbsolute(name) && hasNoParentComponent(name);
}

FolderPackage::FolderPackage(const char* folderPath, std::int32_t mode) : m_folderPath(folderPath), m_mode(mode) {}

bool FolderPackage::joinPath(const char* name, CString256& path) const
{
    if (!isValidName(name))
        return false;
    path.assign(m_folderPath.c_str());
    return appendChecked(path, name);
}

bool FolderPackage::exists(const char* name)
{
    CString256 path;
    return joinPath(name, path) && Platform::getFileSystem().fileExists(path.c_str());
}

std::unique_ptr<IO::Stream> FolderPackage::openStream(const char* name)
{
    CString256 path;
    if (!joinPath(name, path))
        return nullptr;
    if (m_mode == kLoadIntoMemory)
        return FileStorageContext::loadFileToMemory(path.c_str());
    auto stream = std::make_unique<Platform::PosixFileStream>();
    if (!stream->open(path.c_str(), 0))
        return nullptr;
    return stream;
}

// The length is tested on the caller's text, since the stored copy cannot show whether it was cut.
SubPackage::SubPackage(FilePackage& parent, const char* prefix)
    : m_parent(parent), m_prefix(prefix),
      m_validPrefix(prefix != nullptr && std::strlen(prefix) <= std::size_t(CString256::kMaxLength) &&
                    !isAbsolute(prefix) && hasNoParentComponent(prefix))
{}

bool SubPackage::joinName(const char* name, CString256& joined) const
{
    if (!m_validPrefix || !isValidName(name))
        return false;
    // The name passes through unchanged, with no leading separator that would make it absolute for
    // the parent.
    if (m_prefix.isEmpty()) {
        joined.assign(name);
        return joined.length() == int(std::strlen(name));
    }
    joined.assign(m_prefix.c_str());
    return appendChecked(joined, name);
}

bool SubPackage::exists(const char* name)
{
    CString256 joined;
    return joinName(name, joined) && m_parent.exists(joined.c_str());
}

std::unique_ptr<IO::Stream> SubPackage::openStream(const char* name)
{
    CString256 joined;
    if (!joinName(name, joined))
        return nullptr;
    return m_parent.openStream(joined.c_str());
}

}  // namespace Core::Portable
