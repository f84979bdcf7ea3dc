#pragma once
// Zyn::DeferredWriteStream: collects everything written, with free
// positioning, in memory and hands the whole block to its target stream in
// one piece when the last reference goes. One thread at a time.

#include "cloud/base/object.h"
#include "cloud/base/stream.h"

namespace Zyn {

class MemoryStream;

class DeferredWriteStream final : public Object, public IStream {
public:
    // Retains the target.
    explicit DeferredWriteStream(IStream& target);
    // Writes the block to the target until it has taken all of it; a target
    // that refuses is reported as a warning and an error event.
    ~DeferredWriteStream() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();

    // Refused: -1.
    std::int32_t read(void* buffer, std::int32_t size) override;
    std::int32_t write(const void* buffer, std::int32_t size) override;
    std::int64_t tell() override;
    bool isSeekable() override { return true; }
    std::int64_t seek(std::int64_t offset, std::int32_t mode) override;

private:
    IStream& m_target;
    MemoryStream* m_block;
};

}  // namespace Zyn
