/*
 * Keeps the mixer's strips, the score document and the running playback in step. Changes from the
 * controls go one way: syncFromControls compares each control with the strip's track copy, updates
 * the copy, and notifyTrack passes it to the dispatcher and the document. Meter readings come the
 * other way through updateMeters. Pointer presses go through handlePointerDown, which toggles
 * solo, mute or bypass itself or leaves a command for the caller. Button looks depend on the solos
 * of all strips, so refreshStates must follow any change to them.
 */
#include "ui-guis/console/ui_mixer_strips.h"

#include "playback/dispatcher/ply_control.h"
#include "score/model/score_model.h"
#include "score/tracks/score_instruments.h"
#include "score/tracks/score_plugins.h"
#include "text/text_convert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Pans run from -1 to 1, so 2 is the full width: a single pan knob at 0 puts the sides at -1 and
// 1.
constexpr float kSinglePanSpread = 2.0f;

void invalidate(UI_interface_area& area)
{
    area.setInvalidatedWithMargin(0, true);
}

bool itemHit(const std::shared_ptr<UI_item>& item, float x, float y)
{
    return item && item->contains(x, y);
}

bool areaHit(const std::shared_ptr<UI_interface_area>& area, float x, float y)
{
    return area && area->hitTest(x, y, nullptr);
}

// The right edge of the area's clickable rectangle (its padding included).
float clickableRight(const UI_interface_area& area)
{
    float right = area.m_internal_loc.x + area.snap(area.effectiveScale() * area.m_width);
    // Either padding brings in the horizontal shift, so an area with only vertical padding can
    // still have its right edge moved.
    if (area.m_clickable_horz_padding != 0.0f || area.m_clickable_vert_padding != 0.0f)
        right += area.m_auto_scale * (area.m_clickable_horz_shift + area.m_clickable_horz_padding);
    return right;
}

ustring gainText(float decibels)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f dB", double(decibels));
    return utf8StringToWide(text);
}

Score_effect_settings* firstOfKind(std::map<std::int32_t, Score_effect_settings>& effects, std::int32_t kind,
                                   std::int32_t* slot)
{
    // The map is ordered by slot number, so the lowest matching slot wins. The result points into
    // the map and goes stale if that entry is erased; slot is left untouched when nothing matches.
    for (auto& [number, effect] : effects) {
        if (effect.kind() != kind)
            continue;
        if (slot)
            *slot = number;
        return &effect;
    }
    return nullptr;
}

}  // namespace

// ---- one strip

void UI_mixer_strip::applyLevels(const MeterReading& reading)
{
    const auto take = [&reading](UI_mixer_control* control) {
        // A control that already shows these levels is not redrawn, so a steady or silent track
        // costs no repaint. Meter and fader are compared separately, as each holds its own copy.
        if (!control || sameLevels(reading, control->m_levels))
            return;
        control->m_levels = reading;
        invalidate(*control);
    };
    take(m_meter.get());
    take(m_fader.get());
}

void UI_mixer_strip::refreshInserts(Score_model& document)
{
    const std::uint32_t ref = trackRef();
    // The track copy is read afresh from the document, so a change made to the copy and not yet
    // passed to notifyTrack can be lost here.
    getTrack(document, ref, m_track);
    // One pass over the header list for all the slots.
    std::map<std::uint32_t, Plugin_slot_state> slots;
    pluginSlotStates(document, ref, slots);
    for (const std::int32_t slot : m_insert_slots) {
        const auto found = slots.find(static_cast<std::uint32_t>(slot));
        // A slot without a state in the document is reset to disabled, not bypassed and default
        // settings, so a removed insert leaves nothing behind. Settings are kept for built-in
        // effects only.
        const bool held = found != slots.end();
        m_insert_enabled[slot] = held && found->second.enabled;
        m_insert_bypassed[slot] = held && found->second.bypassed;
        m_insert_effects[slot] = held && found->second.builtin ? found->second.effect : Score_effect_settings();
    }
    m_master_mute = m_track.m_master_mute;
}

