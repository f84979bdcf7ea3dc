/*
 * Turns a packet type into a new, default-constructed score object through a single switch. The
 * packet itself is not passed in, so the object comes back without the packet's content and
 * whoever asked for it has to supply that. Ownership goes to the caller through the unique_ptr,
 * and nothing is kept here between calls.
 */
#include "score/pasteup/score_pasteup_box_kinds.h"

#include "core/core_property_ids.h"
#include "score_obj/score_obj_chordsym.h"
#include "score_obj/score_obj_clef.h"
#include "score_obj/score_obj_dynamic.h"
#include "score_obj/score_obj_expression.h"
#include "score_obj/score_obj_flow.h"
#include "score_obj/score_obj_guitartuning.h"
#include "score_obj/score_obj_harptuning.h"
#include "score_obj/score_obj_instrument.h"
#include "score_obj/score_obj_jazzbend.h"
#include "score_obj/score_obj_lyric.h"
#include "score_obj/score_obj_measrep.h"
#include "score_obj/score_obj_notes.h"
#include "score_obj/score_obj_pause.h"
#include "score_obj/score_obj_rehearsal.h"
#include "score_obj/score_obj_rest.h"
#include "score_obj/score_obj_shape.h"
#include "score_obj/score_obj_small_texts.h"
#include "score_obj/score_obj_swing.h"
#include "score_obj/score_obj_tabnote.h"
#include "score_obj/score_obj_tempo.h"
#include "score_obj/score_obj_tempodub.h"
#include "score_obj/score_obj_timesig.h"

std::unique_ptr<Score_object> makeBoxObject(std::int32_t packet_type, bool tablature)
{
    // Types without a case fall to the default, so a new packet type yields no object until it is
    // added here.
    switch (packet_type) {
    case PACKET_TIME_SIGNATURE:
        return std::make_unique<Score_obj_timesig>();
    case PACKET_CHORD_SYMBOL:
        return std::make_unique<Score_obj_chordsym>();
    case PACKET_TEMPO:
        return std::make_unique<Score_obj_tempo>();
    case PACKET_REHEARSAL:
        return std::make_unique<Score_obj_rehearsal>();
    case PACKET_FLOW:
        return std::make_unique<Score_obj_flow>();
    // Three packet types share one class, and the constructor is not told which one it was: the
    // returned object alone does not tell a pitch change from a volume or tempo change.
    case PACKET_ADJUST_PITCH:
    case PACKET_ADJUST_VOLUME:
    case PACKET_ADJUST_TEMPO:
        return std::make_unique<Score_obj_adjust>();
    case PACKET_USE_INSTRUMENT:
        return std::make_unique<Score_obj_instrument>();
    case PACKET_USE_RULES:
        return std::make_unique<Score_obj_use_rules>();
    case PACKET_NOTES:
        // The only case that reads the tablature flag. A rest on a tablature staff, for example,
        // still becomes the same Score_obj_rest as on any other staff.
        if (tablature)
            return std::make_unique<Score_obj_tabnote>();
        return std::make_unique<Score_obj_notes>();
    case PACKET_REST:
        return std::make_unique<Score_obj_rest>();
    case PACKET_CLEF:
        return std::make_unique<Score_obj_clef>();
    case PACKET_TEXT:
        return std::make_unique<Score_obj_text>();
    case PACKET_DYNAMIC:
        return std::make_unique<Score_obj_dynamic>();
    case PACKET_EXPRESSION:
        return std::make_unique<Score_obj_expression>();
    case PACKET_USER_TECHNIQUE:
        return std::make_unique<Score_obj_user_technique>();
    case PACKET_LYRIC:
        return std::make_unique<Score_obj_lyric>();
    case PACKET_MEASURE_REPEAT:
        return std::make_unique<Score_obj_measrep>();
    case PACKET_SHAPE:
        return std::make_unique<Score_obj_shape>();
    case PACKET_SWING:
        return std::make_unique<Score_obj_swing>();
    // The class name differs from the packet name here: replay packets become tempodub objects.
    case PACKET_REPLAY:
        return std::make_unique<Score_obj_tempodub>();
    case PACKET_PAUSE:
        return std::make_unique<Score_obj_pause>();
    case PACKET_HARP_TUNING:
        return std::make_unique<Score_obj_harptuning>();
    case PACKET_AUDIO_FILE:
        return std::make_unique<Score_obj_audio_file>();
    case PACKET_JAZZ_BEND:
        return std::make_unique<Score_obj_jazzbend>();
    case PACKET_GUITAR_TUNING:
        return std::make_unique<Score_obj_guitartuning>();
    // Nothing is logged for an unhandled type, so the caller must test the pointer before using
    // it.
    default:
        return nullptr;
    }
}
