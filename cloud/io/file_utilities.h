#pragma once
// Zyn::FileUtilities: the process-wide helpers over a file system; for now
// the rule that numbers a url's name until it names no existing file.

#include <cstdint>

namespace Zyn {

class IFileSystem;
class IProgressNotify;
class IStream;
class IUrl;
class Object;
class String;

// Numbers the url's name, "name(n).ext", until the file system reports no
// such file: from 1 when always is set, else from 2 and only when the url
// exists. A name already ending in "(number)" is numbered afresh.
void makeUniqueUrl(IFileSystem& fileSystem, IUrl& url, bool always);

// Characters no file name may hold ("?*/\\<>|:\"", tab, line ends and every
// other code below 32) become "_"; a reserved device name of at most four
// bytes ("CON", "COM1" ...) gains a "_".
void makeLegalFileName(String& name);

class FileUtilities {
public:
    // Reads one stored object from a stream into the target, or into the
    // object the stream names when the target is null; the object (a
    // reference the caller releases) or null.
    using ObjectReader = Object* (*)(IStream& stream, Object* target);

    static FileUtilities& instance();

    void makeUnique(IFileSystem& fileSystem, IUrl& url, bool forceSuffix) { makeUniqueUrl(fileSystem, url, forceSuffix); }
    // Copies from both streams' positions in chunks of 8192 bytes: count
    // bytes, or with a negative count all (to the end of a seekable source).
    // False on a read error, a short write or cancellation; what was
    // written stays.
    bool copyStream(IStream& destination, IStream& source, IProgressNotify* progress, std::int64_t count) const;
    // Null until the archive that reads stored objects installs its reader.
    Object* readObject(IStream& stream, Object* target) const;
    void setObjectReader(ObjectReader reader) { m_reader = reader; }

    // A file url inside a mounted folder package as the package's url
    // (a new url for the caller), else null; null until the package
    // handler installs its look-up.
    using PackageUrlResolver = IUrl* (*)(const IUrl& url);
    IUrl* getPackageUrl(const IUrl& url) const { return m_packageUrls != nullptr ? m_packageUrls(url) : nullptr; }
    void setPackageUrlResolver(PackageUrlResolver resolver) { m_packageUrls = resolver; }

private:
    ObjectReader m_reader = nullptr;
    PackageUrlResolver m_packageUrls = nullptr;
};

}  // namespace Zyn
