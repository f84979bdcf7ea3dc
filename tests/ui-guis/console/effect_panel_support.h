/*
 * The fixture lets a test follow a value from a stored packet through a panel and back. addSlot
 * writes the packet, a panel made with key() works on that slot, and build() gives it a size and
 * its areas. After that drag, click and type act on it, stored() shows what reached the document
 * and m_calls what reached the dispatcher. The slot has to be added before the panel is built, and
 * the panel built before any input, because the helpers aim at the areas' bounds.
 */
#pragma once
// A document with one insert slot holding a built-in effect, written as a
// "Plugin setting" packet, and a control registered as the dispatcher that
// keeps every effect update; helpers that drive a panel like a pointer.

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/model/score_model.h"
#include "score/tracks/score_plugins.h"
#include "tests/playback/quiet_control.h"
#include "tests/ui-interface/ui_test_canvas.h"
#include "ui-guis/console/ui_effect_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

class Effect_control final : public Quiet_control {
public:
    void updateBuiltinEffect(std::int32_t document, std::int32_t track, std::int32_t slot,
                             const Score_effect_settings& effect) override
    {
        m_calls.push_back({document, track, slot, effect});
    }
    struct Call {
        std::int32_t document, track, slot;
        // Held by value, so each call keeps the settings as they were at that moment and a test
        // can compare successive commits.
        Score_effect_settings effect;
    };
    std::vector<Call> m_calls;
};

inline constexpr std::uint32_t kTrack = 7;
inline constexpr std::uint32_t kSlot = 2;
inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
inline constexpr float kInf = std::numeric_limits<float>::infinity();

class EffectPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_document.headerPackets().pushBack(Core_packet(PACKET_DOCUMENT));
        for (const char16_t* name :
             {u"Inserts/PowerOff.png", u"Inserts/PowerOn.png", u"Inserts/SoftKneeOff.png", u"Inserts/SoftKneeOn.png",
              u"Inserts/BandPowerOff.png", u"Inserts/BandPowerOn.png"})
            m_canvas.addImage(name, 20, 14);
        registerDispatcher(&m_control);
    }
    // The control is a member of the fixture, so a registration that outlived the test would point
    // at a destroyed object.
    void TearDown() override { registerDispatcher(nullptr); }

    // The slot's packet with the kind's defaults, then the given changes.
    void addSlot(std::int32_t kind, const std::vector<std::pair<std::uint32_t, float>>& changes = {},
                 const std::vector<std::uint32_t>& removed = {})
    {
        Score_effect_settings settings(kind);
        for (auto [id, value] : changes)
            settings.setParameter(id, value);
        Score_effect_settings kept;
        kept.setKind(kind);
        // Copying id by id leaves the removed ones out of the packet altogether, which is not the
        // same as storing 0. An id both changed and removed is left out.
        for (auto [id, value] : settings.parameters())
            if (std::find(removed.begin(), removed.end(), id) == removed.end())
                kept.setParameter(id, value);
        Core_packet packet = makePluginSetting(kTrack, kSlot);
        kept.writeProperties(packet);
        // The packet is appended and replaces nothing, so a test that adds the slot again has to
        // clear the header packets first.
        m_document.headerPackets().pushBack(packet);
    }
    Score_effect_settings stored()
    {
        // Read anew from the document on each call, so the result shows what was committed and not
        // what a panel holds.
        Score_effect_settings settings;
        getPluginSetting(m_document, kTrack, kSlot, settings);
        return settings;
    }
    UI_effect_key key() const { return {m_document.documentId(), std::int32_t(kTrack), std::int32_t(kSlot)}; }
    template <class Panel>
    void build(Panel& panel)
    {
        panel.setFrame(0, 0, panel.preferredWidth(), panel.preferredHeight());
        panel.buildContents(nullptr, &m_canvas);
        panel.layout(&m_canvas);
    }
    static UI_point centreOf(const UI_interface_area* area)
    {
        // The area must not be null.
        return {area->m_bounds.x + area->m_bounds.width / 2, area->m_bounds.y + area->m_bounds.height / 2};
    }
    // Presses on the area, moves the pointer up by each step in turn, lets go.
    static void drag(UI_interface& panel, const UI_interface_area* area, const std::vector<float>& steps)
    {
        UI_point at = centreOf(area);
        panel.onPointerDown(at.x, at.y, 1, 0);
        // Steps add up, and positive ones go up: {4, 6} sends two moves and ends 10 points above
        // the press.
        for (float step : steps) {
            at.y += step;
            panel.onPointerMove(at.x, at.y, 1);
        }
        panel.onPointerUp(at.x, at.y, 1);
    }
    static void click(UI_interface& panel, const UI_interface_area* area)
    {
        const UI_point at = centreOf(area);
        panel.onPointerDown(at.x, at.y, 1, 0);
        panel.onPointerUp(at.x, at.y, 1);
    }
    // A typed value as the toolkit's edit box stores it.
    static void type(UI_interface& panel, UI_interface_area* knob, float user)
    {
        // The value is set before the area and then the panel are told, so both find the new
        // number.
        knob->setUserValue(user);
        knob->onValueEdited();
        panel.onPopupChoice();
    }
    static ustring text(const UI_interface_area* box)
    {
        const UI_item_text* item = box ? box->firstTextItem() : nullptr;
        // A missing box or text gives a readable mismatch instead of a crash.
        return item ? item->m_text : u"<none>";
    }

    Ui_test_canvas m_canvas;
    Score_model m_document;
    Effect_control m_control;
};
