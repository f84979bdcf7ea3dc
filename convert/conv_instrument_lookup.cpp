#include "convert/conv_instrument_lookup.h"

bool matchListedInstrument(const Conv_instrument_query&, Core_packet&, Conv_instrument_groups&)
{
    // The instrument lists answer this look-up once they are in the program.
    return false;
}
