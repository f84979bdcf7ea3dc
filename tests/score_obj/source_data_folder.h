#pragma once
// While alive, the program's data folder is unset, so fonts and glyph sets
// come from the source tree's resources whatever folder another test of
// this executable (the expression list's) has set. Glyph sets loaded from
// either folder are dropped on the way in and out.

#include "graphics/glyphsets/canvas_glyphsets.h"
#include "util/app_data_folder.h"

class Source_data_folder {
public:
    Source_data_folder() : m_saved(appDataFolder())
    {
        setAppDataFolder(ustring());
        clearLoadedGlyphsets();
    }
    ~Source_data_folder()
    {
        setAppDataFolder(m_saved);
        clearLoadedGlyphsets();
    }
    Source_data_folder(const Source_data_folder&) = delete;
    Source_data_folder& operator=(const Source_data_folder&) = delete;

private:
    ustring m_saved;
};
