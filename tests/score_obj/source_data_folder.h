#pragma once
// While alive, the program's data folder is unset, so fonts and glyph sets
// come from the source tree's resources whatever folder another test of
// this executable (the expression list's) has set.

#include "util/app_data_folder.h"

class Source_data_folder {
public:
    Source_data_folder() : m_saved(appDataFolder()) { setAppDataFolder(ustring()); }
    ~Source_data_folder() { setAppDataFolder(m_saved); }
    Source_data_folder(const Source_data_folder&) = delete;
    Source_data_folder& operator=(const Source_data_folder&) = delete;

private:
    ustring m_saved;
};
