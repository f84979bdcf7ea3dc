#include "cloud/system/deferred_write_stream.h"

#include "cloud/base/meta_class.h"
#include "cloud/base/warning_output.h"
#include "cloud/base/zyn_string.h"
#include "cloud/io/memory_stream.h"
#include "cloud/system/error_handler.h"

#include <new>

namespace Zyn {

DeferredWriteStream::DeferredWriteStream(IStream& target) : m_target(target), m_block(new (std::nothrow) MemoryStream)
{
    m_target.retain();
}

DeferredWriteStream::~DeferredWriteStream()
{
    const char* bytes = nullptr;
    std::int32_t length = 0;
    if (m_block != nullptr) {
        bytes = static_cast<const char*>(m_block->getMemory());
        length = m_block->getSize();
    }
    // One write for the whole block; a short write is followed by the rest.
    std::int32_t written = 0;
    bool failed = false;
    do {
        const std::int32_t taken = m_target.write(bytes != nullptr ? bytes + written : nullptr, length - written);
        if (taken < 0 || (taken == 0 && written < length)) {
            failed = true;
            break;
        }
        written += taken;
    } while (written < length);
    if (failed) {
        reportWarning("Deferred write: the target took %d of %d bytes\n", written, length);
        reportError(String("The deferred data could not be written"), kResultFailed);
    }
    if (m_block != nullptr)
        m_block->release();
    m_target.release();
}

const MetaClass& DeferredWriteStream::metaClass()
{
    static MetaClass record(&Object::metaClass(), nullptr, "DeferredWriteStream", nullptr);
    return record;
}

const MetaClass& DeferredWriteStream::getMetaClass() const
{
    return metaClass();
}

Result DeferredWriteStream::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidStream) {
        retain();
        *object = static_cast<IStream*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

std::int32_t DeferredWriteStream::read(void*, std::int32_t)
{
    return -1;
}

std::int32_t DeferredWriteStream::write(const void* buffer, std::int32_t size)
{
    return m_block != nullptr ? m_block->write(buffer, size) : -1;
}

std::int64_t DeferredWriteStream::tell()
{
    return m_block != nullptr ? m_block->tell() : 0;
}

std::int64_t DeferredWriteStream::seek(std::int64_t offset, std::int32_t mode)
{
    return m_block != nullptr ? m_block->seek(offset, mode) : -1;
}

}  // namespace Zyn
