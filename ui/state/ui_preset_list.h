#pragma once
// Instrument presets: every folder below the preset roots that holds a
// "Preset.xml", read for its identifier, display name and numbered user
// techniques, and the problems met as lines of a report. The instruments a
// preset folder holds are not read here. A list is used by its owner's
// thread only.

#include "text/ustring.h"

#include <cstdint>
#include <vector>

struct UI_preset_entry {
    // 1 to 2147483646.
    std::int32_t m_number = 0;
    ustring m_text;
};

struct UI_preset_error {
    ustring m_file;
    ustring m_message;
    ustring m_detail;
};

class UI_preset {
public:
    // Reads "Preset.xml" of the folder; language chooses among its names.
    void read(const ustring& folder, const ustring& language);
    void addError(const ustring& file, const ustring& message, const ustring& detail = ustring());
    // "message[ detail][ (file)]" per problem, in the order found.
    void errorLines(std::vector<ustring>& out) const;

    ustring m_folder;
    ustring m_name;
    ustring m_identifier;
    std::vector<UI_preset_entry> m_techniques;
    // Read without a fatal problem and holding an "Instruments" folder.
    bool m_valid = false;
    std::vector<UI_preset_error> m_errors;
};

class UI_preset_list {
public:
    // "Presets" in the support folder, in the program's folder and in the
    // user's data folder, in that search order.
    static std::vector<ustring> defaultRoots();

    void setRoots(std::vector<ustring> roots) { m_roots = std::move(roots); }
    // The interface language code the names are chosen by.
    void setLanguage(const ustring& code) { m_language = code; }

    // Appends a preset for every folder found below the roots, roots in
    // order, each in the order the file system lists it.
    void load();
    void reload();

    // Identifiers of the valid presets in list order, repeats included.
    void identifiers(std::vector<ustring>& out) const;
    // The techniques of the first valid preset with the identifier.
    bool techniquesOf(const ustring& identifier, std::vector<UI_preset_entry>& out) const;
    // The first technique with the number among the valid presets with the
    // identifier, in list order; out unchanged when none.
    bool findTechnique(const ustring& identifier, std::int32_t number, UI_preset_entry& out) const;
    // Every preset's error lines joined by "\n"; empty without errors.
    ustring errorReport() const;

    const std::vector<UI_preset>& presets() const { return m_presets; }

private:
    std::vector<ustring> m_roots;
    ustring m_language = u"en-US";
    std::vector<UI_preset> m_presets;
};
