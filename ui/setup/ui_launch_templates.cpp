/*
 * Maps a launch command to a fixed list of instrument ids and turns such a list into parts of a
 * score. The two functions are independent: the caller looks up the template and passes its
 * m_instruments on. Adding first resolves every id against the built-in list, then applies one
 * delta to the document for each part, and last updates the part order of the first layout. The
 * inverse deltas are dropped, so nothing here can be undone.
 */
#include "ui/setup/ui_launch_templates.h"

#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/model/score_model.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "score_tools/instruments/ui_part_setup.h"
#include "ui/setup/ui_layout_styles.h"
#include "ui/setup/ui_part_setup_deltas.h"

#include <algorithm>
#include <vector>

namespace {

// Built-in instrument ids (the shipped instrument list).
enum : std::uint32_t {
    // The values are looked up in the built-in instrument list, and an id missing there makes
    // addInstrumentParts refuse the whole ensemble.
    kPiano = 2100,
    kViolin = 2200,
    kViola = 2202,
    kCello = 2203,
    kDoubleBass = 2204,
    kFlute = 2301,
    kOboe = 2302,
    kClarinet = 2304,
    kBassoon = 2306,
    kAltoSax = 2307,
    kTenorSax = 2308,
    kBaritoneSax = 2309,
    kTrumpet = 2400,
    kHorn = 2401,
    kTrombone = 2402,
    kBassTrombone = 2403,
    kTuba = 2404,
    kTimpani = 2600,
    kDrumSet = 2690,
    kElectricGuitar = 2800,
    kBassGuitar = 2830,
    kInstrument = 2900,
    kSoprano = 2950,
    kAlto = 2951,
    kTenor = 2952,
    // The voice of the SATB template; kDoubleBass and kBassGuitar are separate instruments.
    kBass = 2953,
};

// An id listed twice means two parts: the two kViolin entries become two violin parts, each with a
// part id of its own but the same name.
constexpr std::uint32_t kFullOrchestra[] = {kFlute, kOboe,    kClarinet, kBassoon, kHorn,  kTrumpet, kTrombone,
                                            kTuba,  kTimpani, kViolin,   kViolin,  kViola, kCello,   kDoubleBass};
constexpr std::uint32_t kChamberOrchestra[] = {kFlute,   kOboe,   kClarinet, kBassoon, kHorn,  kTrumpet,
                                               kTimpani, kViolin, kViolin,   kViola,   kCello, kDoubleBass};
constexpr std::uint32_t kStringOrchestra[] = {kViolin, kViolin, kViola, kCello, kDoubleBass};
constexpr std::uint32_t kBigBand[] = {kAltoSax,      kAltoSax,        kTenorSax, kTenorSax,   kBaritoneSax, kTrumpet,
                                      kTrumpet,      kTrumpet,        kTrumpet,  kTrombone,   kTrombone,    kTrombone,
                                      kBassTrombone, kElectricGuitar, kPiano,    kBassGuitar, kDrumSet};
constexpr std::uint32_t kJazzCombo[] = {kTrumpet, kTenorSax, kPiano, kDoubleBass, kDrumSet};
constexpr std::uint32_t kLeadSheet[] = {kInstrument};
constexpr std::uint32_t kSatb[] = {kSoprano, kAlto, kTenor, kBass, kPiano};
constexpr std::uint32_t kStringQuartet[] = {kViolin, kViolin, kViola, kCello};
constexpr std::uint32_t kWindQuintet[] = {kFlute, kOboe, kClarinet, kHorn, kBassoon};
constexpr std::uint32_t kBrassQuintet[] = {kTrumpet, kTrumpet, kHorn, kTrombone, kTuba};

// The rows need not follow the command numbers, since the lookup compares each one. The spans
// point at the constant arrays above, which last as long as the program.
const UI_launch_template kTemplates[] = {
    {885, u"Full Orchestra", kFullOrchestra},
    {886, u"Chamber Orchestra", kChamberOrchestra},
    {887, u"String Orchestra", kStringOrchestra},
    {888, u"Big Band", kBigBand},
    {892, u"Jazz Combo", kJazzCombo},
    {895, u"Lead Sheet", kLeadSheet},
    {896, u"SATB", kSatb},
    {889, u"String Quartet", kStringQuartet},
    {890, u"Wind Quintet", kWindQuintet},
    {891, u"Brass Quintet", kBrassQuintet},
};

ustring textOf(const unit_vector& units)
{
    return ustring(units.begin(), units.end());
}

}  // namespace

// The pointer leads into the constant table, so it stays valid and is not to be freed. Numbers
// between the rows, such as 893, give null.
const UI_launch_template* launchTemplateForCommand(std::int32_t command)
{
    for (const UI_launch_template& entry : kTemplates)
        if (entry.m_command == command)
            return &entry;
    return nullptr;
}

bool addInstrumentParts(Score_model& document, std::span<const std::uint32_t> instruments)
{
    // All ids are looked up before the document is touched, which is what lets a false return
    // promise that nothing was added.
    std::vector<UI_instrument_entry> entries(instruments.size());
    for (std::size_t i = 0; i < instruments.size(); ++i)
        if (!UI_instrument_list::builtin().findEntry(instruments[i], entries[i]))
            return false;
    std::vector<std::uint32_t> added;
    for (const UI_instrument_entry& entry : entries) {
        UI_part_setup record(document);
        record.applyInstrumentEntry(entry, true);
        // The first name of the entry serves both the part and its track; an entry without names
        // gives empty texts, as front() must not be called on an empty list.
        const ustring name = entry.m_names.empty() ? ustring() : textOf(entry.m_names.front().m_name);
        const ustring abbr = entry.m_names.empty() ? ustring() : textOf(entry.m_names.front().m_abbr);
        record.setPartNames(name, abbr);
        record.setTrackNames(name, abbr);
        record.setMixerGroup(textOf(entry.m_mixer_group));
        record.readInstrument(document);
        record.markAsNew();
        // The id is asked anew in each round, after the previous part's delta has been applied, so
        // that the document can count that part.
        const std::uint32_t part_id = document.nextPartId();
        record.setPartId(part_id);
        Core_packet_list delta;
        applyToPart(record, document, delta, part_id);
        // An empty delta means there is no part to add, so its id must not reach the layout's
        // order either.
        if (delta.empty())
            continue;
        Core_packet_list inverse;
        document.applyDelta(delta, inverse, true);
        added.push_back(part_id);
    }
    // The parts of a template stand in the order listed, not the orchestral one.
    if (const Core_packet* control = document.layoutControlPacket(0); control != nullptr) {
        // The change is made on a copy, and the document itself is altered only through the delta
        // that updateLayoutControl builds from it. Without a control packet the parts remain and
        // the order is left as it is.
        Core_packet wanted = *control;
        std::vector<std::uint32_t> order;
        wanted.getUInt32Vector(PROP_PART_ORDER, order);
        // Ids already in the order keep their place, and only missing ones go to the end: an order
        // of 4 with 5 and 6 added becomes 4, 5, 6.
        for (const std::uint32_t id : added)
            if (std::find(order.begin(), order.end(), id) == order.end())
                order.push_back(id);
        wanted.setUInt32Vector(PROP_PART_ORDER, order);
        Core_packet_list delta;
        if (updateLayoutControl(document, 0, wanted, delta)) {
            Core_packet_list inverse;
            document.applyDelta(delta, inverse, true);
        }
    }
    // True means that every id was known; it does not tell whether the layout's order was changed.
    return true;
}
