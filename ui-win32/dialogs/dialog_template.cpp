/*
 * Parses an XML file of dialog templates into a table keyed by id and serves lookups from one
 * shared copy. readDialogTemplates walks the dialogs and hands each control element to
 * readControl, while readUnits and flag interpret single attributes. dialogTemplate fills the
 * shared table on first use under its lock, and setDialogTemplateFile empties it so that the next
 * lookup reads again.
 */
#include "ui-win32/dialogs/dialog_template.h"

#include "text/text_convert.h"
#include "util/app_data_folder.h"
#include "util/log.h"
#include "util/util_markup.h"

#include <mutex>

namespace {

// Template units are small numbers; anything beyond is a broken file.
constexpr std::int32_t kMaxUnits = 4000;

struct Kind_name {
    const char16_t* name;
    Control_kind kind;
};
// A kind has to be listed here to be recognised; its tag would otherwise be read as custom.
constexpr Kind_name kKindNames[] = {
    {u"static", Control_kind::static_text}, {u"group", Control_kind::group_box},
    {u"button", Control_kind::push_button}, {u"default-button", Control_kind::default_button},
    {u"check", Control_kind::check_box},    {u"radio", Control_kind::radio_button},
    {u"edit", Control_kind::edit},          {u"combo", Control_kind::combo_box},
    {u"list", Control_kind::list_box},      {u"list-view", Control_kind::list_view},
    {u"trackbar", Control_kind::trackbar},  {u"text-view", Control_kind::text_view},
    {u"tabs", Control_kind::tab_control},
};

// Fails alike for a missing attribute and for one outside the limit, such as 4001, so callers that
// treat these differently must check the text themselves.
bool readUnits(const Util_markup& markup, std::int32_t elem, const char16_t* name, std::int32_t& out)
{
    const ustring text = markup.attribAt(elem, name);
    return !text.empty() && parseIntInRange(text, out, -kMaxUnits, kMaxUnits);
}

// Only the exact word "yes" counts; "Yes", "true" or a missing attribute all mean off.
bool flag(const Util_markup& markup, std::int32_t elem, const char16_t* name)
{
    return markup.attribAt(elem, name) == u"yes";
}

bool readControl(const Util_markup& markup, std::int32_t elem, Control_template& control, ustring& error)
{
    const ustring tag = markup.tagNameAt(elem);
    // Custom doubles as the not-found mark for the search below, so an unknown tag is no error and
    // its name goes to class_name.
    control.kind = Control_kind::custom;
    for (const Kind_name& k : kKindNames)
        if (tag == k.name)
            control.kind = k.kind;
    if (control.kind == Control_kind::custom)
        control.class_name = tag;
    std::int32_t id = 0;
    // Ids may exceed the limit for units: 5000 fails readUnits and is then read by parseInt. A
    // control without an id passes and keeps 0.
    if (!readUnits(markup, elem, u"id", id) && !markup.attribAt(elem, u"id").empty()) {
        std::int32_t wide = 0;
        if (!parseInt(markup.attribAt(elem, u"id"), wide)) {
            error = u"control id is not a number";
            return false;
        }
        id = wide;
    }
    control.id = id;
    control.text = markup.attribAt(elem, u"text");
    // All four attributes are required. Negative positions and a zero width or height are
    // accepted, unlike a dialog's size, which must be positive.
    if (!readUnits(markup, elem, u"x", control.x) || !readUnits(markup, elem, u"y", control.y) ||
        !readUnits(markup, elem, u"w", control.width) || !readUnits(markup, elem, u"h", control.height) ||
        control.width < 0 || control.height < 0) {
        error = u"control " + markup.attribAt(elem, u"id") + u" has no valid place";
        return false;
    }
    control.visible = !flag(markup, elem, u"hidden");
    control.disabled = flag(markup, elem, u"disabled");
    control.group = flag(markup, elem, u"group");
    control.align = markup.attribAt(elem, u"align");
    control.multi_line = flag(markup, elem, u"multi-line");
    control.read_only = flag(markup, elem, u"read-only");
    control.check_boxes = flag(markup, elem, u"check-boxes");
    control.multiple = flag(markup, elem, u"multiple");
    control.editable = flag(markup, elem, u"editable");
    const bool staticKind = control.kind == Control_kind::static_text || control.kind == Control_kind::group_box;
    // Without the attribute, everything but static text and group boxes is a tab stop, custom
    // controls included. When present it decides alone, so "no" takes a button out of the tab
    // order.
    control.tab_stop = markup.attribAt(elem, u"tab-stop").empty() ? !staticKind : flag(markup, elem, u"tab-stop");
    return true;
}

// The lock guards the other three members; take it before touching any of them.
struct Shipped_table {
    std::mutex lock;
    bool loaded = false;
    ustring path;
    std::map<std::int32_t, Dialog_template> table;
};

// A function-local static is built on the first call, and C++ makes that safe when several threads
// arrive together.
Shipped_table& shipped()
{
    static Shipped_table table;
    return table;
}

}  // namespace

