// Playback rule sets in the document: import, template, export, delete.
#include "ui/actions/ui_action_rules.h"

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "platform/safe_file.h"
#include "score/document/score_header.h"
#include "score/model/score_model.h"
#include "score/tracks/score_plugins.h"
#include "text/placeholder.h"
#include "text/text_convert.h"
#include "ui/entry/ui_entry_reads.h"
#include "util/util_localization.h"
#include "util/util_markup.h"

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <system_error>
#include <utility>

namespace {

using entry_reads::control;

// Looks up a message under the "ui_actions" context, with this file's path passed as its source.
ustring tr(const char16_t* text)
{
    return translate(text, __FILE__, u"ui_actions");
}

// Appends three steps whose order matters: switch to the header, move to the insertion index, then
// the packet. importRulesFiles relies on the move being the second node. The index is worked out
// from the document as it stands now, so several insertions prepared before one applyDelta all get
// the same index until the caller shifts them.
void appendInsertion(const Score_document& document, const Core_packet& rules, Core_packet_list& delta)
{
    delta.pushBack(control(PROP_DELTA_EDIT_HEADER, 1));
    delta.pushBack(control(PROP_DELTA_MOVE,
                           static_cast<std::uint32_t>(documentPacketInsertIndex(document, PACKET_RULES, false, 0))));
    delta.pushBack(rules);
}

Core_packet rulesPacket(std::uint32_t id, const ustring& name, const ustring& data)
{
    Core_packet packet(PACKET_RULES);
    packet.setString(PROP_RULES_NAME, name);
    packet.setUInt32(PROP_RULES_ID, id);
    packet.setString(PROP_RULES_DATA, data);
    return packet;
}

// Leaves the new element current, so an intoElem right after the call descends into it.
void addElement(Util_markup& markup, const char16_t* name,
                std::initializer_list<std::pair<const char16_t*, const char16_t*>> attributes)
{
    markup.addElem(name);
    const std::int32_t elem = markup.currentElem();
    for (const auto& [attribute, value] : attributes)
        markup.setAttribAt(elem, attribute, value);
}

// The values are text because they go straight into markup attributes. ruleSetTemplate writes the
// same ten pairs into both of its maps.
constexpr std::pair<const char16_t*, const char16_t*> kTemplateDynamics[] = {
    {u"pppp", u"0"}, {u"ppp", u"30"}, {u"pp", u"40"},  {u"p", u"60"},    {u"mp", u"80"},
    {u"mf", u"90"},  {u"f", u"100"},  {u"ff", u"110"}, {u"fff", u"120"}, {u"ffff", u"127"},
};

}  // namespace

// Every check comes before the one append at the end, so a failure leaves delta as it was.
bool buildRulesImport(const Score_document& document, std::uint32_t id, const ustring& name, const std::string& bytes,
                      Core_packet_list& delta, ustring& error)
{
    Util_markup markup;
    ustring decoder_error;
    const bool decoded = decodeMarkupBytes(bytes.data(), bytes.size(), markup, decoder_error);
    // The message's opening is put in place first, so each failure below only adds its reason;
    // success clears it again.
    error = fillPlaceholder(tr(u"Error reading rules from %1%:"), name) + u" ";
    if (!decoded) {
        error += decoder_error;
        return false;
    }
    if (!markup.findElem(u"rule-set")) {
        error += tr(u"could not find rule-set element.");
        return false;
    }
    // Searches below the element that findElem has just made current, so the two lookups must stay
    // in this order.
    if (!markup.findChildElem(u"rules")) {
        error += tr(u"could not find rules element.");
        return false;
    }
    // The text as it was written; a file in another encoding the decoder
    // took is stored as the decoder read it.
    ustring text;
    if (!utf8ToWide(bytes, text))
        text = markup.docText();
    appendInsertion(document, rulesPacket(id, name, text), delta);
    error.clear();
    return true;
}

bool readRulesFile(const Score_document& document, std::uint32_t id, const std::filesystem::path& path,
                   Core_packet_list& delta, ustring& error)
{
    const std::string file_name = path.filename().string();
    // Only the last dot ends the name: "swing.v2.prules" gives "swing.v2", and a name without a
    // dot is used whole.
    const std::size_t dot = file_name.rfind('.');
    const ustring name = utf8StringToWide(dot == std::string::npos ? file_name : file_name.substr(0, dot));
    // Stays empty when the path is no regular file or cannot be opened; buildRulesImport still
    // gets the empty text and decides the result and the message.
    std::string bytes;
    std::error_code code;
    // Only a regular file is read: a folder or a pipe gives no bytes.
    if (std::filesystem::is_regular_file(path, code)) {
        const std::uintmax_t size = std::filesystem::file_size(path, code);
        // When file_size fails it returns the largest value and sets code, so code is tested first
        // to keep that from being reported as a file that is too large. A file of exactly the
        // limit is accepted.
        if (!code && size > kRulesFileMaxBytes) {
            error = fillPlaceholder(tr(u"Error reading rules from %1%:"), name) + u" " + markupTooLargeText();
            return false;
        }
        // Binary mode keeps line ends as they are in the file, since these bytes are also what the
        // document stores.
        std::ifstream in(path, std::ios::binary);
        if (in)
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A file that grew after the size was read is still held to the limit.
        if (bytes.size() > kRulesFileMaxBytes) {
            error = fillPlaceholder(tr(u"Error reading rules from %1%:"), name) + u" " + markupTooLargeText();
            return false;
        }
    }
    return buildRulesImport(document, id, name, bytes, delta, error);
}

