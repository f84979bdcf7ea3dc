#include "score_tools/instruments/ui_instrument_range.h"

#include "score_obj/score_obj_services.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "score_tools/score_channel.h"

namespace {

class List_range_source : public Score_instrument_range_source {
public:
    // Any thread: the lists are built under their own locks.
    bool findRange(const Score_instrument& instrument, std::uint8_t& low, std::uint8_t& high) const override
    {
        // Asked for every chord the paste-up builds: no copy of the entry.
        const UI_instrument_entry* entry =
            UI_instrument_list::entryOrDefault(instrument.m_playback_link, instrument.m_instrument_id);
        if (entry == nullptr)
            return false;
        low = entry->m_range_low;
        high = entry->m_range_high;
        return true;
    }
};

}  // namespace

void registerInstrumentRangeSource()
{
    static const List_range_source source;
    setInstrumentRangeSource(&source);
}
