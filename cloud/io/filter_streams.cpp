/*
 * Stacks streams over other streams, so that bytes pass through a filter, a buffer, a window or a
 * checksum on their way. A transform stream works only after a successful attach; it then drives
 * its transformer through one step descriptor kept between calls, and the writing side also needs
 * a finish to push out the tail, which its destructor runs. The buffered stream tracks its own
 * position and one range of changed bytes, and writes that range back before the buffer is reused.
 * The section and checksum streams build on the forwarding wrapper and use its retained inner
 * pointer.
 */
#include "cloud/io/filter_streams.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace Zyn {

namespace {

// Larger buffers than this are refused rather than allocated.
constexpr std::int32_t kMaxFilterBuffer = 64 * 1024 * 1024;

// The new value is retained before the old one is released, so putting the same object back cannot
// drop its last reference in between. The member already holds the new value when the release
// runs.
template <typename Interface>
void replace(Interface*& member, Interface* value)
{
    if (value != nullptr)
        value->retain();
    Interface* old = member;
    member = value;
    releaseInterface(old);
}

Result answerStream(IStream* stream, const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    // The caller receives a reference of its own and must release it. Both ids are answered with
    // the same IStream pointer.
    if (iid == kIidStream || iid == kIidUnknown) {
        stream->retain();
        *object = stream;
        return kResultOk;
    }
    *object = nullptr;
    return kResultNoInterface;
}

}  // namespace

// The order matters: this stream's tail must reach the target before the target is finished, or a
// lower filter would end its data too early. The transformer is closed only after finish has drawn
// its last output.
TransformWriteStream::~TransformWriteStream()
{
    if (m_transformer != nullptr && m_target != nullptr) {
        finish();
        m_transformer->close();
        void* found = nullptr;
        if (m_target->queryInterface(kIidTransformStream, &found) == kResultOk && found != nullptr) {
            auto* below = static_cast<ITransformStream*>(found);
            below->finish();
            below->release();
        }
    }
    detachAll();
}

Result TransformWriteStream::queryInterface(const Iid& iid, void** object)
{
    // The pointer stored must be exactly an ITransformStream, because the destructor above casts
    // the untyped result straight back to that type. Other ids fall through to the common answer.
    if (object != nullptr && iid == kIidTransformStream) {
        retain();
        *object = static_cast<ITransformStream*>(this);
        return kResultOk;
    }
    return answerStream(this, iid, object);
}

void TransformWriteStream::detachAll()
{
    replace<IDataTransformer>(m_transformer, nullptr);
    replace<IStream>(m_target, nullptr);
}

Result TransformWriteStream::attach(IDataTransformer* transformer, IStream* target)
{
    replace(m_transformer, transformer);
    replace(m_target, target);
    m_taken = 0;
    if (m_transformer != nullptr) {
        // The defaults stay in force when the transformer leaves a size unchanged. Only the output
        // size is checked here, since input is read directly from the caller's buffer.
        std::int32_t inputSize = kDefaultTransformBufferBytes;
        std::int32_t outputSize = kDefaultTransformBufferBytes;
        m_transformer->getBufferSizes(inputSize, outputSize);
        if (outputSize > 0 && outputSize <= kMaxFilterBuffer) {
            m_output.assign(static_cast<std::size_t>(outputSize), 0);
            m_step = TransformDescriptor{};
            // The descriptor keeps a raw pointer into m_output, so the vector must not be resized
            // while the transformer is attached.
            m_step.output = m_output.data();
            m_step.outputCapacity = outputSize;
            if (m_transformer->open(inputSize, outputSize) == kResultOk)
                return kResultOk;
        }
    }
    // Detaching leaves both pointers null, so after a failed attach the destructor neither
    // finishes nor closes a transformer that never opened.
    detachAll();
    return kResultFalse;
}

bool TransformWriteStream::writeOutput(std::int32_t produced)
{
    return m_target != nullptr && m_target->write(m_output.data(), produced) == produced;
}

