// Guitar tunings: the composed text, then the text-like base's layout.
#include "score_obj/score_obj_guitartuning.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/records/score_tab_tuning.h"
#include "score_tools/score_tables.h"

#include <vector>

namespace {

// Composes a single string from the packet's tuning and capo, then lets the base class lay it out.
// process() settles the two show flags, builds the text from them and stores it in m_tuning_text
// before calling processText(); displayText() returns the stored string. The mark is placed above
// the staff whatever the packet says.
constexpr std::int32_t kKindGuitarTuning = 9;
constexpr float kGuitartuningPadding = 0.5f;

}  // namespace

Score_object* Score_obj_guitartuning::clone() const
{
    auto* copy = new Score_obj_guitartuning();
    copyTo(*copy);
    copy->m_tuning_text = m_tuning_text;
    copy->m_show_tuning = m_show_tuning;
    copy->m_show_capo = m_show_capo;
    return copy;
}

const char* Score_obj_guitartuning::typeName() const
{
    return "guitar tuning";
}

ustring Score_obj_guitartuning::displayText()
{
    return m_tuning_text;
}

void Score_obj_guitartuning::process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position)
{
    setObjectLevel(kKindGuitarTuning, 0);
    setVerticalPadding(kGuitartuningPadding, kGuitartuningPadding);
    m_staff_dis = 0.0f;
    readFloat(packet, PROP_STAFF_DISTANCE, m_staff_dis);
    m_staff_side = kStaffSideAbove;
    readGraceAndHidden(ctx, packet);
    // Both flags start as true, so a packet that cannot hold these properties shows both parts.
    m_show_tuning = true;
    m_show_capo = true;
    if (packet.canHaveProperty(PROP_SHOW_TUNING))
        packet.getBool(PROP_SHOW_TUNING, m_show_tuning);
    if (packet.canHaveProperty(PROP_SHOW_CAPO))
        packet.getBool(PROP_SHOW_CAPO, m_show_capo);

    Score_tab_tuning tuning;
    tuning.readFromGuitarTuning(packet);
    // With both parts switched off the text would be empty, so the tuning is shown after all.
    if (!m_show_tuning && !m_show_capo)
        m_show_tuning = true;

    ustring text;
    if (m_show_tuning) {
        text = u"Tuning: ";
        const std::vector<Score_pitch> pitches = tuning.stringPitches();
        // Walks the pitches backwards: the lowest string must be printed first, so this relies on
        // stringPitches() ending with it.
        for (auto it = pitches.rbegin(); it != pitches.rend(); ++it) {
            if (it != pitches.rbegin())
                text += u' ';
            text += it->pitchClassName();
        }
    }
    if (m_show_capo) {
        if (m_show_tuning)
            text += u", ";
        text += u"Capo ";
        // Roman numerals have no zero, so an absent capo reads "Capo Off", while fret 3 reads
        // "Capo III".
        text += tuning.capo() == 0 ? ustring(u"Off") : romanNumeral(tuning.capo());
    }
    m_tuning_text = text;
    processText(ctx, &packet, position);
}
