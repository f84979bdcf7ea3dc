/*
 * Supplies small polymorphic classes for the archive to save and load, and the comparisons that
 * tell whether a loaded copy matches. Each registered class has a function that hands over its own
 * members, while those of its base come from the parent named at registration. The comparisons
 * work in the same layers: null and exact class first, then the base part as a tuple, then the
 * derived members. registerTestArchiveClasses() has to run before records holding these classes
 * are archived.
 */
#pragma once
// Object and connector classes of the tests, with their archived members,
// and the start-up call that registers them: a mark (object), a line
// (connector) and a slur derived from the line, so that a class below a
// registered parent is covered. Unlisted is never registered.

#include "score/archive/score_archive_classes.h"
#include "score/layout/score_connector.h"
#include "score/layout/score_object.h"

#include <cstdint>
#include <tuple>

class Test_mark : public Score_object {
public:
    std::int32_t m_glyph = 0;
    ustring m_label;
    Score_pos m_anchor{0, 0, 1, 0};
    TPoint m_offset;

    // Returns a full copy that the caller owns. Without an override in each class, a copy would
    // lose its derived part.
    Score_object* clone() const override { return new Test_mark(*this); }
    const char* typeName() const override { return "mark"; }
};

// Overrides clone() but not typeName(), so it reports the name it inherits.
class Test_unlisted : public Score_object {
public:
    Score_object* clone() const override { return new Test_unlisted(*this); }
};

class Test_line : public Score_connector {
public:
    float m_thickness = 0.0f;
    std::uint16_t m_dashes = 0;

    Score_connector* clone() const override { return new Test_line(*this); }
    const char* typeName() const override { return "line"; }
};

class Test_slur : public Test_line {
public:
    double m_curve = 0.0;
    Score_connector::Pos m_apex;

    Score_connector* clone() const override { return new Test_slur(*this); }
    const char* typeName() const override { return "slur"; }
};

// Takes the mark by non-const reference, so the members themselves are handed over and not copies.
inline void markMembers(Archive_members& m, Test_mark& mark)
{
    m.member(mark.m_glyph);
    m.member(mark.m_label);
    m.member(mark.m_anchor);
    m.member(mark.m_offset);
}

inline void lineMembers(Archive_members& m, Test_line& line)
{
    m.member(line.m_thickness);
    m.member(line.m_dashes);
}

// Thickness and dashes are not repeated here: they belong to lineMembers, which the slur gets
// through its parent.
inline void slurMembers(Archive_members& m, Test_slur& slur)
{
    m.member(slur.m_curve);
    m.member(slur.m_apex);
}

// The start-up call of a test program; a second call changes nothing.
inline void registerTestArchiveClasses()
{
    // Parents go before the classes that name them: the base classes come first, and the line
    // before the slur.
    registerArchiveBaseClasses();
    registerArchiveClass<Test_mark, Score_object, markMembers>("Test_mark");
    registerArchiveClass<Test_line, Score_connector, lineMembers>("Test_line");
    registerArchiveClass<Test_slur, Test_line, slurMembers>("Test_slur");
}

inline auto posTuple(const Score_pos& p)
{
    return std::make_tuple(p.m_marker, p.m_count, p.m_divis, p.m_grace_num);
}

inline auto anchorTuple(const Score_connector::Pos& p)
{
    // The position is flattened into the tuple, so an anchor compares as seven plain values.
    return std::tuple_cat(std::make_tuple(p.cp_nframe, p.cp_staff_idx, p.cp_nobj), posTuple(p.cp_pos));
}

inline auto objectTuple(const Score_object& o)
{
    return std::make_tuple(o.m_score_objnum, o.m_rh_count, o.m_grace_num, o.m_object_level, o.m_object_visible);
}

inline auto connectorTuple(const Score_connector& c)
{
    return std::tuple_cat(std::make_tuple(c.m_part_id, c.m_staff_num, c.m_score_objnum, c.m_conn_above, c.m_staff_idx,
                                          c.m_object_level, c.m_object_revealed),
                          anchorTuple(c.m_start), anchorTuple(c.m_end), posTuple(c.m_pair_start),
                          posTuple(c.m_pair_end));
}

// The same class with the same members, base part included.
inline bool sameObject(const Score_object* a, const Score_object* b)
{
    // Two nulls are equal, and one null is not equal to an object. This also has to come before
    // typeid, which throws when given a dereferenced null pointer.
    if (a == nullptr || b == nullptr)
        return a == b;
    if (typeid(*a) != typeid(*b) || objectTuple(*a) != objectTuple(*b))
        return false;
    if (const auto* ma = dynamic_cast<const Test_mark*>(a)) {
        // The static cast is sound because the typeid test has already shown that b has the same
        // class as a.
        const auto* mb = static_cast<const Test_mark*>(b);
        return std::tie(ma->m_glyph, ma->m_label, ma->m_offset.x, ma->m_offset.y) ==
                   std::tie(mb->m_glyph, mb->m_label, mb->m_offset.x, mb->m_offset.y) &&
               posTuple(ma->m_anchor) == posTuple(mb->m_anchor);
    }
    // Classes without a branch above are equal once class and base part agree.
    return true;
}

inline bool sameConnector(const Score_connector* a, const Score_connector* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    if (typeid(*a) != typeid(*b) || connectorTuple(*a) != connectorTuple(*b))
        return false;
    // A slur passes this cast too, so its line part is checked here. Equal values must fall
    // through to the slur's test and not return true yet.
    if (const auto* la = dynamic_cast<const Test_line*>(a)) {
        const auto* lb = static_cast<const Test_line*>(b);
        if (std::tie(la->m_thickness, la->m_dashes) != std::tie(lb->m_thickness, lb->m_dashes))
            return false;
    }
    if (const auto* sa = dynamic_cast<const Test_slur*>(a)) {
        const auto* sb = static_cast<const Test_slur*>(b);
        return sa->m_curve == sb->m_curve && anchorTuple(sa->m_apex) == anchorTuple(sb->m_apex);
    }
    return true;
}
