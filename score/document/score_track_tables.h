#pragma once
// The document's instrument and channel tables: copies of the "Instrument"
// and "Channel" header packets in packet order. An edit changes the packets
// and rebuilds the tables (score_instruments.h); an entry is never written
// back by itself. Used on the thread that owns the document.

#include "score_tools/score_channel.h"

#include <list>
#include <vector>

struct Score_track_tables {
    std::list<Score_instrument> m_instruments;
    std::vector<Score_channel> m_channels;

    void clear()
    {
        m_instruments.clear();
        m_channels.clear();
    }
};
