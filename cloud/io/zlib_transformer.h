#pragma once
// The zlib compressor and decompressor as framework byte filters. Window
// bits go to zlib unchanged: 15 (the default) is the zlib format, -15 raw
// deflate data. One thread at a time.

#include "cloud/io/data_transformer.h"

#include <cstdint>
#include <memory>

namespace Zyn {

inline constexpr Iid kIidZlibOptions = iidFromText("{B64E6B9C-B91B-461F-BE56-FF0B2C9B0957}");
inline constexpr Iid kIidCompressionLevel = iidFromText("{68C45F1A-E8C8-4383-A50B-7250FF0D682B}");

inline constexpr std::int32_t kZlibMaxWindowBits = 15;

class IZlibOptions : public IUnknown {
public:
    virtual std::int32_t getMaxWindowBits() = 0;
    // Used by the next open.
    virtual Result setWindowBits(std::int32_t bits) = 0;

protected:
    ~IZlibOptions() = default;
};

class ICompressionLevel : public IUnknown {
public:
    // 0.0 .. 1.0 (clamped), 1.0 being zlib's level 9.
    virtual Result setLevel(float level) = 0;

protected:
    ~ICompressionLevel() = default;
};

class ZlibTransformer : public Unknown, public IDataTransformer, public IZlibOptions {
public:
    ~ZlibTransformer() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    // Input 32768, output 16384.
    Result getBufferSizes(std::int32_t& inputSize, std::int32_t& outputSize) override;
    Result open(std::int32_t inputSize, std::int32_t outputSize) override;
    Result close() override;
    Result reset() override;

    std::int32_t getMaxWindowBits() override { return kZlibMaxWindowBits; }
    Result setWindowBits(std::int32_t bits) override;

    bool isOpen() const { return m_open; }

protected:
    ZlibTransformer();
    // zlib's init, end and reset for the concrete direction.
    virtual bool initCodec() = 0;
    virtual void endCodec() = 0;
    virtual void resetCodec() = 0;

    struct State;
    std::unique_ptr<State> m_state;
    bool m_open = false;
    std::int32_t m_windowBits = kZlibMaxWindowBits;
};

class ZlibCompressor final : public ZlibTransformer, public ICompressionLevel {
public:
    ZlibCompressor() = default;
    ~ZlibCompressor() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    // Z_FINISH when the step is final; kResultFailed on a zlib error.
    Result transform(const TransformDescriptor& step, std::int32_t& consumed, std::int32_t& produced) override;
    Result setLevel(float level) override;
    float getLevel() const { return m_level; }

private:
    bool initCodec() override;
    void endCodec() override;
    void resetCodec() override;

    float m_level = 1.0f;
};

class ZlibDecompressor final : public ZlibTransformer {
public:
    ZlibDecompressor() = default;
    ~ZlibDecompressor() override;

    // 0 for progress or the stream's end, 1 for anything else (corrupt
    // data, a wanted dictionary, no progress possible).
    Result transform(const TransformDescriptor& step, std::int32_t& consumed, std::int32_t& produced) override;

private:
    bool initCodec() override;
    void endCodec() override;
    void resetCodec() override;
};

}  // namespace Zyn