// Changes the track copy and the dot but tells neither document nor dispatcher; the caller does
// that with notifyTrack. The dot is set as well so that the next sync finds it equal to the track.
void UI_mixer_strip::setLeftPan(float x, bool move_centre)
{
    m_track.setPanL(x);
    if (m_power_pan) {
        m_power_pan->m_left_dot->setValue(x);
        invalidate(*m_power_pan->m_left_dot);
    }
    // The centre follows the mean with move_sides false, which stops setCentrePan from calling
    // back into the side setters.
    if (move_centre)
        setCentrePan((m_track.m_track_panL + m_track.m_track_panR) / 2, false, 0);
}

void UI_mixer_strip::setRightPan(float x, bool move_centre)
{
    m_track.setPanR(x);
    if (m_power_pan) {
        m_power_pan->m_right_dot->setValue(x);
        invalidate(*m_power_pan->m_right_dot);
    }
    if (move_centre)
        setCentrePan((m_track.m_track_panL + m_track.m_track_panR) / 2, false, 0);
}

// Puts the centre at a and, with move_sides, the sides evenly around it. Where a side would pass
// the edge, both offsets shrink alike, so the centre stays put and the spread narrows.
void UI_mixer_strip::setCentrePan(float a, bool move_sides, float spread)
{
    // Snaps a centre within a thousandth of the middle to exactly 0, but only when the sides
    // follow; a mean worked out from the sides is shown as it is.
    if (move_sides && std::abs(a) < 0.001f)
        a = 0;
    if (m_power_pan) {
        m_power_pan->m_centre_dot->setValue(a);
        invalidate(*m_power_pan->m_centre_dot);
    }
    if (!move_sides)
        return;
    const float h = spread / 2;
    float c = -h, d = h;
    // With a = 0.8 and a spread of 1 the right side would be at 1.3, so the offsets become -0.2
    // and 0.2 and the sides 0.6 and 1. The branch below handles a negative spread, where the right
    // side is the leftmost.
    if (a + h > 1) {
        c = a - 1;
        d = 1 - a;
    } else if (a + h < -1) {
        c = 1 + a;
        d = -1 - a;
    }
    // The left side can run off the left edge too: a = -0.8 with a spread of 1 gives offsets of
    // -0.2 and 0.2, hence sides at -1 and -0.6.
    if (a + c < -1) {
        c = -1 - a;
        d = 1 + a;
    }
    // Only a negative spread gets here, with the left side beyond the right edge: a = 0.8 and a
    // spread of -1 put the left side at 1 and the right at 0.6.
    const bool past_right = a + c > 1;
    const float left = std::clamp(a + (past_right ? 1 - a : c), -1.0f, 1.0f);
    const float right = std::clamp(a + (past_right ? a - 1 : d), -1.0f, 1.0f);
    setLeftPan(left, false);
    setRightPan(right, false);
}

Score_effect_settings* UI_mixer_strip::findReverb(std::int32_t* slot)
{
    return firstOfKind(m_insert_effects, kEffectKindReverb, slot);
}

Score_effect_settings* UI_mixer_strip::findDistortion(std::int32_t* slot)
{
    return firstOfKind(m_insert_effects, kEffectKindDistortion, slot);
}

// Remembers the fader's position so that syncFromControls can tell a fader that has moved from one
// whose user value merely differs from the track's gain.
void UI_mixer_strip::noteFaderValue()
{
    if (m_fader)
        m_fader_value = m_fader->value();
}

