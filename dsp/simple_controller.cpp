/*
 * Keeps one value per descriptor and queues changed ids until updateProcessor sends them. Values
 * are read at send time, so several changes to a parameter between two updates send just the last
 * one. m_values is indexed by descriptor position while m_pending holds ids, and indexOfId links
 * the two. A new target or a changed sample rate queues the whole set again.
 */
#include "dsp/simple_controller.h"

#include <cmath>

namespace Korvanta::Dsp {

namespace {

constexpr std::int32_t kGrowthStep = 5;

}  // namespace

SimpleController::SimpleController(std::int32_t options, const DescriptorList* descriptors)
    : Controller(options, descriptors), m_values(kGrowthStep), m_pending(kGrowthStep)
{
    if (m_descriptors != nullptr) {
        m_values.setCapacity(m_descriptors->count());
        m_pending.setCapacity(m_descriptors->count());
        for (std::int32_t i = 0; i < m_descriptors->count(); ++i)
            m_values.append(m_descriptors->at(i).defaultValue);
    }
}

void SimpleController::setProperty(const Property& record)
{
    Controller::setProperty(record);
    // A target record too short for a TargetMessage queues nothing.
    if (record.code == kCodeTarg && record.size >= sizeof(TargetMessage))
        markAllPending();
}

void SimpleController::setParameter(std::int32_t id, float value)
{
    if (!std::isfinite(value) || m_descriptors == nullptr)
        return;
    const std::int32_t position = m_descriptors->indexOfId(id);
    if (position < 0)
        return;
    const float x = clampToRange(id, value);
    // Compared after clamping: with a range of 0 to 1, setting 1.5 and then 2 stores 1 once and
    // the second call sends nothing.
    if (x == m_values.at(position))
        return;
    m_values.set(position, x);
    if (m_pending.indexOf(id) < 0)
        m_pending.append(id);
    m_dirty = true;
}

float SimpleController::getParameter(std::int32_t id)
{
    if (m_descriptors == nullptr)
        return 0.0f;
    return m_values.at(m_descriptors->indexOfId(id));
}

void SimpleController::setup(const Property& record)
{
    // Read first, because the base setup may replace the rate.
    const float before = m_sampleRate;
    Controller::setup(record);
    if (m_sampleRate != before)
        markAllPending();
}

bool SimpleController::isExcluded(std::int32_t)
{
    return false;
}

void SimpleController::markAllPending()
{
    // Emptied first so that no id is queued twice; the queue then follows descriptor order.
    m_pending.removeAll();
    if (m_descriptors != nullptr) {
        for (std::int32_t i = 0; i < m_descriptors->count(); ++i)
            m_pending.append(m_descriptors->at(i).id);
    }
    m_dirty = true;
}

void SimpleController::sendBatch(BatchMessage& batch)
{
    sendToTarget(batch, true);
    // Lets updateProcessor go on filling the same message after a full batch.
    batch.count = 0;
}

void SimpleController::updateProcessor()
{
    if (m_pending.isEmpty() || m_descriptors == nullptr)
        return;
    if (m_pending.count() == 1) {
        const std::int32_t id = m_pending.at(0);
        if (!isExcluded(id)) {
            const bool continuous = m_descriptors->find(id).steps == 0;
            ParameterMessage message(continuous ? kCodePara : kCodePari);
            message.parameterId = id;
            if (continuous)
                message.floatValue = getParameter(id);
            else
                message.intValue = truncateToInt32(getParameter(id));
            sendToTarget(message, true);
        }
        // An excluded id is dropped here too, or it would stay queued.
        m_pending.removeAll();
        return;
    }
    // Continuous and stepped values travel in separate records, so the order of changes is kept
    // within each kind but not between them.
    BatchMessage floats(kCodeMprm);
    BatchMessage ints(kCodeMpro);
    for (const std::int32_t id : m_pending) {
        if (isExcluded(id))
            continue;
        const bool continuous = m_descriptors->find(id).steps == 0;
        BatchMessage& batch = continuous ? floats : ints;
        // Sent before the next pair is added, so the index stays inside pairs: with 60 pairs to a
        // batch, 130 continuous changes go out as 60, 60 and 10.
        if (batch.count == kBatchPairs)
            sendBatch(batch);
        BatchMessage::Pair& pair = batch.pairs[batch.count++];
        pair.parameterId = id;
        if (continuous)
            pair.floatValue = getParameter(id);
        else
            pair.intValue = truncateToInt32(getParameter(id));
    }
    if (floats.count > 0)
        sendBatch(floats);
    if (ints.count > 0)
        sendBatch(ints);
    // Cleared only now, since the loop above walks this list.
    m_pending.removeAll();
}

}  // namespace Korvanta::Dsp
