#pragma once
// Layouts and their text styles and page texts in the document packet list:
// the layout dialog's change of a layout control and its styles, page texts
// added or filled by metadata, a new part put in orchestral order, and the
// text-style categories with the dialog's helpers on a working style list.
// Layout n is the n-th "Layout control" of the list (from 0); its text
// styles and page texts follow it. Operations that change the document
// apply one delta and push its inverse; those with a delta argument only
// append to it. Window thread only.

#include "text/ustring.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Core_packet;
class Core_packet_list;
class Score_document;
class Score_model;
class UI_state;
struct Score_layout_view;

// Appends the steps that turn layout n's "Layout control" into wanted; false
// (nothing appended) when the layout is missing or nothing differs.
bool updateLayoutControl(const Score_document& document, std::size_t n, const Core_packet& wanted,
                         Core_packet_list& delta);
// Appends the steps that put styles in place of layout n's text styles: where
// the first old one stood, else after the layout control and the page texts
// before the first style. False, nothing appended, without layout n.
bool replaceTextStyles(const Score_document& document, std::size_t n, const Core_packet_list& styles,
                       Core_packet_list& delta);
// Layout n's own "Text style" packets in list order; false, out empty,
// without layout n.
bool layoutTextStyles(const Score_document& document, std::size_t n, Core_packet_list& out);
// The layout dialog's OK: one undo step when the layout control or the style
// list differ from the document's; false, nothing pushed, otherwise.
bool applyLayoutAndTextStyles(Score_model& document, std::size_t n, const Core_packet& wanted_control,
                              const Core_packet_list& styles);

// Adds a copy of the "Page text" with a new objnum to the view's layout, as
// one undo step. A page-number text (a text without "Style ID" counts as
// one) replaces the document's first page-number text. With a state, the
// new text becomes its only selected object. False for another packet type.
bool addPageText(Score_model& document, const Score_layout_view& view, UI_state* state, const Core_packet& page_text);
// Gives, in every layout, the first page text after the layout control that
// carries the "Metadata ID" the text; false, nothing pushed, when none does.
bool setPageTextByMetadata(Score_model& document, std::int32_t metadata_id, ustring_view text);

// The part ids in layout n's order with the new part moved before the first
// part of a later orchestral order (to the end when there is none).
void partIdsInOrchestralOrder(Score_document& document, std::size_t n, std::uint32_t new_part_id,
                              std::vector<std::uint32_t>& out);
// The smallest "Orchestral order" of the list entries of the instruments the
// part's voices start with; 0 for an unknown part.
std::uint32_t orchestralOrderOfPart(Score_document& document, std::uint32_t part_id);

// ---- text-style categories ("Style ID" codes) and the dialog's helpers
// The 35 categories in the layout dialog's order.
void textStyleCategories(std::vector<std::int32_t>& out);
// Translated; empty for a code without a label.
ustring textStyleLabel(std::int32_t code);
// Point sizes the dialog offers.
void fontSizeChoices(std::vector<float>& out);
bool hasTextStyle(std::int32_t code, const Core_packet_list& styles);
// Keeps only packets with another "Style ID" (a packet without one goes).
void removeTextStyle(std::int32_t code, Core_packet_list& styles);
// removeTextStyle, then the last packet of defaults with the code, when it is
// a "Text style".
void resetTextStyle(std::int32_t code, Core_packet_list& styles, const Core_packet_list& defaults);