void UI_mixer_strip::refreshState(bool instrument_solo, bool bus_solo, bool used)
{
    const bool muted = m_track.m_track_mute, soloed = m_track.m_track_solo;
    for (auto& item : m_mute_items) {
        if (muted)
            item->select();
        else
            item->deselect();
        // Old highlights are cleared first, since the dimming below only ever adds them.
        item->unhighlight();
    }
    for (auto& area : m_mute_areas) {
        if (muted)
            area->selectAll();
        else
            area->deselectAll();
        area->unhighlightAll();
        invalidate(*area);
    }
    if (!muted && !soloed && m_kind != kStripMaster) {
        // Highlight marks a strip that is silenced by a solo elsewhere rather than by its own
        // mute. A soloed instrument dims the other instruments but no non-instrument track; a
        // soloed bus dims both sorts.
        const bool dimmed = m_track.isNonInstrumentTrack() ? bus_solo || !used : instrument_solo || bus_solo || !used;
        if (dimmed) {
            for (auto& item : m_mute_items)
                item->highlight();
            for (auto& area : m_mute_areas) {
                area->highlightAll();
                invalidate(*area);
            }
        }
    }
    for (auto& item : m_solo_items) {
        if (soloed)
            item->select();
        else
            item->deselect();
    }
    for (auto& area : m_solo_areas) {
        area->m_selected = soloed;
        for (auto& item : area->m_ui_items) {
            if (soloed)
                item->select();
            else
                item->deselect();
        }
        invalidate(*area);
    }
    for (const std::int32_t slot : m_insert_slots) {
        auto item = m_insert_items.count(slot) ? m_insert_items[slot] : nullptr;
        auto area = m_insert_areas.count(slot) ? m_insert_areas[slot] : nullptr;
        const bool bypassed = m_insert_bypassed[slot], enabled = m_insert_enabled[slot];
        // Bypass takes precedence over enabled: a bypassed slot is highlighted and not selected,
        // even if its insert is enabled.
        if (bypassed) {
            if (item) {
                item->highlight();
                item->deselect();
            }
            if (area) {
                area->highlightAll();
                area->m_selected = false;
            }
        } else {
            if (item) {
                if (enabled)
                    item->select();
                else
                    item->deselect();
                item->unhighlight();
            }
            if (area) {
                area->unhighlightAll();
                area->m_selected = enabled;
            }
        }
        if (area)
            invalidate(*area);
    }
    if (m_master_mute_item) {
        if (m_master_mute)
            m_master_mute_item->select();
        else
            m_master_mute_item->deselect();
    }
    if (m_master_area)
        invalidate(*m_master_area);
    if (m_master_mute_area) {
        m_master_mute_area->m_selected = m_master_mute;
        invalidate(*m_master_mute_area);
    }
}

// ---- the list

void UI_mixer_strips::clear()
{
    m_strips.clear();
    m_hit_track = 0;
    m_hit_slot = 0;
    m_hit_bypass_zone = false;
    m_hit_modified = false;
    m_hit_master = false;
}

void UI_mixer_strips::updateMeters(std::int32_t document_id)
{
    Ply_control* dispatcher = getDispatcher();
    if (!dispatcher)
        return;
    // Another document is playing, or none, so the meters here fall to silence. This can run
    // repeatedly at little cost, because applyLevels skips controls that are already silent.
    if (dispatcher->playingDocument() != document_id) {
        MeterReading silence;
        silence.updated = true;
        for (auto& strip : m_strips)
            strip.applyLevels(silence);
        return;
    }
    std::vector<MeterReading> readings;
    // When no readings can be had, the meters keep their last levels.
    if (!dispatcher->copyMeters(readings))
        return;
    for (const MeterReading& reading : readings) {
        if (!reading.updated)
            continue;
        auto strip = std::find_if(m_strips.begin(), m_strips.end(), [&](const UI_mixer_strip& s) {
            return std::int32_t(s.trackRef()) == reading.track_ref;
        });
        if (strip != m_strips.end())
            strip->applyLevels(reading);
    }
}

void UI_mixer_strips::notifyTrack(Score_model& document, const UI_mixer_strip& strip)
{
    // Playback is told first if a dispatcher exists; the document is updated either way, so edits
    // made without one are kept.
    if (Ply_control* dispatcher = getDispatcher())
        dispatcher->updateTrack(document.documentId(), strip.m_track);
    updateTrackPacket(document, strip.m_track);
    document.setSettingsChanged(true);
}

