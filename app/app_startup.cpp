#include "app/app_startup.h"

#include "graphics/canvas_fonts.h"
#include "score/archive/score_archive_classes.h"
#include "score_obj/score_connectors_archive.h"
#include "score_obj/score_obj_archive.h"
#include "score_tools/chord_library.h"
#include "score_tools/score_expression.h"
#include "score_tools/ui_instrument_range.h"
#include "text/text_convert.h"
#include "util/app_data_folder.h"

#include <filesystem>
#include <mutex>

void startApplication(const ustring& data_folder)
{
    static std::once_flag started;
    std::call_once(started, [&data_folder] {
        setAppDataFolder(data_folder);
        addPrivateFontFiles(std::filesystem::path(toUtf8(data_folder)) / kFontsFolderName);
        loadExpressionListOnce();
        loadChordLibraries();
        registerInstrumentRangeSource();
        registerArchiveBaseClasses();
        registerScoreObjArchiveClasses();
        registerScoreConnectorArchiveClasses();
    });
}
