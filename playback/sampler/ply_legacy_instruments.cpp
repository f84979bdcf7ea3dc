/*
 * Keeps one look-up function in a function-local static; the getter returns a copy, or a lambda
 * that answers false while none is registered.
 */
#include "playback/sampler/ply_legacy_instruments.h"

#include <utility>

namespace {

Ply_legacy_instrument_finder& registered()
{
    static Ply_legacy_instrument_finder finder;
    return finder;
}

}  // namespace

void setLegacyInstrumentFinder(Ply_legacy_instrument_finder finder)
{
    registered() = std::move(finder);
}

Ply_legacy_instrument_finder legacyInstrumentFinder()
{
    if (registered())
        return registered();
    return [](std::int32_t, Ply_legacy_instrument&) { return false; };
}