// Finds edits by comparing values instead of receiving events, so each branch must leave control
// and track equal, or the same change would be reported again on the next call.
void UI_mixer_strips::syncFromControls(Score_model* document)
{
    if (!document)
        return;
    for (auto& strip : m_strips) {
        bool changed = false;
        Score_track& track = strip.m_track;
        if (strip.m_fader) {
            const float u = strip.m_fader->userValue();
            const bool moved = !(strip.m_fader->value() == strip.m_fader_value);
            // A fader that has not moved since its last noted value leaves the gain alone, so a
            // gain set by other means is not overwritten by an old fader position.
            if (moved && u != track.m_track_gain) {
                track.setGain(u);
                strip.m_fader->positionHandle(nullptr);
                if (strip.m_gain_display) {
                    if (UI_item_text* text = strip.m_gain_display->firstTextItem())
                        text->setFontAndText(nullptr, text->m_font, gainText(u));
                    invalidate(*strip.m_gain_display);
                }
                changed = true;
            }
            strip.noteFaderValue();
        }
        if (strip.m_pan_knob) {
            const float u = strip.m_pan_knob->userValue();
            // The knob stands for the mean of both pans. Turning it opens the sides as wide as the
            // edge allows: at 0.5 they go to 0 and 1.
            if (u != (track.m_track_panL + track.m_track_panR) / 2) {
                strip.setCentrePan(u, true, kSinglePanSpread);
                changed = true;
            }
        }
        if (strip.m_power_pan) {
            const UI_mixer_powerpan& pan = *strip.m_power_pan;
            const float l = pan.m_left_dot->value(), r = pan.m_right_dot->value(), c = pan.m_centre_dot->value();
            // One handle is taken per pass, sides before centre. Moving a side resets the centre
            // dot to the new mean, so the centre does not look dragged on the next pass.
            if (l != track.m_track_panL) {
                strip.setLeftPan(l, true);
                changed = true;
            } else if (r != track.m_track_panR) {
                strip.setRightPan(r, true);
                changed = true;
            } else if (c != (track.m_track_panL + track.m_track_panR) / 2) {
                // The spread from the pointer-down is used, not the current one, so sides squeezed
                // at an edge open again on the way back: with a spread of 1, a centre at 0.8 gives
                // 0.6 and 1, and back at 0 gives -0.5 and 0.5.
                strip.setCentrePan(c, true, pan.m_spread);
                changed = true;
            }
        }
        for (const auto& [bus, knob] : strip.m_send_knobs) {
            if (!knob)
                continue;
            const float v = knob->value();
            Score_send send;
            // A bus the track has no send for counts as changed, whatever the knob's value.
            if (!track.findSend(bus, send) || send.m_gain != v) {
                track.setSendGain(bus, v);
                changed = true;
            }
        }
        // The quick effect knobs write the slot as the insert panels do.
        std::int32_t slot = 0;
        Score_effect_settings* effect = strip.findReverb(&slot);
        const std::uint32_t* parameters = kReverbKnobParameters.data();
        std::shared_ptr<UI_mixer_rotary_control>* knobs = strip.m_reverb_knobs.data();
        std::size_t knob_count = strip.m_reverb_knobs.size();
        // A reverb takes precedence: the distortion knobs are read only when no insert of the
        // strip is a reverb. Knobs and parameter numbers are paired by index, so both tables must
        // keep the same order.
        if (!effect) {
            effect = strip.findDistortion(&slot);
            parameters = kDistortionKnobParameters.data();
            knobs = strip.m_distortion_knobs.data();
            knob_count = strip.m_distortion_knobs.size();
        }
        if (effect) {
            bool effect_changed = false;
            for (std::size_t i = 0; i < knob_count; ++i) {
                if (knobs[i] && knobs[i]->value() != effect->getParameter(parameters[i])) {
                    // This edits the strip's own settings in place, because effect points into
                    // m_insert_effects; the document and playback get the result once, after all
                    // the knobs.
                    effect->setParameter(parameters[i], knobs[i]->value());
                    effect_changed = true;
                }
            }
            if (effect_changed) {
                // Effect changes are written per slot and do not set changed, so the track itself
                // is sent only if a gain, pan or send moved.
                const std::uint32_t ref = strip.trackRef();
                updatePluginSetting(*document, ref, std::uint32_t(slot), effect, strip.m_insert_bypassed[slot]);
                if (Ply_control* dispatcher = getDispatcher())
                    dispatcher->updateBuiltinEffect(document->documentId(), std::int32_t(ref), slot, *effect);
                document->setSettingsChanged(true);
            }
        }
        if (changed)
            notifyTrack(*document, strip);
    }
}

