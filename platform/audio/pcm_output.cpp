/*
 * Maps sample formats to their size in bytes and to ALSA's names for them, by plain switches
 * without shared state.
 */
#include "platform/audio/pcm_output.h"

namespace platform {

std::size_t pcmFormatBytes(PcmFormat format)
{
    switch (format) {
    case PcmFormat::int16:
        return 2;
    case PcmFormat::int24:
        return 3;
    case PcmFormat::int32:
        return 4;
    case PcmFormat::float32:
        return 4;
    case PcmFormat::float64:
        return 8;
    }
    // Reached only by a value outside the enum; without a default label, compilers can warn about
    // a format left out.
    return 0;
}

const char* pcmFormatName(PcmFormat format)
{
    switch (format) {
    case PcmFormat::int16:
        return "S16_LE";
    case PcmFormat::int24:
        return "S24_3LE";
    case PcmFormat::int32:
        return "S32_LE";
    case PcmFormat::float32:
        return "FLOAT_LE";
    case PcmFormat::float64:
        return "FLOAT64_LE";
    }
    return "?";
}

}  // namespace platform
