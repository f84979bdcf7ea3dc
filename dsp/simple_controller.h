#pragma once
// A generic controller that stores plain parameter values and forwards each
// change to its processor: one "Para"/"Pari" record, or batches of up to 60
// changes in "mprm" (continuous) and "mpro" (stepped) records.

#include "dsp/controller.h"

namespace Korvanta::Dsp {

class SimpleController : public Controller {
public:
    SimpleController(std::int32_t options, const DescriptorList* descriptors);

    void setProperty(const Property& record) override;
    // Ignores unknown ids and non-finite values; clamps into the range.
    void setParameter(std::int32_t id, float value) override;
    float getParameter(std::int32_t id) override;
    void setup(const Property& record) override;
    void updateProcessor() override;

    // A parameter that is never sent; none in the base.
    virtual bool isExcluded(std::int32_t id);

private:
    void markAllPending();
    void sendBatch(BatchMessage& batch);

    Core::Vector<float> m_values;
    Core::Vector<std::int32_t> m_pending;  // in order of first change, no repeats
};

}  // namespace Korvanta::Dsp
