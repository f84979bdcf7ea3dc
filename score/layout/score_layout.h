#pragma once
// Score_layout: the state of one layout view of a document: the settings of
// its "Layout control" packet, the text styles, page texts and glyph sets it
// draws with, the parts it shows, and the records the paste-up builds for it
// (pages, systems, the continuous view's header system and y-maps).
//
// Threads: the paste-up writes into a layout under its lock, one step at a
// time; views, printing and export lock it around drawing and hit-testing;
// the set-ups hold it for their whole run. The lock is re-entrant for the
// thread that holds it. Settings, sizes and look-ups take no lock: callers
// hold it when a paste-up may run on another thread.

#include "core/core_enum_codes.h"
#include "core/core_packet_list.h"
#include "graphics/canvas_fontspec.h"
#include "graphics/canvas_glyphset_record.h"
#include "score/document/score_region_list.h"
#include "score/layout/score_layout_entries.h"
#include "score/layout/score_layout_types.h"
#include "score/layout/score_page.h"
#include "score/layout/score_system.h"
#include "score/queries/score_measure_queries.h"
#include "score/rhythm/score_rhythm_cache.h"
#include "score_tools/score_text_helpers.h"
#include "text/ustring.h"

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <vector>

namespace Core::Platform {
class PosixLock;
}

class Canvas_output;
class Canvas_style_ref;
class Score_document;
class Score_meta_lists;
class Score_instrument;
class Score_layout;
class Score_part;
class Score_connector;
class Score_object;
struct Score_pasteup_ctx;
struct Score_pitch;
struct TKeysig_info;

// Labels of the lock's holders; they do not change the locking.
inline constexpr const char* kLockPasteupSystemLoop = "Pasteup system loop";
inline constexpr const char* kLockPasteupPageResize = "Pasteup page resize";
inline constexpr const char* kLockPasteupTrimSystems = "Pasteup trim systems";
inline constexpr const char* kLockContinuousHeader = "runContinuousHeaderPasteup";
inline constexpr const char* kLockReadLayoutParams = "readLayoutParams";
inline constexpr const char* kLockDelete = "delete";

// "Page mode" codes.
inline constexpr std::uint32_t kPageModeAcross = ENUM_PAGE_MODE_ACROSS;
inline constexpr std::uint32_t kPageModeDown = ENUM_PAGE_MODE_DOWN;
inline constexpr std::uint32_t kPageModeContinuous = ENUM_PAGE_MODE_CONTINUOUS;
inline constexpr std::uint32_t kPageModeScreen = ENUM_PAGE_MODE_SCREEN;
inline constexpr std::uint32_t kPageModeOneSystemAcross = ENUM_PAGE_MODE_ONE_SYSTEM_ACROSS;

// The total width and height of a layout with nothing laid out.
inline constexpr float kResetTotalExtent = 72.0f;

// Holds a layout's lock from Score_layout::lock until it is destroyed or
// released. Movable, not copyable; the thread that locked must release.
class Score_layout_lock {
public:
    Score_layout_lock() = default;
    Score_layout_lock(Score_layout_lock&& other) noexcept;
    Score_layout_lock& operator=(Score_layout_lock&& other) noexcept;
    Score_layout_lock(const Score_layout_lock&) = delete;
    Score_layout_lock& operator=(const Score_layout_lock&) = delete;
    ~Score_layout_lock();

    // Leaves the lock; nothing when the holder holds none.
    void release();
    const Score_layout* layout() const { return m_layout; }
    const char* label() const { return m_label; }

private:
    friend class Score_layout;
    Score_layout_lock(const Score_layout* layout, const char* label) : m_layout(layout), m_label(label) {}

    const Score_layout* m_layout = nullptr;
    const char* m_label = nullptr;
};

class Score_layout : public Score_layout_view {
    // First, so that it is destroyed after every container.
    std::unique_ptr<Core::Platform::PosixLock> m_lock;

public:
    Score_layout();
    // Not copied whole: copyFrom gives the copy its own lock and leaves out
    // the records (see assign).
    Score_layout(const Score_layout&) = delete;
    Score_layout& operator=(const Score_layout&) = delete;
    ~Score_layout();