std::int32_t TransformWriteStream::write(const void* buffer, std::int32_t size)
{
    if (m_transformer == nullptr || m_target == nullptr || size < 0 || (buffer == nullptr && size > 0))
        return -1;
    const auto* data = static_cast<const std::uint8_t*>(buffer);
    std::int32_t done = 0;
    // Each step writes its output from the start of m_output, so it has to reach the target before
    // the next step. For 10 bytes, a step may take 6 and produce 4, and the next take 4 and
    // produce nothing; the answer is then 10, whatever the output size was.
    while (done < size) {
        m_step.input = data + done;
        m_step.inputLength = size - done;
        std::int32_t consumed = 0;
        std::int32_t produced = 0;
        m_transformer->transform(m_step, consumed, produced);
        done += consumed;
        m_taken += consumed;
        // Output the target refused is lost: that is a failure, not a short write.
        if (produced > 0 && !writeOutput(produced))
            return -1;
        // Neither input taken nor output made means no progress; the loop stops here instead of
        // spinning and answers the bytes taken so far.
        if (consumed == 0 && produced == 0)
            return done;
    }
    // The input belongs to the caller and may be gone after the return, so no pointer to it is
    // kept.
    m_step.input = nullptr;
    m_step.inputLength = 0;
    return size;
}

void TransformWriteStream::setTarget(IStream* stream)
{
    replace(m_target, stream);
}

void TransformWriteStream::finish()
{
    if (m_transformer == nullptr || m_target == nullptr)
        return;
    m_step.input = nullptr;
    m_step.inputLength = 0;
    m_step.final = true;
    // With no input and final set, the transformer gives up what it still holds. One step can
    // yield at most a buffer of output, so the loop runs until a step produces nothing or the
    // target refuses some.
    for (;;) {
        std::int32_t consumed = 0;
        std::int32_t produced = 0;
        m_transformer->transform(m_step, consumed, produced);
        if (produced <= 0 || !writeOutput(produced))
            break;
    }
    m_step.final = false;
}

TransformReadStream::~TransformReadStream()
{
    if (m_transformer != nullptr)
        m_transformer->close();
    detachAll();
}

Result TransformReadStream::queryInterface(const Iid& iid, void** object)
{
    return answerStream(this, iid, object);
}

void TransformReadStream::detachAll()
{
    replace<IDataTransformer>(m_transformer, nullptr);
    replace<IStream>(m_source, nullptr);
}

Result TransformReadStream::attach(IDataTransformer* transformer, IStream* source)
{
    replace(m_transformer, transformer);
    replace(m_source, source);
    m_delivered = 0;
    m_held = 0;
    m_sourceGaveBytes = false;
    if (m_transformer != nullptr) {
        std::int32_t inputSize = kDefaultTransformBufferBytes;
        std::int32_t outputSize = kDefaultTransformBufferBytes;
        m_transformer->getBufferSizes(inputSize, outputSize);
        // Here the input size is the one that counts: source bytes gather in m_input, while output
        // goes directly into the buffer passed to read.
        if (inputSize > 0 && inputSize <= kMaxFilterBuffer) {
            m_input.assign(static_cast<std::size_t>(inputSize), 0);
            m_step = TransformDescriptor{};
            m_step.input = m_input.data();
            if (m_transformer->open(inputSize, outputSize) == kResultOk)
                return kResultOk;
        }
    }
    detachAll();
    return kResultFalse;
}

std::int32_t TransformReadStream::read(void* buffer, std::int32_t size)
{
    if (m_transformer == nullptr || m_source == nullptr || size < 0 || (buffer == nullptr && size > 0))
        return -1;
    m_step.output = static_cast<std::uint8_t*>(buffer);
    m_step.outputCapacity = size;
    const auto bufferBytes = static_cast<std::int32_t>(m_input.size());
    while (m_step.outputCapacity > 0) {
        bool readSome = false;
        // The source is asked only while there is room behind the bytes still held. Its first
        // answer of zero or less sets final, which stays set, so the source is not read again in
        // later calls.
        if (!m_step.final && m_held < bufferBytes) {
            const std::int32_t got = m_source->read(m_input.data() + m_held, bufferBytes - m_held);
            if (got > 0) {
                m_held += std::min(got, bufferBytes - m_held);
                m_sourceGaveBytes = true;
                readSome = true;
            } else {
                m_step.final = true;
            }
        }
        // An empty source is an empty stream, not a truncated one.
        if (m_step.final && !m_sourceGaveBytes)
            break;
        m_step.input = m_input.data();
        m_step.inputLength = m_held;
        std::int32_t consumed = 0;
        std::int32_t produced = 0;
        if (m_transformer->transform(m_step, consumed, produced) != kResultOk)
            return -1;
        consumed = std::clamp(consumed, 0, m_held);
        produced = std::clamp(produced, 0, m_step.outputCapacity);
        // Input not taken moves to the front, so the next source read can append to it. With 100
        // bytes held and 60 taken, 40 are moved and new bytes land from index 40.
        m_held -= consumed;
        if (consumed > 0 && m_held > 0)
            std::memmove(m_input.data(), m_input.data() + consumed, static_cast<std::size_t>(m_held));
        m_step.output += produced;
        m_step.outputCapacity -= produced;
        // After the source has ended, a step without output means that the transformer has nothing
        // more to give; the bytes gathered so far are the answer.
        if (m_step.final && produced == 0)
            break;
        // A transformer that takes nothing from a full buffer would spin forever.
        if (!m_step.final && consumed == 0 && produced == 0 && !readSome)
            return -1;
    }
    const std::int32_t result = size - m_step.outputCapacity;
    m_delivered += result;
    return result;
}

