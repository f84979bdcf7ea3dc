// The bench's score, apart from the layout headers: the score maps name
// records of their own that the layout's share.
#include "score/document/score_document.h"
#include "score/maps/score_time.h"
#include "tests/score/score_test_packets.h"

namespace tie_test {

void fillWholeNoteMeasures(Score_document& document, std::uint32_t measures)
{
    Core_packet_list& list = document.metapart().packetList();
    for (std::uint32_t marker = 1; marker <= measures; ++marker)
        list.pushBack(score_test::markerPoint(marker, 4, 4));
    score_test::addEnd(list);
    document.metapart().rebuildMarkerCache();
    buildMarkerTimeMaps(document);
}

}  // namespace tie_test
