#pragma once
// Zyn::FileUtilities: the process-wide helpers for file names and streams:
// legal and numbered names, date stamps inside names, temporary locations
// and the stream helpers (copy, window, seekable view, buffering, memory
// copy, text with a byte-order mark). Stateless apart from the hooks the
// framework installs at load; any thread.

#include "cloud/base/text_encoding.h"

#include <cstdint>

namespace Zyn {

struct DateTime;
class IFileSystem;
class IMemoryStream;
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
    // A new stream (a reference for the caller) that keeps everything written
    // in memory and writes it into the target in one piece at its release.
    using WriteBufferMaker = IStream* (*)(IStream& target);

    static FileUtilities& instance();

    void makeUnique(IFileSystem& fileSystem, IUrl& url, bool forceSuffix)
    {
        makeUniqueUrl(fileSystem, url, forceSuffix);
    }
    void makeLegal(String& name) const { makeLegalFileName(name); }
    // " yyyymmdd-hhmmss" of the current local time.
    void appendDateTimeStamp(String& name) const;
    // The first position from which " %4d%2d%2d-%2d%2d%2d" reads all six
    // numbers (white space before the digits optional); the text before it
    // and the text after the stamp (as appendDateTimeStamp writes it)
    // trimmed. False, nothing changed, when no position matches.
    bool scanDateTimeStamp(DateTime& time, const String& name, String* prefix, String* suffix) const;
    // The temporary folder with a new folder level named by a braced GUID;
    // not created.
    IUrl& makeTempFolderUrl(IUrl& url) const;
    // The temporary folder, the folder part of name ("a/b" as one legal
    // folder "a_b"), then the legal file name ("~temp" when empty) with "_"
    // and the performance counter in milliseconds before its extension;
    // numbered when that file exists.
    IUrl& makeTempFileUrl(IUrl& url, const String& name) const;
    // Copies from both streams' positions in chunks of 8192 bytes: count
    // bytes, or with a negative count all (to the end of a seekable source).
    // False on a read error, a short write or cancellation; what was
    // written stays.
    bool copyStream(IStream& destination, IStream& source, IProgressNotify* progress, std::int64_t count) const;
    // New streams, a reference for the caller, or null.
    // The bytes [start, start + length) of the stream, which it retains.
    IStream* createSectionStream(IStream& stream, std::int64_t start, std::int64_t length, bool writable) const;
    // A seekable stream itself (one more reference); else for reading its
    // memory copy, for writing the installed write buffer over it.
    IStream* createSeekableStream(IStream& stream, bool forWriting) const;
    // size -1: 65536 bytes.
    IStream* createBufferedStream(IStream& stream, std::int32_t size) const;
    // The source's bytes (from 0 for a seekable source) into the destination
    // or a new memory stream, rewound; null when a read fails or memory runs out.
    IMemoryStream* copyToMemoryStream(IStream& source, IMemoryStream* destination) const;
    // The text in the encoding, at position 0: "UTF8" after EF BB BF,
    // "U16L" after FF FE, "U16B" big-endian after FE FF, any other encoding
    // the converted bytes alone.
    IMemoryStream* createTextStream(const String& text, TextEncoding encoding) const;
    // The object's "Package:ID" as text, empty when it has none.
    String packageId(Object& object) const;

    // Null until the archive that reads stored objects installs its reader.
    Object* readObject(IStream& stream, Object* target) const;
    void setObjectReader(ObjectReader reader) { m_reader = reader; }
    // Installed by the system services; without one a write view is refused.
    void setWriteBufferMaker(WriteBufferMaker maker) { m_writeBuffer = maker; }

    // A file url inside a mounted folder package as the package's url
    // (a new url for the caller), else null; null until the package
    // handler installs its look-up.
    using PackageUrlResolver = IUrl* (*)(const IUrl& url);
    IUrl* getPackageUrl(const IUrl& url) const { return m_packageUrls != nullptr ? m_packageUrls(url) : nullptr; }
    void setPackageUrlResolver(PackageUrlResolver resolver) { m_packageUrls = resolver; }

private:
    ObjectReader m_reader = nullptr;
    WriteBufferMaker m_writeBuffer = nullptr;
    PackageUrlResolver m_packageUrls = nullptr;
};

}  // namespace Zyn
