#pragma once
// The audio side of an effect: does the per-sample work on the audio thread
// and learns its coefficients only from message records. Processors allocate
// nothing after construction; setProperty and process of one processor must
// not overlap.

#include "dsp/dsp_messages.h"

#include <cstdint>

namespace Korvanta::Dsp {

// The block handed to process. In place when inputs and outputs name the
// same channels, as the built-in effects call it.
struct ProcessData {
    float** inputs = nullptr;
    float** outputs = nullptr;
    std::int32_t inputCount = 0;
    std::int32_t outputCount = 0;
    std::int32_t frameCount = 0;
    void* scratch = nullptr;  // filled by the built-in effects; not read here
    std::uint32_t scratchInfo = 0;
};

// Processor option bits.
inline constexpr std::int32_t kProcessorLinked = 0x01;  // one coefficient record programs every channel
inline constexpr std::int32_t kProcessorMixSource = 0x100;  // offers the mix-source interface

class IProcessor : public Core::IPropertyHandler {
public:
    // Audio thread.
    virtual void process(ProcessData& data) noexcept = 0;
    virtual void reserved() = 0;
    virtual void reset() noexcept = 0;
    virtual std::int32_t getScratchSize() = 0;

protected:
    ~IProcessor() = default;
};

class Processor : public IProcessor {
public:
    explicit Processor(std::int32_t options) : m_options(options) {}
    virtual ~Processor() = default;
    Processor(const Processor&) = delete;
    Processor& operator=(const Processor&) = delete;

    // "Setu" calls setup; other codes are ignored.
    void setProperty(const Property& record) override;
    // "Ltcy" is answered; other codes leave the record untouched.
    void getProperty(Property& record) override;
    void release() override;
    void process(ProcessData& data) noexcept override;
    void reserved() override;
    void reset() noexcept override;
    std::int32_t getScratchSize() override;

    void setLinked(bool on);
    virtual void setup(const Property& record);

    bool isLinked() const { return (m_options & kProcessorLinked) != 0; }
    std::int32_t options() const { return m_options; }

protected:
    std::int32_t m_options;
    std::int32_t m_latency = 0;  // frames
};

class IProcessor2 : public Core::IPropertyHandler {
public:
    virtual void reserved2() = 0;

protected:
    ~IProcessor2() = default;
};

class IMixProcessor : public Core::IPropertyHandler {
public:
    virtual void setMixMode(std::int32_t mode) = 0;
    virtual void reservedMix() = 0;

protected:
    ~IMixProcessor() = default;
};

class IMixSourceProcessor : public Core::IPropertyHandler {
public:
    virtual void reservedMixSource() = 0;

protected:
    ~IMixSourceProcessor() = default;
};

// A processor with an input/output configuration; one in, one out.
class Processor2 : public Processor, public IProcessor2 {
public:
    explicit Processor2(std::int32_t options) : Processor(options) {}

    // Both interfaces reach these.
    void setProperty(const Property& record) override;
    void getProperty(Property& record) override;
    void release() override;
    void reserved2() override;

    virtual void setIOConfig(const Property& record);
    virtual void getIOConfig(Property& record);
};

class MixProcessor : public Processor, public IMixProcessor, public IMixSourceProcessor {
public:
    explicit MixProcessor(std::int32_t options) : Processor(options) {}

    void setProperty(const Property& record) override;
    void getProperty(Property& record) override;
    void release() override;
    void setMixMode(std::int32_t mode) override;
    void reservedMix() override;
    void reservedMixSource() override;

    std::int32_t mixMode() const { return m_mixMode; }

private:
    std::int32_t m_mixMode = 0;
};

}  // namespace Korvanta::Dsp
