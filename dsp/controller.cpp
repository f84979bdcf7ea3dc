/*
 * Implements the common half of an effect controller. Incoming records and host calls change
 * values and raise m_dirty; the next idle that finds both a target and a sample rate calls
 * updateProcessor, where a derived class computes and sends its coefficients. Text, parameter info
 * and plain or normalised conversions go through the descriptor list, which may be null.
 */
#include "dsp/controller.h"

#include "dsp/processor.h"

#include "framework/formatters.h"
#include "framework/interpolators.h"

#include <cmath>
#include <cstdio>

namespace Korvanta::Dsp {

Controller::Controller(std::int32_t options, const DescriptorList* descriptors)
    : m_descriptors(descriptors), m_options(options)
{}

Controller::~Controller()
{
    if (m_ownsTarget && m_target != nullptr)
        m_target->release();
}

const ParamDescriptor& Controller::descriptorOf(std::int32_t id) const
{
    return m_descriptors != nullptr ? m_descriptors->find(id) : ParamDescriptor::empty();
}

void Controller::setProperty(const Property& record)
{
    if (const auto* message = Core::propertyAs<ParameterMessage>(record, kCodePara)) {
        setParameter(message->parameterId, message->floatValue);
    } else if (record.code == kCodeSetu) {
        setup(record);
    } else if (const auto* message = Core::propertyAs<TargetMessage>(record, kCodeTarg)) {
        m_targetId = message->targetId;
        // Coefficients already sent went out under the old id, so they have to be sent again under
        // the new one.
        m_dirty = true;
        m_ownsTarget = (message->flags & 0x01) != 0;
    }
}

void Controller::getProperty(Property&) {}

void Controller::release()
{
    delete this;
}

std::int32_t Controller::countParameters()
{
    return m_descriptors != nullptr ? m_descriptors->count() : 0;
}

void Controller::getParameterInfo(ParamInfo& info, std::int32_t position)
{
    const ParamDescriptor& descriptor =
        m_descriptors != nullptr ? m_descriptors->at(position) : ParamDescriptor::empty();
    // The short-name bit is a request from the caller and has to be read before info.flags is
    // overwritten below.
    const std::uint32_t callerShortName = info.flags & kParamShortName;
    info.id = descriptor.id;
    info.key = descriptor.key;
    info.name = descriptor.name;
    info.steps = descriptor.steps;
    info.defaultValue = descriptor.defaultValue;
    // Two bits of the descriptor are masked out, so the caller never sees formatter ownership and
    // gets the short-name bit back only if it asked.
    std::uint32_t flags = (descriptor.flags & ~(kParamOwnsFormatter | kParamShortName)) | callerShortName;
    if (descriptor.id == m_powerParameterId)
        flags |= kParamPower;
    info.flags = flags;
    // A caller whose structure is smaller than ParamInfo gets no short name, since the write could
    // land past its end.
    if ((flags & kParamShortName) != 0 && info.size >= sizeof(ParamInfo))
        info.shortName = descriptor.shortName;
}

void Controller::setParameter(std::int32_t, float) {}

float Controller::getParameter(std::int32_t)
{
    return 0.0f;
}

void Controller::printParameter(ParamText text, std::int32_t id, float value)
{
    if (text.text == nullptr || text.capacity <= 0)
        return;
    const ParamDescriptor& descriptor = descriptorOf(id);
    if (descriptor.formatter != nullptr) {
        float range[2] = {0.0f, 1.0f};
        if (descriptor.interpolator != nullptr) {
            range[0] = descriptor.interpolator->getMin();
            range[1] = descriptor.interpolator->getMax();
        }
        Core::FormatterValue record;
        record.text = text.text;
        record.capacity = text.capacity;
        record.value = value;
        record.range = range;
        text.text[0] = '\0';
        descriptor.formatter->print(record);
        return;
    }
    // Without a formatter the step count picks the text: 0 prints two decimals, 2 prints 1 from
    // 1.0 upwards and 0 below, and other counts round to a whole number, so 2.6 becomes 3.1 and
    // prints 3.
    if (descriptor.steps == 0)
        std::snprintf(text.text, std::size_t(text.capacity), "%.2f", double(value));
    else if (descriptor.steps == 2)
        std::snprintf(text.text, std::size_t(text.capacity), "%d", value >= 1.0f ? 1 : 0);
    else
        std::snprintf(text.text, std::size_t(text.capacity), "%d", truncateToInt32(value + 0.5f));
}

bool Controller::scanParameter(float& out, std::int32_t id, const char* text)
{
    out = 0.0f;
    if (text == nullptr)
        return false;
    const ParamDescriptor& descriptor = descriptorOf(id);
    if (descriptor.formatter != nullptr) {
        float range[2] = {0.0f, 1.0f};
        if (descriptor.interpolator != nullptr) {
            range[0] = descriptor.interpolator->getMin();
            range[1] = descriptor.interpolator->getMax();
        }
        Core::FormatterValue record;
        record.text = const_cast<char*>(text);  // scanning only reads it
        record.capacity = -1;
        record.range = range;
        const bool read = descriptor.formatter->scan(record);
        out = record.value;
        return read;
    }
    // Trailing text is ignored, so "3.5 dB" reads as 3.5; "abc" returns false and leaves out at 0.
    return std::sscanf(text, "%f", &out) == 1;
}

float Controller::toPlain(std::int32_t id, float normalized)
{
    const ParamDescriptor& descriptor = descriptorOf(id);
    return descriptor.interpolator != nullptr ? descriptor.interpolator->toValue(normalized) : normalized;
}

float Controller::toNormalized(std::int32_t id, float plain)
{
    const ParamDescriptor& descriptor = descriptorOf(id);
    return descriptor.interpolator != nullptr ? descriptor.interpolator->toNormalized(plain) : plain;
}

void Controller::setNormalized(std::int32_t id, float normalized)
{
    setParameter(id, toPlain(id, normalized));
}

float Controller::getNormalized(std::int32_t id)
{
    return toNormalized(id, getParameter(id));
}

void Controller::setHostContext(std::uint64_t context)
{
    m_hostContext = context;
}

void Controller::setTarget(Core::IPropertyHandler* handler)
{
    // Setting the same handler again must not reach the release below, or an owned target would be
    // released and then kept.
    if (handler == m_target)
        return;
    if (m_ownsTarget && m_target != nullptr)
        m_target->release();
    m_target = handler;
}

std::uint32_t Controller::idle()
{
    // A change made before the target or the sample rate is known is not lost: m_dirty stays set
    // until both are there.
    if (m_dirty && m_target != nullptr && m_sampleRate > 0.0f) {
        m_changeFlags |= kChangedForHost;
        // Cleared before the call because updateProcessor may set it again, as the equaliser does
        // while a band is gliding, to be called on the next idle too.
        m_dirty = false;
        updateProcessor();
    }
    const std::uint32_t flags = m_changeFlags;
    m_changeFlags = 0;
    return flags;
}

void Controller::reserved() {}

bool Controller::supportsConfiguration(const ConfigurationQuery& query)
{
    // Both counts must match and both option bits must be present: options 0x05 accept one channel
    // in mode 0 and refuse two channels or mode 1.
    const bool counts = (query.firstCount == 1 && query.secondCount == 1 && (m_options & kOptionMono) != 0) ||
                        (query.firstCount == 2 && query.secondCount == 2 && (m_options & kOptionStereo) != 0);
    const bool mode =
        (query.mode == 0 && (m_options & kOptionMode0) != 0) || (query.mode == 1 && (m_options & kOptionMode1) != 0);
    return counts && mode;
}

void Controller::setup(const Property& record)
{
    const auto* message = Core::propertyAs<SetupMessage>(record, kCodeSetu);
    if (message == nullptr || message->sampleRate == m_sampleRate)
        return;
    m_sampleRate = message->sampleRate;
    m_dirty = true;
}

void Controller::updateProcessor() {}

void Controller::applyDefaults()
{
    if (m_descriptors == nullptr)
        return;
    for (std::int32_t i = 0; i < m_descriptors->count(); ++i) {
        const ParamDescriptor& descriptor = m_descriptors->at(i);
        // Runs the virtual setParameter, so it belongs in a derived constructor; from this class's
        // own constructor the overrides would not be reached yet.
        setParameter(descriptor.id, descriptor.defaultValue);
    }
}

void Controller::sendToTarget(TargetedProperty& record, bool stamp)
{
    if (m_target == nullptr)
        return;
    if (stamp)
        record.targetId = m_targetId;
    m_target->setProperty(record);
}

float Controller::clampToRange(std::int32_t id, float x) const
{
    const ParamDescriptor& descriptor = descriptorOf(id);
    float min = 0.0f;
    float max = 1.0f;
    if (descriptor.interpolator != nullptr) {
        min = descriptor.interpolator->getMin();
        max = descriptor.interpolator->getMax();
    }
    // A NaN fails both comparisons and is returned unchanged.
    return x > max ? max : (x < min ? min : x);
}

bool Controller::pollReduction(float& reduction)
{
    if ((m_options & kOptionImmediate) != 0 || m_target == nullptr)
        return false;
    ReductionQuery query;
    m_target->getProperty(query);
    // Reductions are linear gains, so the smaller is the stronger: 0.5 and 0.8 give 0.5.
    reduction = query.reduction[0] < query.reduction[1] ? query.reduction[0] : query.reduction[1];
    return true;
}

void Controller::refreshReduction(float& last)
{
    float reduction = 1.0f;
    if (pollReduction(reduction) && reduction != last) {
        last = reduction;
        m_changeFlags |= kChangedForHost;
    }
}

void connectPair(Controller& controller, Processor& processor, float sampleRate, std::int32_t blockFrames)
{
    processor.setLinked(true);
    const SetupMessage setup(sampleRate, blockFrames);
    processor.setup(setup);
    controller.setup(setup);
    // The new rate has left the controller dirty, so with the target in place the next idle sends
    // the first coefficients. This call takes no ownership, so the processor must outlive the
    // controller's use of it.
    controller.setTarget(&processor);
}

}  // namespace Korvanta::Dsp