// Collects the steps of every file in a local delta and touches the document only after the last
// one has been read, so an early return discards everything. Ids can simply be counted up from one
// nextRulesId call because the document does not change meanwhile.
bool importRulesFiles(Score_model& document, const std::vector<std::filesystem::path>& paths, ustring& error)
{
    std::uint32_t id = nextRulesId(document);
    Core_packet_list delta;
    std::uint32_t inserted = 0;
    for (const std::filesystem::path& path : paths) {
        Core_packet_list steps;
        if (!readRulesFile(document, id++, path, steps, error))
            return false;
        // The index was found in the header before this import: the packets
        // inserted ahead of it keep the files in path order.
        Core_packet_node* move = steps.firstNode()->m_next;
        // Each file's steps carry the same index, so the number already inserted is added: with
        // index 5 and three files the moves become 5, 6 and 7. Without this, each later file would
        // land ahead of the earlier ones.
        std::uint32_t index = 0;
        move->m_packet.getUInt32(PROP_DELTA_MOVE, index);
        move->m_packet.setUInt32(PROP_DELTA_MOVE, index + inserted++);
        delta.appendList(steps);
    }
    // Reached with nothing collected only when paths is empty; error is then left untouched.
    if (delta.empty())
        return false;
    Core_packet_list inverse;
    // applyDelta fills inverse, which pushUndo then records; one delta for all files makes one
    // undo step.
    document.applyDelta(delta, inverse, true);
    document.pushUndo(inverse);
    return true;
}

// Builds a rule-set holding rules, which in turn holds two dynamic maps, a setup and an empty
// rule. It has the two elements buildRulesImport asks for, so a template that is exported can be
// imported again.
ustring ruleSetTemplate()
{
    Util_markup markup;
    addElement(markup, u"rule-set", {{u"version", u"1"}});
    markup.intoElem();
    addElement(markup, u"rules", {});
    markup.intoElem();
    for (const char16_t* map : {u"VELO", u"HAIR"}) {
        addElement(markup, u"dynamic-map", {{u"id", map}});
        markup.intoElem();
        for (const auto& [dynamic, value] : kTemplateDynamics)
            addElement(markup, u"dynamic", {{u"dynamic", dynamic}, {u"value", value}});
        markup.outOfElem();
    }
    // The setup names the two maps by id, so "VELO" and "HAIR" here must match the ids written in
    // the loop above.
    addElement(markup, u"setup", {});
    markup.intoElem();
    addElement(markup, u"velocity-map", {{u"id", u"VELO"}});
    addElement(markup, u"hairpin-map", {{u"id", u"HAIR"}});
    addElement(markup, u"hairpin-cc", {{u"value", u"11"}});
    // Back to the level of setup, so that the rule becomes its sibling inside rules and not its
    // child.
    markup.outOfElem();
    addElement(markup, u"rule", {});
    return markup.docText();
}

// Inserts the template directly, without the checks of buildRulesImport, so a change to the
// template has to keep its structure valid by itself.
std::uint32_t newRuleSet(Score_model& document)
{
    const std::uint32_t id = nextRulesId(document);
    Core_packet_list delta;
    appendInsertion(document, rulesPacket(id, tr(u"New ruleset"), ruleSetTemplate()), delta);
    Core_packet_list inverse;
    document.applyDelta(delta, inverse, true);
    document.pushUndo(inverse);
    return id;
}

bool exportRuleSet(const Core_packet& packet, const std::filesystem::path& path)
{
    if (packet.type() != PACKET_RULES)
        return false;
    // A packet without the data property exports as an empty file.
    ustring data;
    if (packet.hasProperty(PROP_RULES_DATA))
        packet.getString(PROP_RULES_DATA, data);
    std::string bytes;
    // Text that cannot be converted ends the export here, before the file is touched.
    if (!wideToUtf8Checked(data, bytes))
        return false;
    return platform::replaceFileContents(path, bytes.data(), bytes.size());
}

// Deletes the first match only and returns at once, so the walk never goes on over a header that
// applyDelta has changed.
bool deleteRuleSet(Score_model& document, std::uint32_t id)
{
    std::uint32_t index = 0;
    const Core_packet_list& header = document.headerPackets();
    // The index counts header packets of every type, because the move step addresses a place in
    // the whole header: a rule set in the fourth packet has index 3.
    for (const Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next, ++index) {
        std::uint32_t found = 0;
        // The read result is checked because found would otherwise stay 0, and a packet without a
        // readable id would match a request for id 0.
        if (node->m_packet.type() != PACKET_RULES || node->m_packet.getUInt32(PROP_RULES_ID, found) != kPacketOk ||
            found != id)
            continue;
        Core_packet_list delta;
        delta.pushBack(control(PROP_DELTA_EDIT_HEADER, 1));
        delta.pushBack(control(PROP_DELTA_MOVE, index));
        delta.pushBack(control(PROP_DELTA_DELETE, 1));
        Core_packet_list inverse;
        document.applyDelta(delta, inverse, true);
        document.pushUndo(inverse);
        return true;
    }
    return false;
}