    // ---- construction, copy, reset (score_layout.cpp)
    static std::unique_ptr<Score_layout> copyFrom(const Score_layout& other);
    // Flags, index, part, names, packet lists, settings, part list, glyph
    // sets, tab number height, totals, the staff titles' measured flag and
    // title gap, the region maps and chord diagrams. Pages, systems, the
    // header system, the staff titles and the y-maps stay as they are.
    void assign(const Score_layout& other);
    void reset();

    // ---- the lock
    // Any thread; blocks until the lock is free or held by this thread.
    [[nodiscard]] Score_layout_lock lock(const char* label) const;

    // ---- set-up (score_layout_setup.cpp); interface thread, under the lock
    // From the document's "Layout control" of m_layout_index (and the first
    // one's text styles). With forceDown the layout pages down; with
    // includeHidden the parts the layout hides are shown too.
    void setupFromDocument(Score_document& document, bool includeHidden, bool forceDown);
    // The same from the document's header lists, read once for many views.
    void setupFromDocument(Score_document& document, const Score_meta_lists& lists, bool includeHidden, bool forceDown);
    // The handwriting view's layout: the first layout's settings, then the
    // handwriting settings.
    void setupHandwritingLayout(Score_document& document);
    void applyHandwritingDefaults();
    void readLayoutControl(const Core_packet& packet);

    // ---- settings and sizes
    float spaceSize() const { return m_space_height * displayScale(); }
    float tabSpaceSize() const { return m_tab_space_height * displayScale(); }
    float spacesToUnits(float spaces) const { return spaces * m_space_height * displayScale(); }
    // How far a crunched frame may bring a count closer to the counts before
    // it than their items allow: rounding only, since the items' own room
    // holds the clearance between them (a rest's after its dots).
    float crunchSlack() const { return spacesToUnits(0.01f); }
    float screenViewFactor() const { return m_screen_view_factor; }
    // The screen view factor in Screen page mode, else 1.
    float displayScale() const { return isScreenMode() ? m_screen_view_factor : 1.0f; }
    float headerGap() const { return 4.0f * spaceSize(); }
    float continuousHeaderInset() const;
    float continuousHeaderWidth() const;
    float continuousLeftInset() const { return m_continuous_inset * spaceSize(); }
    bool isPagesAcross() const { return m_page_mode == kPageModeAcross; }
    bool isPagesDown() const { return m_page_mode == kPageModeDown; }
    bool isContinuous() const { return m_page_mode == kPageModeContinuous; }
    bool isScreenMode() const { return m_page_mode == kPageModeScreen; }
    bool isPartLayout() const { return m_part_layout; }
    bool isStaffHidingOff() const { return m_staff_hiding_off != 0; }
    std::uint32_t chordPart() const { return m_chord_part; }
    std::uint32_t scoreTransposition() const { return m_score_transposition; }
    std::uint32_t chordTransposition() const { return m_chord_transposition; }
    bool showsVideoStaff() const;
    // "Min multirest measures" in a part layout of at most one part, else 0.
    std::uint32_t multirestMinimum() const;

    // ---- record look-ups: null (or -1) out of range
    std::size_t systemCount() const { return m_systems.size(); }
    Score_system* systemAt(std::int32_t index);
    Score_system* systemAtRef(const TBox_locator& locator) { return systemAt(locator.m_system_idx); }
    Score_system& continuousHeaderSystem() { return m_continuous_header; }
    // The first system with m_first_marker <= marker <= m_last_marker.
    std::int32_t systemIndexOfMeasure(std::int32_t marker) const;
    Score_system* findSystemWithMeasure(std::int32_t marker);
    Score_frame* frameAt(std::int32_t system, std::int32_t frame);
    Score_frame* frameAtRef(const TBox_locator& locator) { return frameAt(locator.m_system_idx, locator.m_frame_idx); }
    Score_box* boxAt(std::int32_t system, std::int32_t frame, std::int32_t staff);
    Score_box* boxAtRef(const TBox_locator& locator)
    {
        return boxAt(locator.m_system_idx, locator.m_frame_idx, locator.m_staff_idx);
    }
    Score_sys_staff* staffAt(std::int32_t system, std::int32_t staff);
    Score_sys_staff* staffAtRef(const TBox_locator& locator)
    {
        return staffAt(locator.m_system_idx, locator.m_staff_idx);
    }

