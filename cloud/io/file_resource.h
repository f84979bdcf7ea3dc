#pragma once
// Zyn::IFileResource: a package addressed by a url with an open count (a
// package folder or a single-file archive), as the package handler opens,
// mounts and reads it. Answered by the package classes' queryInterface.

#include "cloud/base/unknown.h"

#include <cstdint>

namespace Zyn {

class IFileSystem;
class IStream;
class IUrl;

inline constexpr Iid kIidFileResource = iidFromText("{EB6773E4-8372-484E-96FE-D6639AFA4C69}");

class IFileResource : public IUnknown {
public:
    // Refused (false) while the resource is open.
    virtual bool setUrl(const IUrl& url) = 0;
    virtual const IUrl& getUrl() const = 0;
    // Opens for reading; while open, a second call only raises the count.
    virtual bool open(std::int32_t mode) = 0;
    // Reads the resource from a stream it is handed (retained while open);
    // false when open already, when it has a url or reads no other way.
    virtual bool openOnStream(IStream& stream) = 0;
    // Makes a new resource for writing; false when already open.
    virtual bool create(std::int32_t mode) = 0;
    // Makes a new resource that each flush writes into the stream from its
    // start (retained while open); false when open already, when it has a
    // url or writes no other way.
    virtual bool createOnStream(IStream& stream) = 0;
    // Lowers the count, closing at the last; true when not open.
    virtual bool close() = 0;
    virtual bool isOpen() const = 0;
    // The resource's files by url relative to its root (borrowed); null while closed.
    virtual IFileSystem* getRootFileSystem() = 0;
    // Streams that read the resource's files and are not yet released.
    virtual std::int32_t countOpenStreams() const = 0;

protected:
    ~IFileResource() = default;
};

}  // namespace Zyn
