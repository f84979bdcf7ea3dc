/*
 * Turns pages and systems into indented text by walking them depth first and appending to one
 * string. Each record's line is a Line object: its constructor writes indent, kind and index,
 * chained calls add the fields, and its destructor ends the line. A parent's Line must therefore
 * be destroyed before its children are dumped, which the functions ensure with a temporary that
 * dies at the semicolon or with an inner block. Field names and their order are the format, so
 * changing either changes the golden files that hold such a line.
 */
#include "score/layout/score_records_dump.h"

#include "score/layout/score_connector.h"
#include "score/layout/score_object.h"

#include <charconv>
#include <cstdio>
#include <initializer_list>
#include <string_view>
#include <system_error>

namespace {

// Writes straight into the caller's string, which must outlive it. Nothing is buffered, so two
// Lines alive on one string would mix their text.
class Line {
public:
    Line(std::string& out, int indent, std::string_view kind, std::size_t index) : m_out(out)
    {
        // Two spaces per level, so indent 2 gives four. indent must not be negative: the cast
        // would make it a huge count and append would throw.
        m_out.append(static_cast<std::size_t>(indent) * 2, ' ');
        m_out.append(kind);
        m_out += ' ';
        m_out += std::to_string(index);
    }
    ~Line() { m_out += '\n'; }
    // Not copyable, because a copy's destructor would write a second line end.
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    // An empty word adds nothing.
    Line& word(std::string_view text)
    {
        if (!text.empty()) {
            m_out += ' ';
            m_out.append(text);
        }
        return *this;
    }
    // Takes long long so that integer fields of different widths share one method; a byte such as
    // a staff number prints as a number, not as a character.
    Line& num(std::string_view name, long long value)
    {
        word(name);
        m_out += ' ';
        m_out += std::to_string(value);
        return *this;
    }
    // False is written as 0 rather than left out, so lines of one kind keep the same fields and a
    // diff shows the flag that changed.
    Line& flag(std::string_view name, bool value) { return num(name, value ? 1 : 0); }
    Line& real(std::string_view name, double value)
    {
        word(name);
        m_out += ' ';
        appendReal(value);
        return *this;
    }
    // One name for several values, told apart only by their order: "x" with 1 and 2.5 adds " x
    // 1.00 2.50". An empty name leaves just the values.
    Line& reals(std::string_view name, std::initializer_list<double> values)
    {
        word(name);
        for (const double v : values) {
            m_out += ' ';
            appendReal(v);
        }
        return *this;
    }
    Line& text(std::string_view name, const ustring& value)
    {
        word(name);
        m_out += " \"";
        for (const char16_t unit : value) {
            if (unit >= 0x20 && unit < 0x7F && unit != u'"' && unit != u'\\') {
                m_out += static_cast<char>(unit);
            } else {
                // Backslash, u, four hex digits and the terminating zero take 7 bytes; a 16-bit
                // unit never needs more than four digits.
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(unit));
                m_out += escape;
            }
        }
        m_out += '"';
        return *this;
    }
    // Marker, count/divisor, grace.
    Line& pos(std::string_view name, const Score_pos& p)
    {
        word(name);
        // Marker 5, count 3, divisor 8 and grace 0 print as 5:3/8g0.
        m_out += ' ' + std::to_string(p.m_marker) + ':' + std::to_string(static_cast<std::int32_t>(p.m_count)) + '/' +
                 std::to_string(p.m_divis) + 'g' + std::to_string(p.m_grace_num);
        return *this;
    }

private:
    // to_chars ignores the locale, so the decimal separator is a point everywhere. With two
    // decimals -0.004 comes out as "-0.00" and loses its sign below, while "-0.01" keeps it, as
    // does "-inf", whose letters stop the search.
    void appendReal(double value)
    {
        // Any finite float fits, with at most 39 digits before the point. A double of more than
        // about 60 digits does not, and prints as "?".
        char buffer[64];
        const auto [end, ec] =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, kRecordsDumpDecimals);
        std::string_view printed = ec == std::errc() ? std::string_view(buffer, end - buffer) : "?";
        // A negative value that rounds to zero prints as zero.
        if (printed.size() > 1 && printed[0] == '-' && printed.find_first_not_of("-0.") == std::string_view::npos)
            printed.remove_prefix(1);
        m_out.append(printed);
    }

    std::string& m_out;
};

// A string_view must not be built from a null pointer, so a missing name becomes a dash, which
// also keeps the column filled.
const char* nameOf(const char* type_name)
{
    return type_name != nullptr ? type_name : "-";
}