void UI_mixer_strips::refreshStates(Score_model* document)
{
    if (!document)
        return;
    // The solos are gathered from all the strips, hidden ones included, before any strip is
    // refreshed, because each one's dimming depends on the others.
    bool instrument_solo = false, bus_solo = false;
    for (const auto& strip : m_strips) {
        if (!strip.m_track.m_track_solo)
            continue;
        if (!strip.m_track.isNonInstrumentTrack())
            instrument_solo = true;
        if (strip.m_kind == kStripBus)
            bus_solo = true;
    }
    // Every strip counts as used: the document never limits the mixer to
    // the tracks its parts use.
    for (auto& strip : m_strips)
        strip.refreshState(instrument_solo, bus_solo, true);
}

void UI_mixer_strips::refreshInserts(Score_model* document)
{
    if (!document)
        return;
    for (auto& strip : m_strips)
        strip.refreshInserts(*document);
}

// Toggles solo or mute on the track whose button lies under the point and returns whether there
// was one. Solo and mute exclude each other here: setting or clearing either also clears the
// other.
bool UI_mixer_strips::soloOrMuteHit(Score_model& document, float x, float y, bool exclusive)
{
    bool any = false;
    for (auto& strip : m_strips) {
        if (strip.m_hidden)
            continue;
        const auto hitIn = [x, y](const auto& items, const auto& areas) {
            return std::any_of(items.begin(), items.end(), [&](const auto& i) { return itemHit(i, x, y); }) ||
                   std::any_of(areas.begin(), areas.end(), [&](const auto& a) { return areaHit(a, x, y); });
        };
        const std::uint32_t ref = strip.trackRef();
        if (hitIn(strip.m_solo_items, strip.m_solo_areas)) {
            // Every strip is visited, not just the one hit, so strips that share the track
            // reference change together even when hidden.
            for (auto& other : m_strips) {
                if (other.trackRef() == ref) {
                    other.m_track.setSolo(!other.m_track.m_track_solo);
                    other.m_track.setMute(false);
                    // With exclusive, the other solos are cleared even if this press has just
                    // switched the hit track's own solo off.
                    notifyTrack(document, other);
                } else if (exclusive && other.m_track.m_track_solo) {
                    other.m_track.setSolo(false);
                    other.m_track.setMute(false);
                    notifyTrack(document, other);
                }
            }
        } else if (hitIn(strip.m_mute_items, strip.m_mute_areas)) {
            for (auto& other : m_strips) {
                if (other.trackRef() != ref)
                    continue;
                other.m_track.setMute(!other.m_track.m_track_mute);
                other.m_track.setSolo(false);
                notifyTrack(document, other);
            }
        } else {
            continue;
        }
        refreshStates(&document);
        m_hit_track = std::int32_t(ref);
        any = true;
    }
    return any;
}