BufferedStream* BufferedStream::create(IStream* inner, std::int32_t bufferSize)
{
    // The constructor uses the inner stream without a check, and it is private, so a null must be
    // turned away here.
    if (inner == nullptr || bufferSize <= 0 || bufferSize > kMaxFilterBuffer)
        return nullptr;
    return new (std::nothrow) BufferedStream(inner, bufferSize);
}

BufferedStream::BufferedStream(IStream* inner, std::int32_t bufferSize)
    : m_inner(inner), m_buffer(static_cast<std::size_t>(bufferSize))
{
    m_inner->retain();
    // The view starts where the inner stream stands, not at 0. m_innerPosition remembers where
    // that stream was left, so nobody else may move it while this view is in use.
    m_bufferPosition = std::max<std::int64_t>(m_inner->tell(), 0);
    m_innerPosition = m_bufferPosition;
}

BufferedStream::~BufferedStream()
{
    flush();
    m_inner->release();
}

Result BufferedStream::queryInterface(const Iid& iid, void** object)
{
    return answerStream(this, iid, object);
}

bool BufferedStream::moveInner(std::int64_t position)
{
    // The remembered position saves a seek when transfers follow one another. A seek that lands
    // elsewhere is still recorded, so the next comparison uses the real place.
    if (m_innerPosition == position)
        return true;
    const std::int64_t reached = m_inner->seek(position, kSeekSet);
    if (reached >= 0)
        m_innerPosition = reached;
    return reached == position;
}

// Also forgets the changed range without writing it, so callers flush first.
void BufferedStream::emptyAt(std::int64_t position)
{
    m_bufferPosition = position;
    m_valid = 0;
    m_offset = 0;
    m_changedFirst = 0;
    m_changedEnd = 0;
}

bool BufferedStream::flush()
{
    if (m_changedEnd <= m_changedFirst)
        return true;
    // Only the changed part is written: with the buffer at 1000 and changed bytes 20 to 50, 30
    // bytes go to position 1020. The range is cleared on either outcome, so the result is the
    // caller's one report.
    const std::int64_t target = m_bufferPosition + m_changedFirst;
    const std::int32_t count = m_changedEnd - m_changedFirst;
    bool written = false;
    if (moveInner(target)) {
        const std::int32_t result = m_inner->write(m_buffer.data() + m_changedFirst, count);
        if (result > 0)
            m_innerPosition = target + result;
        written = result == count;
    }
    m_changedFirst = 0;
    m_changedEnd = 0;
    return written;
}

std::int32_t BufferedStream::read(void* buffer, std::int32_t size)
{
    if (size <= 0 || buffer == nullptr)
        return 0;
    auto* out = static_cast<std::uint8_t*>(buffer);
    // Bytes already buffered come first, including written ones that the inner stream has not
    // received yet.
    std::int32_t delivered = std::min(size, m_valid - m_offset);
    std::memcpy(out, m_buffer.data() + m_offset, static_cast<std::size_t>(delivered));
    m_offset += delivered;
    while (delivered < size) {
        flush();
        const std::int32_t rest = size - delivered;
        const std::int64_t position = tell();
        // A rest of at least one buffer skips the buffer. With a 4096-byte buffer holding 100
        // unread bytes, a read of 10000 copies 100 and asks the inner stream once for 9900.
        if (rest >= bufferSize()) {
            std::int32_t got = 0;
            if (moveInner(position)) {
                got = std::max(m_inner->read(out + delivered, rest), 0);
                m_innerPosition = position + got;
            }
            delivered += got;
            emptyAt(position + got);
            break;
        }
        emptyAt(position);
        if (!moveInner(position))
            break;
        const std::int32_t got = m_inner->read(m_buffer.data(), bufferSize());
        if (got <= 0)
            break;
        m_innerPosition = position + got;
        m_valid = got;
        const std::int32_t take = std::min(rest, got);
        std::memcpy(out + delivered, m_buffer.data(), static_cast<std::size_t>(take));
        m_offset = take;
        delivered += take;
    }
    return delivered;
}