// A null entry still gets its line, so the numbers shown stay the indexes in the vector. Beyond
// the type name only these common fields are printed; a change in data that a particular type adds
// does not show in the dump.
void dumpObject(const Score_object* object, std::string_view kind, std::size_t index, int indent, std::string& out)
{
    Line line(out, indent, kind, index);
    if (object == nullptr) {
        line.word("null");
        // The destructor of line still writes the line end on this early return.
        return;
    }
    line.word(nameOf(object->typeName()))
        .num("objnum", object->m_score_objnum)
        .num("count", object->m_rh_count)
        .num("grace", object->m_grace_num)
        .num("level", object->m_object_level)
        .flag("visible", object->m_object_visible);
}

// Adds one end of a connector to the caller's open line and does not end it.
void anchor(Line& line, std::string_view name, const Score_connector::Pos& p)
{
    line.word(name);
    // The no-frame value is shown as a dash, so it can't be mistaken for a frame index. Staff,
    // object and position follow in both cases.
    if (p.cp_nframe == Score_connector::Pos::kNoFrame)
        line.word("frame -");
    else
        line.num("frame", p.cp_nframe);
    line.num("staff", p.cp_staff_idx).num("object", p.cp_nobj).pos("at", p.cp_pos);
}

// Both anchors and the pair of positions go on the same line, so a connector is one line however
// much it spans. Null entries are kept, as for objects.
void dumpConnector(const Score_connector* c, std::size_t index, int indent, std::string& out)
{
    Line line(out, indent, "connector", index);
    if (c == nullptr) {
        line.word("null");
        return;
    }
    line.word(nameOf(c->typeName()))
        .num("part", c->m_part_id)
        .num("staff-num", c->m_staff_num)
        .num("objnum", c->m_score_objnum)
        .flag("above", c->m_conn_above)
        .num("staff", c->m_staff_idx)
        .num("level", c->m_object_level)
        .flag("revealed", c->m_object_revealed);
    anchor(line, "start", c->m_start);
    anchor(line, "end", c->m_end);
    line.pos("pair", c->m_pair_start).pos("to", c->m_pair_end);
}

// The temporary Line lives until the semicolon at the end of the chain, so the whole staff is one
// line. Values grouped under one name can be told apart only by their place in the braces; append
// new ones at the end or give them their own name.
void dumpStaff(const Score_sys_staff& s, std::size_t index, int indent, std::string& out)
{
    Line(out, indent, "staff", index)
        .num("part", s.m_part_id)
        .num("staff-num", s.m_staff_num)
        .num("data", s.m_data_staff_num)
        .num("type", s.m_staff_type)
        .num("lines", s.m_staffline_count)
        .flag("pair", s.m_part_has_pair)
        .flag("first", s.m_is_pair_first)
        .flag("second", s.m_is_pair_second)
        .flag("tab-only", s.m_staff_tab_only)
        .flag("parallel", s.m_tab_parallel)
        .flag("circles", s.m_show_circles_in_tab)
        .flag("sequence", s.m_is_sequence)
        .num("staves", s.m_staff_count)
        .num("data-staves", s.m_data_staff_count)
        .reals("scaling-spaces", {s.m_scaling, s.m_spc, s.m_tab_spc, s.m_line_spc})
        .reals("center", {s.m_rel_center, s.m_center, s.m_saved_center, s.m_continuous_shift})
        .flag("padding", s.m_has_user_fixed_top_padding)
        .real("by", s.m_user_fixed_top_padding)
        .reals("lines-at", {s.m_top_staffline, s.m_bottom_staffline})
        .reals("barline", {s.m_barline_above, s.m_barline_below})
        .reals("min-spaces", {s.m_min_spaces_above, s.m_min_spaces_below})
        .num("stem-mode", s.m_voice_stem_mode)
        .num("center-stem", s.m_center_line_stem)
        .flag("no-beaming", s.m_no_beaming)
        .num("brace", s.m_brace_group)
        .num("bracket", s.m_bracket_group)
        .num("barline-group", s.m_barline_group)
        .num("tempo", s.m_tempo_group)
        .num("tab-stems", s.m_tab_stems)
        .num("strings", s.m_num_tab_strings)
        .num("active", s.m_active_items)
        .flag("trigger", s.m_is_trigger_staff)
        .flag("video", s.m_is_video_staff)
        .flag("keep", s.m_cannot_be_hidden)
        .flag("hidden", s.m_is_hidden);
}

void dumpBox(const Score_box& b, std::size_t index, int indent, std::string& out)
{
    // This temporary is gone before the loop, so the first object starts on a fresh line. The
    // object count is printed too, so an added or lost object already shows in the box's own line.
    Line(out, indent, "box", index)
        .real("width", b.m_width)
        .reals("x", {b.m_left, b.m_right})
        .reals("y", {b.m_above, b.m_below})
        .reals("hit-x", {b.m_left_hittest, b.m_right_hittest})
        .reals("hit-y", {b.m_above_hittest, b.m_below_hittest})
        .flag("partial", b.m_partially_completed)
        .flag("empty", b.m_rhythmic_empty)
        .num("graces", b.m_initial_grace_count)
        .flag("rest-measure", b.m_rest_measure)
        .num("objects", static_cast<long long>(b.m_objects.size()));
    for (std::size_t i = 0; i < b.m_objects.size(); ++i)
        dumpObject(b.m_objects[i].get(), "object", i, indent + 1, out);
}

