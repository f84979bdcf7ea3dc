#pragma once
// Dialog templates as data: a dialog's caption, size, font and style and its
// controls, in template units, read from an XML file of templates shipped in
// the data folder ("Dialogs/templates.xml"). Window threads read them; the
// table is loaded once.

#include "text/ustring.h"

#include <cstdint>
#include <map>
#include <vector>

enum class Control_kind : std::uint8_t {
    static_text,
    group_box,
    push_button,
    default_button,
    check_box,
    radio_button,
    edit,
    combo_box,
    list_box,
    list_view,
    trackbar,
    text_view,
    tab_control,
    custom
};

struct Control_template {
    Control_kind kind = Control_kind::static_text;
    std::int32_t id = 0;
    ustring text;
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    bool visible = true;
    bool disabled = false;
    bool tab_stop = true;
    // Starts a group of radio buttons.
    bool group = false;
    // static: "left", "centre", "right"; edit: "right" aligns to the right.
    ustring align;
    bool multi_line = false;
    bool read_only = false;
    bool check_boxes = false;
    bool multiple = false;  // list view: several rows may be selected
    bool editable = false;  // combo box with an edit field
    // Where an unknown kind name was read (custom), its name.
    ustring class_name;
};

struct Dialog_template {
    std::int32_t id = 0;
    ustring caption;
    std::int32_t width = 0, height = 0;
    ustring font;
    std::int32_t font_size = 8;
    bool caption_bar = true;
    bool system_menu = false;
    // A child page (no caption, no frame), made inside another window.
    bool child = false;
    // Sizable by the user, never below the template's size.
    bool resizable = false;
    std::vector<Control_template> controls;
};

// Reads every <dialog> of the file into table (replacing entries of equal
// id). False with a reason when the file cannot be read or a dialog is
// malformed; the dialogs read before it stay.
bool readDialogTemplates(const ustring& path, std::map<std::int32_t, Dialog_template>& table, ustring& error);

// The template of that resource number from the shipped file (read on first
// use), or null. setDialogTemplateFile names another file (tests).
const Dialog_template* dialogTemplate(std::int32_t id);
void setDialogTemplateFile(const ustring& path);