    // ---- what the next paste-up rebuilds (score_layout_invalidate.cpp)
    // Asking for a rebuild drops the system a stopped paste-up kept: what
    // changed may be in its measures, which no system marks yet.
    void setRebuildFlag(std::uint8_t flag)
    {
        m_rebuild_requested = flag;
        if (flag != 0)
            m_pasteup_next.reset();
    }
    std::uint8_t notationModeByte() const { return static_cast<std::uint8_t>(m_notation_mode); }
    // True without pages or systems, else the rebuild-requested flag.
    bool needsPasteup() const;
    // Each of these sets the rebuild-requested flag first. The systems that
    // hold the marker; the first system for a marker before it; both
    // neighbours for a marker in the gap between two systems.
    void invalidateFromMeasure(std::uint32_t marker);
    // The system before (after) each system that holds the marker.
    void invalidateSystemBefore(std::uint32_t marker);
    void invalidateSystemAfter(std::uint32_t marker);
    // Every system that overlaps first..last.
    void invalidateMeasureRange(std::uint32_t first, std::uint32_t last);
    // Nothing, not even the flag, for an index that names no system.
    void invalidateSystem(std::int32_t index);
    // The first and last dirty system; 0, 0 and false when none is dirty.
    bool dirtySystemRange(std::uint32_t& first, std::uint32_t& last) const;

    // ---- look-ups by point (score_layout_hit.cpp); read only. Hidden
    // staves are never hit.
    bool systemIndexAtPoint(float x, float y, std::int32_t& index) const;
    // The staff of the first frame under the point: the first staff whose
    // box holds it (with its hit-test area when withHitArea), else the
    // nearest, the upper one of equals. False when no system and frame take
    // the point.
    bool hitTest(float x, float y, bool withHitArea, TBox_locator& locator) const;
    // Appends every box that holds the point, from the first system that
    // holds it (from every such system in the Continuous page mode).
    void hitTestAll(float x, float y, bool withHitArea, std::vector<TBox_locator>& locators) const;
    bool staffHandleAtPoint(float x, float y, std::int32_t& system_idx, std::int32_t& part_id,
                            std::int32_t& staff_num) const;
    // The score time (whole notes) under a page point: the first system that
    // holds the point, in it the first frame whose x range holds x. False
    // when no system and frame take the point.
    bool rtimeAtPoint(float x, float y, double& rtime) const;
    // For the continuous view, x left of the header: the position under x.
    // system is null when x lies right of every system (the last is used).
    bool positionAtContinuousX(float x, const Score_system*& system, Score_pos& position) const;