std::int32_t BufferedStream::write(const void* buffer, std::int32_t size)
{
    if (size <= 0 || buffer == nullptr)
        return 0;
    const auto* data = static_cast<const std::uint8_t*>(buffer);
    if (size >= bufferSize()) {
        // Pending bytes go out first, so that earlier and later writes reach the inner stream in
        // order. The buffer is emptied afterwards, as its contents may no longer match the stream.
        flush();
        const std::int64_t position = tell();
        std::int32_t written = 0;
        if (moveInner(position)) {
            written = std::max(m_inner->write(data, size), 0);
            m_innerPosition = position + written;
        }
        emptyAt(position + written);
        return written;
    }
    auto store = [this](const std::uint8_t* bytes, std::int32_t count) {
        std::memcpy(m_buffer.data() + m_offset, bytes, static_cast<std::size_t>(count));
        if (m_changedEnd <= m_changedFirst) {
            m_changedFirst = m_offset;
            m_changedEnd = m_offset + count;
        } else {
            // One range covers both writes and the gap between them. The gap holds valid bytes,
            // because seek never places m_offset beyond m_valid, so writing it back does no harm.
            m_changedFirst = std::min(m_changedFirst, m_offset);
            m_changedEnd = std::max(m_changedEnd, m_offset + count);
        }
        m_offset += count;
        m_valid = std::max(m_valid, m_offset);
    };
    // With a 100-byte buffer at offset 90, a write of 30 stores 10, flushes, and stores 20 at the
    // start of the emptied buffer. The second part fits, since size is below the buffer size here.
    const std::int32_t first = std::min(size, bufferSize() - m_offset);
    store(data, first);
    if (first < size) {
        flush();
        emptyAt(tell());
        store(data + first, size - first);
    }
    return size;
}

std::int64_t BufferedStream::seek(std::int64_t offset, std::int32_t mode)
{
    std::int64_t target = 0;
    if (mode == kSeekSet) {
        target = offset;
    } else if (mode == kSeekCurrent) {
        target = tell() + offset;
    } else if (mode == kSeekEnd) {
        std::int64_t end = m_inner->seek(0, kSeekEnd);
        if (end >= 0)
            end = m_inner->tell();
        // Finding the end moved the inner stream; it goes back so that m_innerPosition stays true.
        m_inner->seek(m_innerPosition, kSeekSet);
        // Bytes still waiting in the buffer may reach past the inner end.
        target = std::max(end, m_bufferPosition + m_valid) + offset;
    }
    target = std::max<std::int64_t>(target, 0);
    // A target inside the valid bytes, or just behind them, moves only the offset and keeps
    // pending changes. With the buffer at 990 holding 30 bytes and an inner end of 1000, seeking
    // -20 from the end gives 1020 - 20 = 1000, so offset 10.
    if (target >= m_bufferPosition && target <= m_bufferPosition + m_valid) {
        m_offset = static_cast<std::int32_t>(target - m_bufferPosition);
        return target;
    }
    // The inner stream moves only when bytes next go to or come from it.
    flush();
    emptyAt(target);
    return target;
}

// A null inner stream is allowed: reads, writes and seeks then answer -1, tell answers 0 and the
// stream is not seekable.
StreamWrapper::StreamWrapper(IStream* inner) : m_inner(inner)
{
    if (m_inner != nullptr)
        m_inner->retain();
}

StreamWrapper::~StreamWrapper()
{
    releaseInterface(m_inner);
}

Result StreamWrapper::queryInterface(const Iid& iid, void** object)
{
    return answerStream(this, iid, object);
}

std::int32_t StreamWrapper::read(void* buffer, std::int32_t size)
{
    return m_inner != nullptr ? m_inner->read(buffer, size) : -1;
}

