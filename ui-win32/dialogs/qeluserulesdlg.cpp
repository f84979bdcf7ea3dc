#include "ui-win32/dialogs/qeluserulesdlg.h"

#include "core/core_enum_codes.h"
#include "score/document/score_document.h"
#include "score/tracks/score_plugins.h"
#include "ui-win32/dialogs/qelvoicescopes.h"
#include "ui/state/ui_state.h"
#include "util/util_localization.h"

#include <map>

namespace {

ustring trUseRules(ustring_view text)
{
    return translate(text, "ui-win32/dialogs/qeluserulesdlg");
}

// A list view's vertical scroll bar, in dialog pixels.
constexpr int kRulesScrollBarWidth = 16;

}  // namespace

QelUseRulesDlg::QelUseRulesDlg(Score_document& document, UI_state& state,
                               std::function<void(std::int32_t)> performAction)
    : QelDialogImpl(kUseRulesTemplate), m_document(document), m_state(state), m_perform_action(std::move(performAction))
{}

bool QelUseRulesDlg::onInitDialog()
{
    localizeWindowTexts(*this, "ScoreWindow");
    if (auto* list = controlAs<List_control>(kUseRulesList)) {
        list->setColumns({{u"", std::max(0, list->frame().width - kRulesScrollBarWidth - 4)}});
        list->setHeaderVisible(false);
    }
    fillRuleSets();
    if (auto* voices = controlAs<Combo_control>(kUseRulesVoices)) {
        voices->clear();
        for (const Voice_scope_choice& choice : kVoiceScopes)
            voices->addItem(trUseRules(choice.text), choice.code);
        voices->setSelection(0);
    }
    centerOver(parentWindow());
    return true;
}

void QelUseRulesDlg::fillRuleSets()
{
    auto* list = controlAs<List_control>(kUseRulesList);
    if (list == nullptr)
        return;
    list->clear();
    std::map<std::uint32_t, ustring> names;
    readRulesNames(m_document, names);
    for (const auto& [id, name] : names)
        list->addItem(name, static_cast<std::intptr_t>(id));
    list->setSelection(list->count() > 0 ? 0 : -1);
    invalidate();
}

std::uint32_t QelUseRulesDlg::selectedRulesId() const
{
    auto* list = controlAs<List_control>(kUseRulesList);
    if (list == nullptr || list->selection() < 0)
        return 0;
    return static_cast<std::uint32_t>(list->item(list->selection())->data);
}

void QelUseRulesDlg::showAndRefresh()
{
    if (platform::window::Window* w = window()) {
        w->show();
        w->raise();
    }
    fillRuleSets();
}

bool QelUseRulesDlg::isVisible() const
{
    return window() != nullptr && window()->visible();
}

void QelUseRulesDlg::hideDialog()
{
    if (platform::window::Window* w = window())
        w->hide();
}

void QelUseRulesDlg::onCommand(std::int32_t id, std::int32_t)
{
    const std::uint32_t selected = selectedRulesId();
    const auto run = [this](std::int32_t action) {
        if (m_perform_action)
            m_perform_action(action);
    };
    switch (id) {
    case kIdOk:
        if (selected != 0) {
            const auto* voices = controlAs<Combo_control>(kUseRulesVoices);
            const auto scope = static_cast<std::int32_t>(voices != nullptr ? voices->selectedData(2) : 2);
            // The name as the document holds it now; empty when the set went.
            std::map<std::uint32_t, ustring> names;
            readRulesNames(m_document, names);
            const auto found = names.find(selected);
            m_state.setUseRulesEntry(selected, scope, found != names.end() ? found->second : ustring());
        }
        hideDialog();
        break;
    case kIdCancel:
        hideDialog();
        break;
    case kUseRulesNew:
        hideDialog();
        run(ENUM_UI_COMMAND_NRUL);
        break;
    case kUseRulesEdit:
        if (selected == 0)
            break;
        hideDialog();
        m_state.selection().setEditRulesId(selected);
        run(ENUM_UI_COMMAND_OPRE);
        break;
    case kUseRulesImport:
        hideDialog();
        run(ENUM_UI_COMMAND_IMRU);
        break;
    case kUseRulesExport:
        if (selected == 0)
            break;
        m_state.selection().setEditRulesId(selected);
        run(ENUM_UI_COMMAND_EXRS);
        break;
    case kUseRulesDelete:
        if (selected == 0)
            break;
        m_state.selection().setEditRulesId(selected);
        run(ENUM_UI_COMMAND_DERS);
        break;
    default:
        break;
    }
}
