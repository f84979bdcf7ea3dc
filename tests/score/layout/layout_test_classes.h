#pragma once
// Small object and connector classes for the layout suites: each counts its
// live instances, so a test can tell a deep copy from a shared one and see
// that destruction deletes what a record owns.

#include "score/layout/score_connector.h"
#include "score/layout/score_layout_types.h"
#include "score/layout/score_object.h"

namespace layout_test {

class Counted_object : public Score_object {
public:
    explicit Counted_object(std::int32_t objnum)
    {
        m_score_objnum = objnum;
        ++s_live;
    }
    Counted_object(const Counted_object& other) : Score_object(other), m_tag(other.m_tag) { ++s_live; }
    ~Counted_object() override { --s_live; }

    Score_object* clone() const override { return new Counted_object(*this); }
    const char* typeName() const override { return "counted"; }

    std::int32_t m_tag = 0;
    static inline int s_live = 0;
};

// Overrides getBounds only, with fixed bounds.
class Bounded_object : public Score_object {
public:
    void getBounds(Score_pasteup_ctx&, TBounds& bounds, bool relative_to_column) override
    {
        bounds = relative_to_column ? TBounds{-1.0f, 1.0f, 1.0f, -1.0f} : TBounds{2.0f, 5.0f, 3.0f, -4.0f};
    }
};

class Counted_connector : public Score_connector {
public:
    explicit Counted_connector(std::int32_t objnum)
    {
        m_score_objnum = objnum;
        ++s_live;
    }
    Counted_connector(const Counted_connector& other) : Score_connector(other) { ++s_live; }
    ~Counted_connector() override { --s_live; }

    Score_connector* clone() const override { return new Counted_connector(*this); }
    const char* typeName() const override { return "counted"; }

    static inline int s_live = 0;
};

// A class that keeps the base clone: it cannot be copied.
class Plain_connector : public Score_connector {};

}  // namespace layout_test
