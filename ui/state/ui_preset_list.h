#pragma once
// Instrument presets: every folder below the preset roots that holds a
// "Preset.xml", read for its identifier, display name and numbered user
// techniques, the instruments of its "Instruments" folder for the
// user-preset instrument list, and the problems met as lines of a report.
// A list is used by its owner's thread only; nothing is ever written to a
// preset folder.

#include "text/ustring.h"

#include <cstdint>
#include <optional>
#include <vector>

class UI_instrument_entry;
class UI_instrument_list;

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
    // The instruments of the "Instruments" folder and of its direct
    // subfolders, sorted, under the ids 1000000 + the list's size.
    void addInstruments(UI_instrument_list& list);
    // One instrument file into the entry; false when it is not offered
    // (not a score file, unreadable, without a name). Problems become errors.
    bool readInstrument(const ustring& path, UI_instrument_entry& entry);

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

    // Until set, load searches defaultRoots() as they are at that moment.
    void setRoots(std::vector<ustring> roots) { m_roots = std::move(roots); }
    // The interface language code the names are chosen by; until set, the
    // code of the language loaded at start-up.
    void setLanguage(const ustring& code) { m_language = code; }

    // Appends a preset for every folder found below the roots, roots in
    // order, each in the order the file system lists it.
    void load();
    void reload();
    // Empties the list (entries and groups), then adds the instruments of
    // every valid preset in list order.
    void fillInstrumentList(UI_instrument_list& list);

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
    std::optional<std::vector<ustring>> m_roots;
    std::optional<ustring> m_language;
    std::vector<UI_preset> m_presets;
};
