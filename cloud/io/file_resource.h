#pragma once
// Zyn::IFileResource: a package addressed by a url with an open count (a
// package folder or a single-file archive), as the package handler opens,
// mounts and reads it, and the root location its files are found under.
// Zyn::FileResource: the base of such packages, which keeps the url and the
// count and leaves opening, creating and closing to its subclasses.

#include "cloud/base/meta_class.h"
#include "cloud/base/object.h"
#include "cloud/base/unknown.h"
#include "cloud/io/url.h"

#include <cstdint>

namespace Zyn {

class IFileSystem;
class IStream;
class IUrl;

inline constexpr Iid kIidFileResource = iidFromText("{FF69B3B7-4BAE-4CFF-9A14-E89E11AF2697}");

class IFileResource : public IUnknown {
public:
    // Refused (false) while the resource is open.
    virtual bool setUrl(const IUrl& url) = 0;
    virtual const IUrl& getUrl() const = 0;
    // Where the resource's files are: a folder package's folder, an
    // archive's own url; paths inside the package are placed below it.
    virtual void getRootLocation(IUrl& root) const = 0;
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
    // True while open, else whether the file system finds the url.
    virtual bool exists() = 0;
    virtual bool isOpen() const = 0;
    // Removes the resource's file (or folder) through the file system with
    // the removal flags; refused while open.
    virtual bool remove(std::int32_t flags) = 0;
    // The resource's files by url relative to its root (borrowed); null while closed.
    virtual IFileSystem* getRootFileSystem() = 0;
    // Streams that read the resource's files and are not yet released.
    virtual std::int32_t countOpenStreams() const = 0;

protected:
    ~IFileResource() = default;
};

// The open count: open raises it (opening at the first), close lowers it
// (closing at the last). One thread at a time.
class FileResource : public Object, public IFileResource {
public:
    FileResource() = default;
    explicit FileResource(const IUrl& url) : m_url(url) {}
    FileResource(const FileResource&) = delete;
    FileResource& operator=(const FileResource&) = delete;

    // Answers the resource interface, then Object's.
    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();

    bool setUrl(const IUrl& url) override;
    const IUrl& getUrl() const override { return m_url; }
    // The url.
    void getRootLocation(IUrl& root) const override { root.assign(m_url); }
    bool open(std::int32_t mode) override;
    bool create(std::int32_t mode) override;
    bool close() override;
    bool exists() override;
    bool isOpen() const override { return m_openCount > 0; }
    bool remove(std::int32_t flags) override;
    bool openOnStream(IStream&) override { return false; }
    bool createOnStream(IStream&) override { return false; }

protected:
    ~FileResource() override = default;
    // Called with the count at 0; the count changes only when they succeed.
    virtual bool openResource(std::int32_t mode) = 0;
    virtual bool createResource(std::int32_t mode) = 0;
    // Called with the count at 1.
    virtual bool closeResource() = 0;
    // For a resource opened another way (on a stream, on a native path).
    void markOpen() { m_openCount = 1; }
    void markClosed() { m_openCount = 0; }
    Url& resourceUrl() { return m_url; }
    const Url& resourceUrl() const { return m_url; }

private:
    Url m_url;
    std::int32_t m_openCount = 0;
};

}  // namespace Zyn
