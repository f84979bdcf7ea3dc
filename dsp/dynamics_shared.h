#pragma once
// What the compressor and the limiter processors share: storing a
// coefficient message per channel and answering the reduction query.

#include "dsp/dsp_messages.h"
#include "framework/property_handler.h"

#include <cstdint>

namespace Korvanta::Dsp {

// Stores the message's coefficients in both channels when linked, else in
// its target channel; a channel switched off shows no reduction. False when
// record is not such a message.
template <class Message, class Coefficients, class Channel>
bool storeDynamicsMessage(const Property& record, std::uint32_t code, bool linked, Coefficients (&blocks)[2],
                          Channel (&channels)[2])
{
    const auto* message = Core::propertyAs<Message>(record, code);
    if (message == nullptr)
        return false;
    for (std::int32_t i = 0; i < 2; ++i) {
        if (!linked && i != message->targetId)
            continue;
        blocks[i] = message->coefficients;
        if (message->coefficients.on == 0)
            channels[i].meter = 1.0f;
    }
    return true;
}

// Fills a "Redu" query with the two channels' meters; false for any other record.
template <class Channel>
bool answerReductionQuery(Property& record, const Channel (&channels)[2])
{
    auto* query = Core::propertyAs<ReductionQuery>(record, kCodeRedu);
    if (query == nullptr)
        return false;
    query->reduction[0] = channels[0].meter;
    query->reduction[1] = channels[1].meter;
    query->channels = 2;
    return true;
}

}  // namespace Korvanta::Dsp