// The frame's own line comes first, then one level deeper its x map, grace offsets, suborder x
// values, positions and boxes.
void dumpFrame(const Score_frame& f, std::size_t index, int indent, std::string& out)
{
    {
        // The block ends this line before the x map's Line is made; without it the children's text
        // would run into the frame's.
        Line line(out, indent, "frame", index);
        line.real("x", f.m_x)
            .reals("extent", {f.m_left_extent, f.m_right_extent})
            .reals("width", {f.m_width, f.m_natural_width, f.m_fixed_width, f.m_fixed_left})
            .real("scale", f.m_scale)
            .real("looseness", f.m_looseness)
            .num("lcm", f.m_rhythmic_lcm)
            .num("marker", f.m_marker)
            .num("attached", f.m_attached_marker)
            .num("rest-from", f.m_mbar_rest_marker_start)
            .num("rest-to", f.m_mbar_rest_marker_end)
            .num("bound", f.m_rhythmic_bound)
            .num("kind", f.m_frame_kind)
            .reals("rtime", {f.m_start_rtime, f.m_stop_rtime})
            .text("number", f.m_measnum_text);
        // Only the names of set flags are listed, in table order and without spaces: a first frame
        // that is also a measure gives "flags first,measure", and a frame with none gives "flags
        // -".
        line.word("flags");
        const struct {
            bool set;
            const char* name;
        } flags[] = {{f.m_has_stafflines, "lines"},       {f.m_draw_left_edge, "left-edge"},
                     {f.m_draw_right_edge, "right-edge"}, {f.m_draw_bracket, "bracket"},
                     {f.m_is_system_first, "first"},      {f.m_is_system_header, "header"},
                     {f.m_is_system_trailer, "trailer"},  {f.m_is_after_header, "after-header"},
                     {f.m_is_cut_frame, "cut"},           {f.m_is_mbar_rest, "mbar-rest"},
                     {f.m_is_measure, "measure"}};
        std::string set;
        for (const auto& flag : flags)
            if (flag.set) {
                // The comma goes before each name but the first, so there is none at the end.
                if (!set.empty())
                    set += ',';
                set += flag.name;
            }
        line.word(set.empty() ? "-" : set);
    }
    {
        // The number after the kind is the count of entries here, not an index. Two entries may
        // read "xmap 2 0 12.50 4 40.25", each a count and its x.
        Line line(out, indent + 1, "xmap", f.m_xmap.size());
        for (const auto& [count, x] : f.m_xmap)
            line.real(std::to_string(static_cast<std::int32_t>(count)), x);
    }
    // One line per element of the outer vector, even an empty one. An entry with count 4, suborder
    // 1 and offset -2.5 prints as "4:1 -2.50".
    for (std::size_t s = 0; s < f.m_grace_offsets.size(); ++s) {
        Line line(out, indent + 1, "grace-offsets", s);
        for (const auto& [place, offset] : f.m_grace_offsets[s])
            line.real(std::to_string(static_cast<std::int32_t>(place.count)) + ':' + std::to_string(place.suborder),
                      offset);
    }
    {
        // As with the x map, the number is the size, and the line is written even when it is 0.
        Line line(out, indent + 1, "suborder-x", f.m_suborder_x.size());
        for (const auto& [suborder, x] : f.m_suborder_x)
            line.real(std::to_string(suborder), x);
    }
    for (std::size_t i = 0; i < f.m_positions.size(); ++i) {
        const TPosition_info& p = f.m_positions[i];
        // The position's own fraction has no name and stands right after the index; its length
        // follows after "len".
        Line(out, indent + 1, "position", i)
            .word(std::to_string(p.m_count) + '/' + std::to_string(p.m_divis))
            .word("len " + std::to_string(p.m_len_count) + '/' + std::to_string(p.m_len_divis))
            .num("suborder", p.m_suborder)
            .num("staff", p.m_staff_idx)
            .num("voice", p.m_voice)
            .flag("any-voice", p.m_any_voice)
            .reals("space", {p.m_left_space, p.m_right_space})
            .real("frame-min", p.left_frame_min)
            .real("reaching", p.left_reaching)
            .num("kind", p.m_kind)
            .num("objnum", p.objnum);
    }
    for (std::size_t i = 0; i < f.m_boxes.size(); ++i)
        dumpBox(f.m_boxes[i], i, indent + 1, out);
}

}  // namespace

