#include "ui-win32/dialogs/qeluseinstrumentdlg.h"

#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/tracks/score_instruments.h"
#include "text/format.h"
#include "text/placeholder.h"
#include "ui-win32/dialogs/qelptsetupdlg.h"
#include "ui-win32/dialogs/qelvoicescopes.h"
#include "ui/setup/ui_part_setup_deltas.h"
#include "util/util_localization.h"

#include <algorithm>
#include <list>
#include <set>

namespace {

ustring trUseInstrument(ustring_view text)
{
    return translate(text, "ui-win32/dialogs/qeluseinstrumentdlg");
}

ustring channelText(int n)
{
    return fillPlaceholder(trUseInstrument(u"Channel %1%"), formatWideString(u"%d", n));
}

}  // namespace

QelUseInstrumentDlg::QelUseInstrumentDlg(Score_document& document, std::int32_t part_id, const Score_pos& play_pos)
    : QelDialogImpl(kUseInstrumentTemplate), m_document(document), m_part_id(part_id), m_play_pos(play_pos)
{}

bool QelUseInstrumentDlg::onInitDialog()
{
    localizeWindowTexts(*this, "ScoreWindow");
    m_chosen = 0;
    m_scope = 2;
    m_show_all = false;
    if (auto* check = controlAs<Button_control>(kUseInstrumentShowAll))
        check->setCheckState(kUnchecked);
    m_current = 0;
    if (const Score_part* part = m_document.findPart(m_part_id)) {
        // Staff 1: the map of its first voice (voices count from 1).
        const auto& maps = part->maps().instrument_maps;
        Score_instrument found;
        if (maps.size() > 1 && maps[1].valueAt(m_play_pos, found))
            m_current = found.m_track_ref;
    }
    if (auto* list = controlAs<List_control>(kUseInstrumentList)) {
        list->setColumns({{u"", std::max(0, list->frame().width - 16 - 4)}});
        list->setHeaderVisible(false);
    }
    fillInstruments();
    if (auto* voices = controlAs<Combo_control>(kUseInstrumentVoices)) {
        voices->clear();
        for (const Voice_scope_choice& choice : kVoiceScopes)
            voices->addItem(trUseInstrument(choice.text), choice.code);
        voices->setSelection(0);
    }
    if (auto* channels = controlAs<Combo_control>(kUseInstrumentChannel)) {
        channels->clear();
        channels->addItem(trUseInstrument(u"Default channel"), 0);
        for (int n = 1; n <= 16; ++n)
            channels->addItem(channelText(n), n);
        channels->setSelection(0);
    }
    centerOver(parentWindow());
    return true;
}

void QelUseInstrumentDlg::fillInstruments()
{
    auto* list = controlAs<List_control>(kUseInstrumentList);
    if (list == nullptr)
        return;
    list->clear();
    std::list<Score_instrument> all;
    instrumentsUsedFirst(m_document, all);
    std::set<std::uint32_t> filter;
    if (!m_show_all) {
        if (const Score_part* part = m_document.findPart(m_part_id))
            filter = part->maps().usedTrackRefs();
    }
    for (const Score_instrument& instrument : all) {
        if (!filter.empty() && filter.count(instrument.m_track_ref) == 0)
            continue;
        const std::int32_t row = list->addItem(instrument.sourceLabel(), std::intptr_t(instrument.m_track_ref));
        if (m_current != 0 && instrument.m_track_ref == m_current)
            list->setSelection(row);
    }
}

void QelUseInstrumentDlg::newInstrument()
{
    UI_part_setup record = newPartSetupRecord(m_document);
    resetPartSetupTab();
    UI_part_setup copy = record;
    bool ok = false;
    if (m_run_part_setup) {
        ok = m_run_part_setup(copy);
    } else {
        QelPtsetupDlg dialog(copy);
        ok = dialog.runModalOverActive() == kIdOk;
        if (ok)
            copy = dialog.record();
    }
    if (ok) {
        record = copy;
        Core_packet_list pending;
        reuseMatchingInstrument(record, m_document, pending);
        Score_instrument instrument;
        Core_packet packet;
        record.copyInstrumentPacket(packet);
        instrument.readProperties(packet);
        const std::uint32_t ref = record.trackReference();
        instrument.m_track_ref = ref;
        addInstrument(m_document, instrument, ref);
        const ustring name = instrument.label();
        const ustring shown = name.empty() ? formatWideString(u"Ref. %u", ref) : name;
        if (auto* list = controlAs<List_control>(kUseInstrumentList)) {
            const std::int32_t row =
                list->addItem(formatWideString(u"%s (%u)", shown.c_str(), ref), std::intptr_t(ref));
            list->setSelection(row);
        }
    }
    focusControl(kUseInstrumentList);
}

void QelUseInstrumentDlg::onCommand(std::int32_t id, std::int32_t)
{
    switch (id) {
    case kUseInstrumentShowAll:
        if (auto* check = controlAs<Button_control>(kUseInstrumentShowAll)) {
            m_show_all = check->checkState() == kChecked;
            fillInstruments();
        }
        break;
    case kUseInstrumentNew:
        newInstrument();
        break;
    case kIdOk: {
        auto* list = controlAs<List_control>(kUseInstrumentList);
        if (list != nullptr && list->selection() >= 0)
            m_chosen = std::uint32_t(list->item(list->selection())->data);
        if (auto* voices = controlAs<Combo_control>(kUseInstrumentVoices);
            voices != nullptr && voices->selection() >= 0)
            m_scope = std::int32_t(voices->selectedData());
        if (auto* channels = controlAs<Combo_control>(kUseInstrumentChannel);
            channels != nullptr && channels->selection() >= 0)
            m_channel = std::int32_t(channels->selectedData());
        endDialog(kIdOk);
        break;
    }
    case kIdCancel:
        endDialog(kIdCancel);
        break;
    default:
        break;
    }
}
