#include "app/app_startup.h"

#include "graphics/canvas_fonts.h"
#include "playback/sampler/ply_legacy_instruments.h"
#include "score/archive/score_archive_classes.h"
#include "score_obj/score_connectors_archive.h"
#include "score_obj/score_obj_archive.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "score_tools/instruments/ui_instrument_range.h"
#include "text/text_convert.h"
#include "util/app_data_folder.h"

#include <filesystem>
#include <mutex>

namespace {

// The legacy sound library's instruments: the built-in entry whose legacy
// sound number matches.
bool findLegacyInstrument(std::int32_t legacy_number, Ply_legacy_instrument& out)
{
    UI_instrument_entry entry;
    if (legacy_number < 0 || !UI_instrument_list::findByCompatId(UI_instrument_list::builtin(),
                                                                 static_cast<std::uint32_t>(legacy_number), entry))
        return false;
    out.m_instrument_id = entry.m_instrument_id;
    utf16UnitsToWide(entry.m_setup_denote, out.m_name);
    return true;
}

}  // namespace

void startApplication(const ustring& data_folder)
{
    static std::once_flag started;
    std::call_once(started, [&data_folder] {
        setAppDataFolder(data_folder);
        // The fonts, the expression list and the chord libraries are read
        // when first asked for: a conversion pays only for what it uses.
        addPrivateFontFilesOnFirstUse(std::filesystem::path(toUtf8(data_folder)) / kFontsFolderName);
        registerInstrumentRangeSource();
        setLegacyInstrumentFinder(findLegacyInstrument);
        registerArchiveBaseClasses();
        registerScoreObjArchiveClasses();
        registerScoreConnectorArchiveClasses();
    });
}
