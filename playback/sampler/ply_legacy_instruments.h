#pragma once
// The instrument that a legacy sound number stands for. The instrument lists
// lie above the sampler, so the program registers the look-up over its
// built-in list at start-up; tests hand the legacy loader a fake instead.

#include "text/ustring.h"

#include <cstdint>
#include <functional>

struct Ply_legacy_instrument {
    // The id under which the instrument's sample sets and rule sets are kept.
    std::uint32_t m_instrument_id = 0;
    ustring m_name;
};

// False, out untouched, when no instrument has the number.
using Ply_legacy_instrument_finder = std::function<bool(std::int32_t legacy_number, Ply_legacy_instrument& out)>;

// Start-up thread, before the first library scan.
void setLegacyInstrumentFinder(Ply_legacy_instrument_finder finder);
// The registered look-up; one that finds nothing until one is registered.
Ply_legacy_instrument_finder legacyInstrumentFinder();