bool readDialogTemplates(const ustring& path, std::map<std::int32_t, Dialog_template>& table, ustring& error)
{
    Util_markup markup;
    if (!loadMarkupFile(path, markup, error))
        return false;
    if (!markup.findElem(u"templates")) {
        error = u"no <templates> element";
        return false;
    }
    // Each findChildElem call moves on to the next match, and currentChild gives the index by
    // which attributes are read.
    while (markup.findChildElem(u"dialog")) {
        const std::int32_t elem = markup.currentChild();
        Dialog_template dialog;
        if (!readUnits(markup, elem, u"id", dialog.id) && !parseInt(markup.attribAt(elem, u"id"), dialog.id)) {
            error = u"dialog without a number";
            return false;
        }
        dialog.caption = markup.attribAt(elem, u"caption");
        if (!readUnits(markup, elem, u"w", dialog.width) || !readUnits(markup, elem, u"h", dialog.height) ||
            dialog.width <= 0 || dialog.height <= 0) {
            error = u"dialog " + markup.attribAt(elem, u"id") + u" has no valid size";
            return false;
        }
        dialog.font = markup.attribAt(elem, u"font");
        // A missing, unreadable or non-positive size never reaches the dialog, which keeps its
        // default.
        std::int32_t size = 8;
        if (readUnits(markup, elem, u"font-size", size) && size > 0)
            dialog.font_size = size;
        // The reverse of flag: the caption bar stays on unless the value is exactly "no".
        dialog.caption_bar = markup.attribAt(elem, u"caption-bar") != u"no";
        dialog.system_menu = flag(markup, elem, u"system-menu");
        dialog.child = flag(markup, elem, u"child");
        dialog.resizable = flag(markup, elem, u"resizable");
        markup.intoElem();
        while (markup.findChildElem()) {
            Control_template control;
            if (!readControl(markup, markup.currentChild(), control, error)) {
                // Puts the dialog's id in front of the control's reason, as in "dialog 100:
                // control 5 has no valid place".
                error = u"dialog " + markup.attribAt(elem, u"id") + u": " + error;
                return false;
            }
            dialog.controls.push_back(std::move(control));
        }
        // Pairs with intoElem; without it the outer search would go on among this dialog's
        // controls.
        markup.outOfElem();
        // std::move is only a cast, so dialog.id is still intact when it serves as the key.
        table[dialog.id] = std::move(dialog);
    }
    return true;
}

// Clearing the table destroys its templates, so pointers from earlier dialogTemplate calls must no
// longer be used. An empty path selects the shipped file again.
void setDialogTemplateFile(const ustring& path)
{
    Shipped_table& t = shipped();
    std::lock_guard<std::mutex> guard(t.lock);
    t.path = path;
    t.loaded = false;
    t.table.clear();
}

const Dialog_template* dialogTemplate(std::int32_t id)
{
    Shipped_table& t = shipped();
    std::lock_guard<std::mutex> guard(t.lock);
    if (!t.loaded) {
        // Set before reading, so a bad file is tried and logged once, not on each lookup. Dialogs
        // read before the failure can still be found.
        t.loaded = true;
        const ustring path = t.path.empty() ? appDataPath(u"Dialogs", u"templates.xml") : t.path;
        ustring error;
        if (!readDialogTemplates(path, t.table, error))
            logMessage(kLogErrors, u"Dialog templates '%s' not read: %s", path.c_str(), error.c_str());
    }
    const auto found = t.table.find(id);
    // The pointer is used after the lock is released; map entries don't move, so it holds until
    // setDialogTemplateFile clears the table.
    return found != t.table.end() ? &found->second : nullptr;
}
