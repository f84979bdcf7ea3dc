/*
 * Supplies the default behaviour of audio processors: records are dispatched by their code, and
 * the audio calls do nothing until a subclass overrides them. Processor2 and MixProcessor answer
 * interface queries with pointers to their extra bases and pass other unhandled queries to
 * Processor. release deletes the object, so it must have been created with new and must not be
 * used afterwards.
 */
#include "dsp/processor.h"

namespace Korvanta::Dsp {

void Processor::setProperty(const Property& record)
{
    if (record.code == kCodeSetu)
        setup(record);
}

void Processor::getProperty(Property& record)
{
    if (auto* query = Core::propertyAs<LatencyQuery>(record, kCodeLtcy))
        query->latency = m_latency;
}

void Processor::release()
{
    delete this;
}

void Processor::process(ProcessData&) noexcept {}

void Processor::reserved() {}

void Processor::reset() noexcept {}

std::int32_t Processor::getScratchSize()
{
    return 0;
}

void Processor::setLinked(bool on)
{
    if (on)
        m_options |= kProcessorLinked;
    else
        m_options &= ~kProcessorLinked;
}

void Processor::setup(const Property&) {}

void Processor2::setProperty(const Property& record)
{
    if (record.code == kCodeIOSp)
        setIOConfig(record);
    else if (record.code == kCodeSetu)
        setup(record);
}

void Processor2::getProperty(Property& record)
{
    if (auto* query = Core::propertyAs<InterfaceQuery>(record, kCodeIFac)) {
        // The cast selects the IProcessor2 base, which has a different address from the Processor
        // base. An unknown interface code leaves the pointer as the caller set it.
        if (query->interfaceCode == kInterfaceProcessor2)
            query->pointer = static_cast<IProcessor2*>(this);
        return;
    }
    if (record.code == kCodeIOSp) {
        getIOConfig(record);
        return;
    }
    Processor::getProperty(record);
}

void Processor2::release()
{
    // Overrides release for both bases, so a call through either interface destroys the whole
    // object.
    delete this;
}

void Processor2::reserved2() {}

void Processor2::setIOConfig(const Property&) {}

void Processor2::getIOConfig(Property& record)
{
    if (auto* config = Core::propertyAs<IOConfigMessage>(record, kCodeIOSp)) {
        config->inputs = 1;
        config->outputs = 1;
    }
}

void MixProcessor::setProperty(const Property& record)
{
    if (record.code == kCodeSetu)
        setup(record);
}

void MixProcessor::getProperty(Property& record)
{
    if (auto* query = Core::propertyAs<InterfaceQuery>(record, kCodeIFac)) {
        // The mix interface is offered unconditionally, the mix-source one only when the option
        // bit was set.
        if (query->interfaceCode == kInterfaceMix)
            query->pointer = static_cast<IMixProcessor*>(this);
        else if (query->interfaceCode == kInterfaceMixSource && (m_options & kProcessorMixSource) != 0)
            query->pointer = static_cast<IMixSourceProcessor*>(this);
        return;
    }
    Processor::getProperty(record);
}

void MixProcessor::release()
{
    delete this;
}

void MixProcessor::setMixMode(std::int32_t mode)
{
    m_mixMode = mode;
}

void MixProcessor::reservedMix() {}

void MixProcessor::reservedMixSource() {}

}  // namespace Korvanta::Dsp
