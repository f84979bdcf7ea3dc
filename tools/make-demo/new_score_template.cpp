// The new-score template (New/NewFile.scrivo in the data folder): what a new
// score starts from, and the master channel's effects every import takes.
#include "core/core_property_ids.h"
#include "score/document/score_layout_defaults.h"
#include "score/tracks/score_instruments.h"
#include "score/tracks/score_plugins.h"
#include "score_tools/score_effect.h"
#include "tools/make-demo/demo_packets.h"
#include "tools/make-demo/demo_score.h"

namespace {

using demo_build::masterEffect;

constexpr std::uint32_t kTemplateMeasures = 4;
constexpr std::uint32_t kFirstMarker = 100;
constexpr std::uint32_t kMarkerStep = 20;
constexpr std::uint32_t kTemplateCreation = 1700000000;

}  // namespace

void buildNewScoreTemplate(Score_document& document)
{
    document.reset();
    document.wrapperPackets().pushBack(Core_packet(PACKET_WRAPPER));
    Core_packet header(PACKET_DOCUMENT);
    header.setUInt32(PROP_FILE_VERSION, 1);
    header.setUInt32(PROP_FILE_CREATION, kTemplateCreation);
    header.setBool(PROP_IS_TEMPLATE, true);
    document.headerPackets().pushBack(header);
    Core_packet layout(PACKET_LAYOUT_CONTROL);
    setDefaultLayoutProperties(layout, 1, true, false);
    document.headerPackets().pushBack(layout);

    // The master's effects: a gentle reverb, then the limiter that keeps the
    // sum below full scale.
    Core_packet_list master;
    master.pushBack(masterEffect(1, kEffectReverb));
    master.pushBack(masterEffect(2, kEffectLimiter));
    ensureDefaultChannels(document, master);

    Core_packet_list& meta = document.metapart().packetList();
    for (std::uint32_t i = 0; i < kTemplateMeasures; ++i) {
        Core_packet point(PACKET_MARKER_POINT);
        point.setUInt32(PROP_MARKER, kFirstMarker + kMarkerStep * i);
        meta.pushBack(point);
        if (i != 0)
            continue;
        Core_packet meter(PACKET_TIME_SIGNATURE);
        meter.setUInt32Vector(PROP_METER_COUNTS, {4});
        meter.setUInt32Vector(PROP_METER_DIVISORS, {4});
        meta.pushBack(meter);
    }
}