    // ---- look-ups by rectangle, measure, selection, position and time
    // (score_layout_lookup.cpp)
    void boxesInRect(const TRect& rect, std::vector<TBox_locator>& locators) const;
    // Selection records of the placed objects whose bounds meet the rect;
    // the context is left naming the last box tried.
    bool objectsInRect(Score_pasteup_ctx& ctx, std::vector<Score_selection>& selections, const TRect& rect);
    // Part id 0 names the system's first staff.
    bool locateMeasure(std::int32_t part_id, std::int32_t staff_num, std::int32_t marker, TBox_locator& locator) const;
    TBox_locator locatorForMeasure(std::int32_t part_id, std::int32_t staff_num, std::int32_t marker) const;
    // Fills m_lox from the selection's part, staff and measure when invalid.
    bool ensureLocation(Score_selection& selection) const;
    Score_object* findPlacedObject(const Score_selection& selection);
    Score_connector* findConnectorBySelection(const Score_selection& selection);
    // Only the context's layout is set when the measure or staff is not laid
    // out.
    void placeSelection(const Score_selection& selection, Score_pasteup_ctx& ctx);
    bool isStaffHiddenAt(std::int32_t part_id, std::int32_t staff_num, std::int32_t first_marker,
                         std::int32_t last_marker) const;
    // Appends, in part-list order, the parts hidden as resting in any system
    // from the one of from to the one of to.
    void partsHiddenRestingBetween(const Score_pos& from, const Score_pos& to,
                                   std::vector<std::int32_t>& part_ids) const;
    bool systemIndexAtPosition(const Score_pos& position, std::int32_t& index) const;
    // The counts around the time; m_pos2 moves to the next measure's start
    // (marker 0 at the score's end) when it would reach the bound.
    bool locateTime(double rtime, TPosition_tween& tween) const;

    // ---- page texts (score_layout_page_texts.cpp)
    // Appends a header-packet selection for every page text whose box (objsub
    // 1) or formatting handle (objsub 2), moved by its page's left and bottom
    // edges, meets rect; edges touch. True when it appended one.
    bool pageTextsInRect(const TRect& rect, std::vector<Score_selection>& selections) const;
    // The first page text of the selection's page with its packet objnum;
    // false (logged when the page index is out of range) when none.
    bool findPageText(const Score_selection& selection, Score_page_text& text) const;
    const Score_page_text* pageTextAt(const Score_selection& selection) const;
    Score_page_text* pageTextAt(const Score_selection& selection);

    // ---- continuous y-maps: one row per staff row of the continuous strip
    void markContinuousMapsInvalid();
    void markContinuousMapsValid();
    void invalidateContinuousMap(std::int32_t id);
    // True for a row that does not exist.
    bool isContinuousMapInvalid(std::size_t row) const;
    bool hasContinuousMap(std::size_t row) const { return row < m_continuous_ymaps.size(); }
    // Side 2 (above) keeps the greatest y per key, any other side the least.
    void setContinuousExtent(std::size_t row, std::int32_t id, std::int32_t side, std::uint32_t key, float y);
    bool continuousExtent(std::size_t row, std::int32_t side, std::uint32_t key, float& y) const;

    // ---- display transposition under "Score transposition"
    // Stored pitches to the pitches shown, for the instrument, the key in
    // force and a capo (frets; 0 for none); the record variants go back.
    void transposeForDisplay(const Score_instrument& instrument, std::vector<Score_pitch>& pitches,
                             const TKeysig_info& key, std::int32_t capo) const;
    void transposeOneForDisplay(const Score_instrument& instrument, Score_pitch& pitch, const TKeysig_info& key,
                                std::int32_t capo) const;
    void transposeRecordForDisplay(const Score_instrument& instrument, std::vector<Score_pitch>& pitches,
                                   const TKeysig_info& key, std::int32_t capo) const;
    void transposeOneRecordForDisplay(const Score_instrument& instrument, Score_pitch& pitch, const TKeysig_info& key,
                                      std::int32_t capo) const;