std::int32_t StreamWrapper::write(const void* buffer, std::int32_t size)
{
    return m_inner != nullptr ? m_inner->write(buffer, size) : -1;
}

std::int64_t StreamWrapper::tell()
{
    return m_inner != nullptr ? m_inner->tell() : 0;
}

bool StreamWrapper::isSeekable()
{
    return m_inner != nullptr && m_inner->isSeekable();
}

std::int64_t StreamWrapper::seek(std::int64_t offset, std::int32_t mode)
{
    return m_inner != nullptr ? m_inner->seek(offset, mode) : -1;
}

SectionStream::SectionStream(IStream* inner, std::int64_t start, std::int64_t size, bool writable)
    : StreamWrapper(inner), m_start(std::max<std::int64_t>(start, 0)), m_size(std::max<std::int64_t>(size, 0)),
      m_mode(writable ? kReadWrite : kReadOnly)
{}

std::int32_t SectionStream::limit(std::int32_t count) const
{
    // m_position stays within 0..m_size, so the difference is never negative. In a 100-byte window
    // at position 90, a request for 30 becomes 10, and a write can never pass the window's end.
    return static_cast<std::int32_t>(std::min<std::int64_t>(count, m_size - m_position));
}

bool SectionStream::placeInner()
{
    // The inner stream may be shared and moved by others, so its place is checked before each
    // transfer. When it already stands there no seek is made. Callers must have ruled out a null
    // inner stream.
    const std::int64_t wanted = m_start + m_position;
    return m_inner->tell() == wanted || m_inner->seek(wanted, kSeekSet) == wanted;
}

std::int32_t SectionStream::read(void* buffer, std::int32_t size)
{
    if (m_inner == nullptr)
        return -1;
    const std::int32_t count = limit(size);
    if (count <= 0)
        return 0;
    if (!placeInner())
        return -1;
    const std::int32_t result = m_inner->read(buffer, count);
    if (result >= 0)
        m_position += result;
    return result;
}

std::int32_t SectionStream::write(const void* buffer, std::int32_t size)
{
    if (m_inner == nullptr)
        return -1;
    const std::int32_t count = limit(size);
    if (count <= 0)
        return 0;
    if (m_mode == kReadOnly)
        return -1;
    if (!placeInner())
        return -1;
    const std::int32_t result = m_inner->write(buffer, count);
    if (result >= 0)
        m_position += result;
    return result;
}

std::int64_t SectionStream::seek(std::int64_t offset, std::int32_t mode)
{
    std::int64_t target = m_position;
    if (mode == kSeekSet)
        target = offset;
    else if (mode == kSeekCurrent)
        target = m_position + offset;
    else if (mode == kSeekEnd)
        target = m_size + offset;
    // Only the window's own position changes; the inner stream is moved at the next transfer. An
    // unknown mode leaves the position as it was.
    m_position = std::clamp<std::int64_t>(target, 0, m_size);
    return m_position;
}

ChecksumStream::ChecksumStream(IStream* inner, std::int32_t mode)
    : StreamWrapper(inner), m_crc(static_cast<std::uint32_t>(crc32(0L, Z_NULL, 0))), m_mode(mode)
{}

std::int32_t ChecksumStream::read(void* buffer, std::int32_t size)
{
    // The sum is taken after the transfer and over the bytes actually passed, so a short or failed
    // read adds nothing that did not arrive. Each call continues from the previous value, which
    // makes the split into calls irrelevant.
    const std::int32_t result = StreamWrapper::read(buffer, size);
    if (m_mode == kSumRead && result > 0)
        m_crc = static_cast<std::uint32_t>(crc32(m_crc, static_cast<const Bytef*>(buffer), static_cast<uInt>(result)));
    return result;
}

std::int32_t ChecksumStream::write(const void* buffer, std::int32_t size)
{
    const std::int32_t result = StreamWrapper::write(buffer, size);
    if (m_mode == kSumWritten && result > 0)
        m_crc = static_cast<std::uint32_t>(crc32(m_crc, static_cast<const Bytef*>(buffer), static_cast<uInt>(result)));
    return result;
}

// Both arguments are ignored: the sum depends on the order of the bytes, and a real move would
// skip some or count them twice.
std::int64_t ChecksumStream::seek(std::int64_t, std::int32_t)
{
    return StreamWrapper::tell();
}

}  // namespace Zyn
