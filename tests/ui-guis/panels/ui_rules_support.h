#pragma once
// A rules editor over a document with one "Rules" packet, served as its
// host serves it: model syncs, and a rebuild after each save (command 940).

#include "playback/sampler/ply_rule_tree.h"
#include "score/model/score_model.h"
#include "tests/ui-interface/ui_test_canvas.h"
#include "ui-guis/panels/ui_rules_editor.h"

#include <string>

namespace rules_test {

inline constexpr std::uint32_t kRulesId = 100;

// A rule-set text with body inside its "rules" element.
std::string ruleSetText(const std::string& body);
// The golden text of data/name.
std::string goldenText(const std::string& name);

struct Rules_panel {
    Ui_test_canvas m_canvas;
    Score_model m_model;
    UI_rules_editor m_editor;
    int m_saves = 0;

    // The packet, then the editor opened on it and built.
    void open(const std::string& text, const ustring& name = u"Brass");
    // The host's turn after an event.
    void serve();
    // The packet's "Rules data".
    std::string data() const;
    ustring name() const;
    // The rules as the reader reads the packet now.
    std::vector<Ply_rule_item> documentRules() const;
    // A menu choice in a pulldown, as the host applies it.
    void choose(UI_control_pulldown* pulldown, std::int32_t value);
    std::string written() const;
};

}  // namespace rules_test
