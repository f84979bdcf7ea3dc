#pragma once
// "Change Instrument": which of the document's instruments a part switches
// to, on which voices and on which channel. It writes nothing into the
// score except an instrument made with "New Instrument...", which joins the
// document's instrument table. Window thread of the dialog.
#include "score/values/score_pos.h"
#include "score_tools/instruments/ui_part_setup.h"
#include "ui-win32/dialogs/dialog.h"

#include <cstdint>
#include <functional>

class Score_document;

inline constexpr std::int32_t kUseInstrumentTemplate = 184;
inline constexpr std::int32_t kUseInstrumentList = 4312;
inline constexpr std::int32_t kUseInstrumentVoices = 4255;
inline constexpr std::int32_t kUseInstrumentChannel = 4254;
inline constexpr std::int32_t kUseInstrumentShowAll = 4227;
inline constexpr std::int32_t kUseInstrumentNew = 4228;

class QelUseInstrumentDlg : public QelDialogImpl<QelUseInstrumentDlg> {
public:
    QelUseInstrumentDlg(Score_document& document, std::int32_t part_id, const Score_pos& play_pos);

    // Results, read after OK.
    std::uint32_t chosenTrackRef() const { return m_chosen; }
    std::int32_t voiceScope() const { return m_scope; }
    std::int32_t channel() const { return m_channel; }
    std::uint32_t currentTrackRef() const { return m_current; }

    // Runs "Staff Settings" for a new instrument (tests set their own).
    std::function<bool(UI_part_setup&)> m_run_part_setup;

    void fillInstruments();
    void newInstrument();

protected:
    bool onInitDialog() override;
    void onCommand(std::int32_t id, std::int32_t code) override;

private:
    bool m_show_all = false;
    std::uint32_t m_chosen = 0;
    std::int32_t m_scope = 2;
    std::int32_t m_channel = 0;
    Score_document& m_document;
    std::int32_t m_part_id;
    Score_pos m_play_pos;
    std::uint32_t m_current = 0;
};