void UI_mixer_strips::handlePointerDown(Score_model* document, float x, float y, std::int32_t click_count,
                                        bool right_button, bool shift_down, bool control_down, std::int32_t& pending)
{
    if (!document)
        return;
    for (auto& strip : m_strips) {
        if (!strip.m_hidden && strip.m_power_pan && strip.m_power_pan->hitTest(x, y, nullptr)) {
            // Taken before the click count is looked at, so a press with a count of 0 still
            // records the spread that a drag of the centre handle needs.
            strip.m_power_pan->m_spread = strip.m_track.m_track_panR - strip.m_track.m_track_panL;
            break;
        }
    }
    m_hit_track = 0;
    m_hit_master = false;
    // A count of 0 ends here with the hit track cleared but the last slot and bypass zone still in
    // place.
    if (click_count == 0)
        return;
    m_hit_slot = 0;
    m_hit_bypass_zone = false;
    std::int32_t m = pending;
    bool hit = false;
    for (auto& strip : m_strips) {
        if (strip.m_hidden)
            continue;
        bool slot_hit = false;
        for (const std::int32_t slot : strip.m_insert_slots) {
            // The count test comes before the index because indexing a map would add an empty
            // entry for a slot that has no widget.
            const auto area = strip.m_insert_areas.count(slot) ? strip.m_insert_areas[slot] : nullptr;
            const auto item = strip.m_insert_items.count(slot) ? strip.m_insert_items[slot] : nullptr;
            if (!((area && !area->m_hidden && areaHit(area, x, y)) || itemHit(item, x, y)))
                continue;
            slot_hit = true;
            m_hit_slot = slot;
            // The strip of kBypassZoneWidth at the right end switches bypass, the rest opens the
            // menu. It exists only for an enabled insert that has an area; a slot shown as a bare
            // item always gets the menu.
            if (strip.m_insert_enabled[slot] && area && x > clickableRight(*area) - kBypassZoneWidth)
                m_hit_bypass_zone = true;
            break;
        }
        const bool label_hit = itemHit(strip.m_master_mute_item, x, y) || areaHit(strip.m_master_mute_area, x, y);
        m_hit_modified = right_button || shift_down || control_down;
        if (slot_hit && m_hit_slot != 0)
            m = m_hit_bypass_zone ? kCommandInsertBypass : kCommandInsertMenu;
        // Tested after the slot, so the output label wins if both lie under the point.
        if (label_hit)
            m = kCommandOutputMenu;
        if (slot_hit || label_hit) {
            m_hit_track = std::int32_t(strip.trackRef());
            m_hit_master = strip.m_kind == kStripMaster;
            hit = true;
            break;
        }
    }
    if (!hit) {
        // Off the inserts and labels, only a plain press with no command pending may reset a clip
        // light or toggle solo and mute.
        if (right_button || m != kCommandNone)
            return;
        for (auto& strip : m_strips) {
            if (strip.m_hidden || !strip.m_meter || !strip.m_meter->hitTest(x, y, nullptr))
                continue;
            m_hit_track = std::int32_t(strip.trackRef());
            if (Ply_control* dispatcher = getDispatcher())
                dispatcher->resetMeterClip(m_hit_track);
            // A press on a meter is used up here, before solo and mute are tried, and pending
            // stays as it was.
            return;
        }
        if (!soloOrMuteHit(*document, x, y, shift_down || control_down))
            return;
    }
    if (m == kCommandInsertBypass) {
        for (auto& strip : m_strips) {
            if (strip.m_hidden || std::int32_t(strip.trackRef()) != m_hit_track)
                continue;
            auto found = strip.m_insert_bypassed.find(m_hit_slot);
            if (found != strip.m_insert_bypassed.end()) {
                // Flipped from the strip's own flag, then sent to playback and the document. The
                // strip leaves the loop afterwards, so a second strip showing the same track
                // cannot flip it back.
                const bool bypass = !found->second;
                found->second = bypass;
                if (Ply_control* dispatcher = getDispatcher())
                    dispatcher->setInsertBypass(document->documentId(), m_hit_track, m_hit_slot, bypass);
                setPluginBypass(*document, std::uint32_t(m_hit_track), std::uint32_t(m_hit_slot), bypass);
                // Must follow setPluginBypass: it reads the flags again from the document and
                // would otherwise bring the old bypass state back. The states are refreshed last,
                // to show what was read.
                strip.refreshInserts(*document);
                refreshStates(document);
            }
            break;
        }
    }
    // The early returns above skip this, so the caller's command changes only when the press hit
    // an insert or an output label.
    pending = m;
}
