#pragma once
// The parameter side of an effect: owns the user values, describes them to
// hosts and sends the processor message records from idle. No locks: calls
// on one controller and its processor must not overlap (the built-in effect
// makes them on its building thread, then only on the mixer thread).

#include "dsp/dsp_messages.h"
#include "dsp/param_descriptor.h"

#include <cstdint>

namespace Korvanta::Dsp {

class Processor;

// Text buffer of printParameter.
struct ParamText {
    char* text = nullptr;
    std::int32_t capacity = 0;  // bytes including the terminator
};

// The configuration query; the header is not read.
struct ConfigurationQuery : Property {
    std::int32_t firstCount = 0;
    std::int32_t secondCount = 0;
    std::int32_t mode = 0;
};

// Controller option bits.
inline constexpr std::int32_t kOptionMono = 0x01;
inline constexpr std::int32_t kOptionStereo = 0x02;
inline constexpr std::int32_t kOptionMode0 = 0x04;
inline constexpr std::int32_t kOptionMode1 = 0x08;
// The compressor and limiter poll no meters; the equaliser does not glide.
inline constexpr std::int32_t kOptionImmediate = 0x10;

inline constexpr std::uint32_t kChangedForHost = 0x01;

class IController : public Core::IPropertyHandler {
public:
    virtual std::int32_t countParameters() = 0;
    virtual void getParameterInfo(ParamInfo& info, std::int32_t position) = 0;
    virtual void setParameter(std::int32_t id, float value) = 0;
    virtual float getParameter(std::int32_t id) = 0;
    virtual void printParameter(ParamText text, std::int32_t id, float value) = 0;
    virtual bool scanParameter(float& out, std::int32_t id, const char* text) = 0;
    virtual float toPlain(std::int32_t id, float normalized) = 0;
    virtual float toNormalized(std::int32_t id, float plain) = 0;
    virtual void setNormalized(std::int32_t id, float normalized) = 0;
    virtual float getNormalized(std::int32_t id) = 0;
    virtual void setHostContext(std::uint64_t context) = 0;
    virtual void setTarget(Core::IPropertyHandler* handler) = 0;
    virtual std::uint32_t idle() = 0;
    virtual void reserved() = 0;
    virtual bool supportsConfiguration(const ConfigurationQuery& query) = 0;

protected:
    ~IController() = default;
};

class Controller : public IController {
public:
    Controller(std::int32_t options, const DescriptorList* descriptors);
    virtual ~Controller();
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    void setProperty(const Property& record) override;
    void getProperty(Property& record) override;
    void release() override;
    std::int32_t countParameters() override;
    void getParameterInfo(ParamInfo& info, std::int32_t position) override;
    void setParameter(std::int32_t id, float value) override;
    float getParameter(std::int32_t id) override;
    void printParameter(ParamText text, std::int32_t id, float value) override;
    bool scanParameter(float& out, std::int32_t id, const char* text) override;
    float toPlain(std::int32_t id, float normalized) override;
    float toNormalized(std::int32_t id, float plain) override;
    void setNormalized(std::int32_t id, float normalized) override;
    float getNormalized(std::int32_t id) override;
    void setHostContext(std::uint64_t context) override;
    void setTarget(Core::IPropertyHandler* handler) override;
    std::uint32_t idle() override;
    void reserved() override;
    bool supportsConfiguration(const ConfigurationQuery& query) override;

    // Reads the sample rate of a "Setu" record; a new rate marks the
    // coefficients dirty.
    virtual void setup(const Property& record);
    // Computes and sends the coefficients; nothing in the base.
    virtual void updateProcessor();

    float sampleRate() const { return m_sampleRate; }
    bool isDirty() const { return m_dirty; }
    std::int32_t targetId() const { return m_targetId; }

protected:
    // setParameter(id, default) for each descriptor in list order.
    void applyDefaults();
    // Stamps the target id when asked and delivers the record; nothing
    // without a target.
    void sendToTarget(TargetedProperty& record, bool stamp);
    // Limits x to the descriptor interpolator's range (0..1 without one).
    float clampToRange(std::int32_t id, float x) const;
    // The smaller of the first two reductions the target reports; false
    // under kOptionImmediate or without a target.
    bool pollReduction(float& reduction);
    // Polls the reduction into last and flags a change for the host.
    void refreshReduction(float& last);
    const ParamDescriptor& descriptorOf(std::int32_t id) const;

    std::int32_t m_targetId = 0;
    std::int32_t m_powerParameterId = -1;
    const DescriptorList* m_descriptors;
    std::uint64_t m_hostContext = 0;
    Core::IPropertyHandler* m_target = nullptr;
    std::int32_t m_options;
    bool m_dirty = false;
    bool m_ownsTarget = false;
    std::uint32_t m_changeFlags = 0;
    float m_sampleRate = 0.0f;
};

// Wires a pair as the effects host does: the processor linked, one "Setu"
// record of the rate and block to both, the controller aimed at the processor.
void connectPair(Controller& controller, Processor& processor, float sampleRate, std::int32_t blockFrames);

}  // namespace Korvanta::Dsp