    // ---- glyphs, fonts, titles, chord diagrams, texts (score_layout_text.cpp)
    const Canvas_glyphset& glyphSet(bool small) const { return small ? m_small_glyphset : m_glyphset; }
    // With small, the small set's glyph unless it is the fallback; else the
    // normal set's (its fallback for an id it lacks).
    // Inline: the paste-up asks it many times for every chord, and the
    // set's index answers nearly every id.
    const Canvas_glyph_define& glyph(std::int32_t glyph_id, bool small) const
    {
        if (small) {
            const Canvas_glyph_define* define = m_small_glyphset.m_glyphs.lookup(glyph_id);
            const Canvas_glyph_define& found =
                define != nullptr ? *define : glyphDefinition(m_small_glyphset, glyph_id);
            if (found.m_glyph_id != kGlyphFallbackId)
                return found;
        }
        const Canvas_glyph_define* define = m_glyphset.m_glyphs.lookup(glyph_id);
        return define != nullptr ? *define : glyphDefinition(m_glyphset, glyph_id);
    }
    bool styleFontspec(std::uint32_t style_id, Canvas_fontspec& font) const;
    Canvas_style_ref* selectStyleFont(Canvas_output& canvas, std::uint32_t style_id) const;
    Canvas_style_ref* selectTempoFont(Canvas_output& canvas) const;
    void buildStaffTitles(const Score_document& document, const Core_packet_list& staff_titles);
    // A part layout's staff titles wait for its first paste-up: a score of
    // many parts has as many part layouts, each with a title for every part.
    void ensureStaffTitles(const Score_document& document);
    // Measures the staff titles once, and the tab number height while it is 0.
    void cacheTextMetrics(Canvas_output& canvas);
    void remeasureStaffTitles(Canvas_output& canvas);
    float staffTitleWidth(bool abbreviations) const;
    void rebuildChordDiagrams(Score_document& document);
    void collectChordDiagrams(Score_part& part);
    void removeChordDiagrams(std::int32_t part_id);
    // Page texts of the title styles first, then the "Document" packet.
    void documentInfo(Score_document& document, ustring& title, ustring& subtitle, ustring& credit,
                      ustring& rights) const;
    // Named exactly "iPad" or "iPhone".
    bool isDeviceLayout() const;

    // ---- visibility of measures (score_layout_visibility.cpp); read only
    bool isMeasureInHiddenCut(std::uint32_t marker) const;
    bool isPositionInHiddenCut(const Score_pos& position) const;
    bool isAfterHiddenCut(const Score_part& part, std::uint32_t marker) const;
    bool cutStartBefore(const Score_part& part, std::uint32_t marker, TRegion_pair& region) const;
    bool cutEndBefore(const Score_part& part, std::uint32_t marker, TRegion_pair& region) const;
    bool multirestRegionAt(const Score_part& part, std::uint32_t marker, TRegion_pair& region) const;
    bool isFoldedIntoMultirest(const Score_part& part, std::uint32_t marker) const;
    bool isMeasureVisible(const Score_part& part, std::uint32_t marker) const;
    bool isPositionShown(const Score_part& part, const Score_pos& position) const;
    bool isRangeShown(const Score_part& part, const Score_pos& from, const Score_pos& to) const;
    // 0 when there is none, or the marker is not cached (logged).
    std::uint32_t findPreviousVisibleMarker(const Score_part& part, std::uint32_t marker) const;
    std::uint32_t findNextVisibleMarker(const Score_part& part, std::uint32_t marker) const;

