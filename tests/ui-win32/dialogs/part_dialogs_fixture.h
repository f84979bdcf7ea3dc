#pragma once
// Scores for the part dialogs' tests: parts headed by a "Use instrument" of
// their own instrument, the shipped instrument lists, and a look at a
// layout's order and hidden lists.

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/maps/score_map_builders.h"
#include "score/model/score_model.h"
#include "score/tracks/score_instruments.h"
#include "score_tools/score_text_helpers.h"
#include "tests/support/score_packets_builder.h"
#include "util/app_data_folder.h"

#include <memory>
#include <vector>

namespace part_dialogs_test {

inline constexpr std::uint32_t kFirstRef = 10000;

// Makes the shipped lists (source resources) the program's data folder.
class Shipped_data {
public:
    Shipped_data() : m_saved(appDataFolder()) { setAppDataFolder(SCRIVO_RESOURCES_FOLDER_U); }
    ~Shipped_data() { setAppDataFolder(m_saved); }
    Shipped_data(const Shipped_data&) = delete;
    Shipped_data& operator=(const Shipped_data&) = delete;

private:
    ustring m_saved;
};

struct Part_plan {
    const char16_t* name;
    // Instruments used from measure 1, 2, ... (0: none in that measure).
    std::vector<std::uint32_t> refs;
};

// Parts 1..n of three measures; instruments kFirstRef + i, one per ref
// named in a plan, plus the extra ones (the table's other instruments).
// silent_ref is instrument 97 (a trigger instrument).
inline std::unique_ptr<Score_model> scoreWith(const std::vector<Part_plan>& parts,
                                              const std::vector<std::uint32_t>& extra = {},
                                              std::uint32_t silent_ref = 0)
{
    Score_packets_builder builder(nullptr);
    builder.measure();
    builder.measure();
    builder.measure();
    std::vector<std::uint32_t> refs;
    for (const Part_plan& plan : parts) {
        std::vector<std::vector<Core_packet>> measures;
        for (std::uint32_t ref : plan.refs) {
            std::vector<Core_packet> packets;
            if (ref != 0) {
                Core_packet use;
                makeUseInstrumentPacket(use, std::int32_t(ref));
                packets.push_back(use);
                refs.push_back(ref);
            }
            measures.push_back(packets);
        }
        builder.addPart(plan.name, measures, 1, {});
    }
    auto model = std::make_unique<Score_model>();
    static_cast<Score_document&>(*model) = builder.finish();
    refs.insert(refs.end(), extra.begin(), extra.end());
    std::vector<std::uint32_t> added;
    for (std::uint32_t ref : refs) {
        if (std::find(added.begin(), added.end(), ref) != added.end())
            continue;
        added.push_back(ref);
        Score_instrument instrument;
        instrument.m_instrument_id = ref == silent_ref ? 97 : 2200;
        instrument.updateBaseId();
        addInstrument(*model, instrument, ref);
    }
    for (std::size_t i = 0; i < model->partCount(); ++i)
        buildInstrumentMaps(*model, *model->partAt(i));
    return model;
}

inline std::vector<std::uint32_t> layoutList(const Score_document& document, std::int32_t property, std::size_t n = 0)
{
    std::vector<std::uint32_t> out;
    if (const Core_packet* layout = document.layoutControlPacket(n))
        layout->getUInt32Vector(property, out);
    return out;
}

inline bool layoutHas(const Score_document& document, std::int32_t property, std::size_t n = 0)
{
    const Core_packet* layout = document.layoutControlPacket(n);
    std::vector<std::uint32_t> out;
    return layout != nullptr && layout->getUInt32Vector(property, out) == kPacketOk;
}

}  // namespace part_dialogs_test