// Staves, frames and connectors follow one level below the system's line. Hidden regions and
// resting parts appear only as counts, so a change that keeps their number does not show, and
// m_staff_hints is not printed at all.
void dumpSystemRecords(const Score_system& s, std::size_t index, int indent, std::string& out)
{
    Line(out, indent, "system", index)
        .reals("bounds", {s.m_bounds.left, s.m_bounds.right, s.m_bounds.top, s.m_bounds.bottom})
        .reals("full", {s.m_full_bounds.left, s.m_full_bounds.right, s.m_full_bounds.top, s.m_full_bounds.bottom})
        .flag("fixed-distance", s.m_has_user_fixed_system_distance)
        .real("distance", s.m_user_fixed_system_distance)
        .num("markers", s.m_first_marker)
        .num("to", s.m_last_marker)
        .reals("rtime", {s.m_sys_start_rtime, s.m_sys_stop_rtime})
        .flag("dirty", s.m_is_dirty)
        .num("hidden-regions", static_cast<long long>(s.m_hidden_regions.m_pairs.size()))
        .num("resting-parts", static_cast<long long>(s.m_hidden_resting_parts.size()));
    for (std::size_t i = 0; i < s.m_staves.size(); ++i)
        dumpStaff(s.m_staves[i], i, indent + 1, out);
    for (std::size_t i = 0; i < s.m_frames.size(); ++i)
        dumpFrame(s.m_frames[i], i, indent + 1, out);
    for (std::size_t i = 0; i < s.m_connectors.size(); ++i)
        dumpConnector(s.m_connectors[i].get(), i, indent + 1, out);
}

void dumpPageRecords(const Score_page& p, std::size_t index, int indent, std::string& out)
{
    // The edges run top, bottom, left, right, while a system's bounds run left, right, top,
    // bottom.
    Line(out, indent, "page", index)
        .reals("edges", {p.m_top, p.m_bottom, p.m_left, p.m_right})
        .real("overflow", p.m_overflow)
        .flag("strip", p.m_strip)
        .num("number", p.m_page_number)
        .num("index", p.m_page_index)
        .reals("margins", {p.m_top_margin, p.m_bottom_margin, p.m_left_margin})
        .reals("text-extents", {p.m_top_pgtext_extent, p.m_bottom_pgtext_extent})
        .real("diagrams", p.m_diagram_extent);
    for (std::size_t i = 0; i < p.m_systems.size(); ++i) {
        const Score_page_system_info& info = p.m_systems[i];
        // Only the placement is printed under the page; the system's own records come after all
        // pages in dumpLayoutRecords.
        Line(out, indent + 1, "placed", i)
            .num("system", info.m_system_idx)
            .reals("top-bottom", {info.m_top, info.m_bottom})
            .real("width", info.m_width)
            .real("left", info.m_left);
    }
    for (std::size_t i = 0; i < p.m_texts.size(); ++i) {
        const Score_page_text& t = p.m_texts[i];
        // The empty name puts the quoted text directly after the index. Font family and variant go
        // through the same escaping.
        Line(out, indent + 1, "text", i)
            .text("", t.m_text)
            .text("font", t.m_font.m_font_family)
            .text("variant", t.m_font.m_font_variant)
            .real("size", t.m_font.m_font_size)
            .reals("at", {t.m_x, t.m_y})
            .reals("bounds", {t.m_bounds.x, t.m_bounds.y, t.m_bounds.width, t.m_bounds.height})
            .num("objnum", t.m_objnum)
            .flag("placed", t.m_placed)
            .flag("hidden", t.m_hidden)
            .num("anchor", t.m_horz_anchor)
            .flag("edit-hide", t.m_edit_hide)
            .real("descent", t.m_edit_descent);
    }
    // The kind differs from the "object" of a box, so a search in a dump can tell the two apart.
    for (std::size_t i = 0; i < p.m_objects.size(); ++i)
        dumpObject(p.m_objects[i].get(), "page-object", i, indent + 1, out);
    {
        Line line(out, indent + 1, "points", p.m_points.size());
        // Points have no names: each adds its x and then its y, so a line starting with "points 2"
        // holds four values.
        for (const TPoint& point : p.m_points)
            line.reals("", {point.x, point.y});
    }
}

// Every page comes before the first system, both at indent 0 and numbered from 0 by their place in
// the vector. Two empty vectors give an empty string.
std::string dumpLayoutRecords(const std::vector<Score_page>& pages, const std::vector<Score_system>& systems)
{
    std::string out;
    for (std::size_t i = 0; i < pages.size(); ++i)
        dumpPageRecords(pages[i], i, 0, out);
    for (std::size_t i = 0; i < systems.size(); ++i)
        dumpSystemRecords(systems[i], i, 0, out);
    return out;
}