    // ---- members, in the layout's order (the view base and the lock first)
    std::uint8_t m_rebuild_requested = 0;
    // Set by the paste-up driver when a rebuilt system's frame count changed.
    std::uint8_t m_frames_changed = 0;
    // The system paste-up keeps the staves of resting parts.
    std::uint8_t m_staff_hiding_off = 0;
    ustring m_layout_name;
    // A part layout's part name, else the layout name.
    ustring m_title;
    Core_packet_list m_text_styles;
    Core_packet_list m_page_texts;
    float m_space_height = 0.0f;
    float m_tab_space_height = 0.0f;
    float m_screen_view_factor = 1.0f;
    std::uint32_t m_glyphset_id = 0;
    // The parts shown, in display order.
    std::vector<std::int32_t> m_part_list;
    std::uint32_t m_systitle_first = 0;
    std::uint32_t m_systitle_following = 0;
    std::uint32_t m_systitle_alignment = 0;
    std::uint32_t m_measure_numbering = 0;
    std::uint32_t m_measnum_side = 0;
    float m_measnum_offset = 0.0f;
    // Page units.
    float m_page_width = 0.0f;
    float m_page_height = 0.0f;
    float m_left_margin = 0.0f;
    float m_right_margin = 0.0f;
    float m_top_margin = 0.0f;
    float m_first_page_margin = 0.0f;
    float m_bottom_margin = 0.0f;
    float m_gutter_margin = 0.0f;
    std::uint32_t m_gutter_start_side = 0;
    // Staff spaces.
    float m_continuous_inset = 0.0f;
    std::uint32_t m_page_mode = 0;
    std::uint32_t m_notation_mode = 0;
    std::uint32_t m_score_transposition = 0;
    std::uint32_t m_chord_transposition = 0;
    bool m_print_cue_notes = false;
    bool m_reveal_hidden = false;
    bool m_hide_cuts = false;
    // Staff spaces.
    float m_system_spacing = 0.0f;
    std::uint32_t m_max_system_measures = 0;
    std::uint32_t m_screen_system_measures = 0;
    std::uint32_t m_min_multirest_measures = 0;
    std::uint32_t m_show_brackets = 0;
    std::uint32_t m_show_barlines = 0;
    std::uint32_t m_show_system_breaks = 0;
    float m_staff_bounds_pad = 0.0f;
    float m_max_crunching = 0.0f;
    float m_default_looseness = 0.0f;
    bool m_trim_measure_width = false;
    bool m_no_final_barline = false;
    bool m_show_grace_slash = false;
    std::uint32_t m_trigger_part = 0;
    std::uint32_t m_perform_part = 0;
    std::uint32_t m_chord_part = 0;
    std::uint32_t m_video_staff_views = 0;
    std::uint32_t m_video_staff_side = 0;
    bool m_show_tab_gridlines = false;
    std::uint32_t m_show_summary_chords = 0;
    // Built for spaceSize().
    Canvas_glyphset m_glyphset;
    Canvas_glyphset m_small_glyphset;
    // Height of "0" in the "Tab numbers" style; 0 until measured.
    float m_tab_number_height = 0.0f;
    // The last paste-up stopped past the area shown; the next one lays out
    // the rest.
    bool m_pasteup_unfinished = false;
    // The system the stopped paste-up built past the area shown and did not
    // place: the next run places it instead of building it again. Its
    // params' last marker beside it.
    std::optional<Score_system> m_pasteup_next;
    std::uint32_t m_pasteup_next_last_marker = 0;
    // The systems the last paste-up built afresh, by their index after it.
    std::vector<std::uint32_t> m_rebuilt_systems;
    // The rhythm tables the paste-ups built, kept until an edit changes what
    // they read; a cache, so a const layout fills it too.
    mutable Score_rhythm_cache m_rhythm_cache;
    // The extent of everything laid out, margins included.
    float m_total_width = 0.0f;
    float m_total_height = 0.0f;
    std::vector<Score_staff_title> m_staff_titles;
    bool m_staff_titles_measured = false;
    // Set while m_staff_titles waits to be built from m_pending_staff_titles.
    bool m_staff_titles_pending = false;
    Core_packet_list m_pending_staff_titles;
    // The room after the widest staff title: 1.5 staff spaces.
    float m_title_gap = 0.0f;
    std::list<Score_chord_diagram> m_chord_diagrams;
    std::vector<Score_page> m_pages;
    std::vector<Score_system> m_systems;
    // Drawn at the left edge of the continuous view.
    Score_system m_continuous_header;
    std::vector<Score_continuous_ymap> m_continuous_ymaps;
    // Emptied and refilled by a selected connector each time it draws.
    std::vector<Score_drag_handle> m_drag_handles;
    // The metapart's cut regions; a part layout's resting and multi-bar rest
    // regions (empty otherwise).
    Score_region_list m_cuts_map;
    Score_region_list m_resting_map;
    Score_region_list m_mbar_rest_map;

private:
    friend class Score_layout_lock;
    void unlock() const;
    // Both glyph sets for spaceSize() from the document's "Glyphset control"
    // and "Glyph define" packets.
    void buildGlyphsets(const Core_packet_list& glyph_packets);
};
