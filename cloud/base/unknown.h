#pragma once
// The root of every framework class: COM-style result codes, 16-byte
// interface identifiers compared as two 64-bit words, the three root
// operations and the reference-counted root `Zyn::Unknown`.

#include <atomic>
#include <cstdint>

namespace Zyn {

using Result = std::int32_t;

inline constexpr Result kResultOk = 0;
inline constexpr Result kResultTrue = 0;
inline constexpr Result kResultFalse = 1;
inline constexpr Result kResultNotImplemented = static_cast<Result>(0x80004001u);
inline constexpr Result kResultNoInterface = static_cast<Result>(0x80004002u);
inline constexpr Result kResultInvalidPointer = static_cast<Result>(0x80004003u);
inline constexpr Result kResultFailed = static_cast<Result>(0x80004005u);
inline constexpr Result kResultUnexpected = static_cast<Result>(0x8000FFFFu);
inline constexpr Result kResultClassNotFound = static_cast<Result>(0x80040154u);
inline constexpr Result kResultOutOfMemory = static_cast<Result>(0x8007000Eu);
inline constexpr Result kResultInvalidArgument = static_cast<Result>(0x80070057u);
inline constexpr Result kResultWrongThread = static_cast<Result>(0x8001010Eu);

// An interface or class identifier: the 16 bytes of a GUID (32-bit, 16-bit,
// 16-bit little-endian words, then 8 bytes) as two little-endian 64-bit words.
struct Iid {
    std::uint64_t low = 0;
    std::uint64_t high = 0;

    constexpr bool isZero() const { return low == 0 && high == 0; }
    friend constexpr bool operator==(const Iid&, const Iid&) = default;
};

namespace detail {
constexpr std::uint64_t hexValue(const char* text, int first, int digits)
{
    std::uint64_t value = 0;
    for (int i = first; i < first + digits; ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : throw "not a hexadecimal digit";
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    return value;
}
}  // namespace detail

// The registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", read at compile time.
consteval Iid iidFromText(const char (&text)[39])
{
    Iid iid;
    iid.low = detail::hexValue(text, 1, 8) | detail::hexValue(text, 10, 4) << 32 | detail::hexValue(text, 15, 4) << 48;
    // Bytes 8..15 in their written order, the first in the lowest byte.
    const int offsets[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i)
        iid.high |= detail::hexValue(text, offsets[i], 2) << (8 * i);
    return iid;
}

// Every interface begins with these three operations. retain and release
// answer the count the change left (it may already be stale).
class IUnknown {
public:
    virtual Result queryInterface(const Iid& iid, void** object) = 0;
    virtual std::uint32_t retain() = 0;
    virtual std::uint32_t release() = 0;

protected:
    ~IUnknown() = default;
};

inline constexpr Iid kIidUnknown = iidFromText("{00000000-0000-0000-C000-000000000046}");

// The count a dying object holds, so that its destructor may retain and
// release it in pairs without reaching zero a second time.
inline constexpr std::int32_t kDyingCount = 0x7FFF;

// The counted root: starts with one reference, owned by its creator.
// retain and release: any thread.
class Unknown : public IUnknown {
public:
    Unknown() = default;
    Unknown(const Unknown&) = delete;
    Unknown& operator=(const Unknown&) = delete;
    virtual ~Unknown() = default;

    // Answers only IUnknown, with the object itself, retained.
    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    std::int32_t referenceCount() const { return m_count.load(); }

protected:
    // The answer comes from the atomic operation itself: once the count has
    // dropped, another thread may free the object, so it is not read again.
    std::uint32_t retainCount() { return static_cast<std::uint32_t>(m_count.fetch_add(1) + 1); }
    std::uint32_t releaseCount()
    {
        // A count of 1 is the caller's own reference: no other thread can
        // change it, and the acquiring load sees every other holder's release.
        if (m_count.load(std::memory_order_acquire) == 1) {
            m_count.store(kDyingCount, std::memory_order_relaxed);
            delete this;
            return 0;
        }
        const std::int32_t before = m_count.fetch_sub(1);
        if (before == 1) {
            m_count.store(kDyingCount);
            delete this;
            return 0;
        }
        return static_cast<std::uint32_t>(before - 1);
    }

private:
    std::atomic<std::int32_t> m_count{1};
};

// Releases an interface pointer when it is not null.
inline void releaseInterface(IUnknown* unknown)
{
    if (unknown != nullptr)
        unknown->release();
}

}  // namespace Zyn
