#pragma once
// Zyn::FileUtilities: the process-wide helpers over a file system; for now
// the rule that numbers a url's name until it names no existing file.

#include <cstdint>

namespace Zyn {

class IFileSystem;
class IUrl;

// Numbers the url's name, "name(n).ext", until the file system reports no
// such file: from 1 when always is set, else from 2 and only when the url
// exists. A name already ending in "(number)" is numbered afresh.
void makeUniqueUrl(IFileSystem& fileSystem, IUrl& url, bool always);

class FileUtilities {
public:
    static FileUtilities& instance();

    void makeUnique(IFileSystem& fileSystem, IUrl& url, bool forceSuffix) { makeUniqueUrl(fileSystem, url, forceSuffix); }
};

}  // namespace Zyn
