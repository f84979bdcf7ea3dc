// Score_layout: construction, copy and reset, the lock, sizes, record
// look-ups, the continuous y-maps and the display transposition.
#include "score/layout/score_layout.h"

#include "framework/threads/platform_locks.h"
#include "score/document/score_part_maps.h"
#include "score/layout/score_layout_control_table.h"
#include "score_tools/score_transposition.h"

#include <algorithm>

namespace {

// reset() stores these two texts, so a layout that nobody has named yet holds readable words
// instead of empty ones. assign() later overwrites both with the source's texts.
constexpr char16_t kResetLayoutName[] = u"(no name)";
constexpr char16_t kResetTitle[] = u"(no title)";
// Staff spaces.
constexpr float kResetContinuousInset = 15.0f;
// Page units.

// The continuous y-map side whose map keeps the greatest y.
constexpr std::int32_t kSideAbove = 2;

// Gives null for an index outside the vector, which lets the look-ups below chain without range
// tests of their own. The pointer refers into the vector's storage, so it holds only until that
// vector grows, is cleared or is assigned.
template <typename T>
T* elementAt(std::vector<T>& vector, std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= vector.size())
        return nullptr;
    return &vector[static_cast<std::size_t>(index)];
}

float headerSystemWidth(const Score_system& header)
{
    return header.m_bounds.right - header.m_bounds.left;
}

}  // namespace

// ---- lock holder

Score_layout_lock::Score_layout_lock(Score_layout_lock&& other) noexcept
    : m_layout(other.m_layout), m_label(other.m_label)
{
    // The emptied source has nothing left to unlock in its destructor, so one lock() is still
    // matched by one unlock().
    other.m_layout = nullptr;
}

Score_layout_lock& Score_layout_lock::operator=(Score_layout_lock&& other) noexcept
{
    // Without this test a self-move would release the lock and then copy back a null layout.
    if (this != &other) {
        // The lock held so far has to go first: once m_layout is overwritten, nothing could unlock
        // it any more.
        release();
        m_layout = other.m_layout;
        m_label = other.m_label;
        other.m_layout = nullptr;
    }
    return *this;
}

Score_layout_lock::~Score_layout_lock()
{
    release();
}

// Setting m_layout to null makes a second call harmless, so a holder released early does nothing
// when it is destroyed.
void Score_layout_lock::release()
{
    if (m_layout != nullptr) {
        m_layout->unlock();
        m_layout = nullptr;
    }
}

// ---- construction, copy, reset

Score_layout::Score_layout() : m_lock(std::make_unique<Core::Platform::PosixLock>())
{
    reset();
}

Score_layout::~Score_layout() = default;

// The copy gets a lock of its own from the constructor, and members that assign() does not touch
// keep their reset() values. Neither function locks the source, so a caller sharing it between
// threads has to hold its lock around the call.
std::unique_ptr<Score_layout> Score_layout::copyFrom(const Score_layout& other)
{
    auto copy = std::make_unique<Score_layout>();
    copy->assign(other);
    return copy;
}

void Score_layout::assign(const Score_layout& other)
{
    // Everything assign copies is the layout's own already.
    if (&other == this)
        return;
    // Copies the base class part in one go. The members of Score_layout itself follow one by one,
    // so a new one is carried over only if it gets a line here or an entry in the settings table.
    static_cast<Score_layout_view&>(*this) = other;
    m_rebuild_requested = other.m_rebuild_requested;
    m_frames_changed = other.m_frames_changed;
    m_staff_hiding_off = other.m_staff_hiding_off;
    m_layout_name = other.m_layout_name;
    m_title = other.m_title;
    m_text_styles = other.m_text_styles;
    m_page_texts = other.m_page_texts;
    // Each table entry points to a member of one of three kinds, and the first pointer that is not
    // null decides which is copied. reset() walks the same table, so a setting added there is both
    // copied and reset.
    for (const Layout_setting& setting : layoutControlSettings()) {
        if (setting.flag != nullptr)
            this->*setting.flag = other.*setting.flag;
        else if (setting.number != nullptr)
            this->*setting.number = other.*setting.number;
        else if (setting.code != nullptr)
            this->*setting.code = other.*setting.code;
    }
    m_continuous_inset = other.m_continuous_inset;
    m_part_list = other.m_part_list;
    m_glyphset = other.m_glyphset;
    m_small_glyphset = other.m_small_glyphset;
    m_tab_number_height = other.m_tab_number_height;
    m_total_width = other.m_total_width;
    m_total_height = other.m_total_height;
    m_staff_titles_measured = other.m_staff_titles_measured;
    m_title_gap = other.m_title_gap;
    m_cuts_map = other.m_cuts_map;
    m_resting_map = other.m_resting_map;
    m_mbar_rest_map = other.m_mbar_rest_map;
    m_chord_diagrams = other.m_chord_diagrams;
}

void Score_layout::reset()
{
    m_rebuild_requested = 0;
    m_frames_changed = 0;
    m_layout_index = 0;
    m_part_id = 0;
    m_staff_hiding_off = 0;
    // One numeric reset value serves all three kinds: 1.0 becomes true for a flag, 1.0f for a
    // number and 1 for a code.
    for (const Layout_setting& setting : layoutControlSettings()) {
        if (setting.flag != nullptr)
            this->*setting.flag = setting.reset_value != 0.0;
        else if (setting.number != nullptr)
            this->*setting.number = static_cast<float>(setting.reset_value);
        else if (setting.code != nullptr)
            this->*setting.code = static_cast<std::uint32_t>(setting.reset_value);
    }
    m_layout_name = kResetLayoutName;
    m_title = kResetTitle;
    m_continuous_inset = kResetContinuousInset;
    m_tab_number_height = 0.0f;
    m_total_width = kResetTotalExtent;
    m_total_height = kResetTotalExtent;
    m_text_styles.clear();
    m_page_texts.clear();
    m_part_list.clear();
    m_staff_titles.clear();
    m_staff_titles_pending = false;
    m_pending_staff_titles.clear();
    m_chord_diagrams.clear();
    m_pages.clear();
    m_systems.clear();
    markContinuousMapsInvalid();
    // With no rows left, isContinuousMapInvalid() answers true for every index until rows are
    // added again.
    m_continuous_ymaps.clear();
    m_staff_titles_measured = false;
    m_title_gap = 0.0f;
    // A layout set up without a "Layout control" still draws every glyph,
    // as the fallback.
    initGlyphset(m_glyphset);
    initGlyphset(m_small_glyphset);
}

// ---- lock

Score_layout_lock Score_layout::lock(const char* label) const
{
    // The lock lasts as long as the returned holder, so callers must keep it in a variable. A
    // discarded result is destroyed at the end of the statement and unlocks at once.
    m_lock->lock();
    return Score_layout_lock(this, label);
}

void Score_layout::unlock() const
{
    m_lock->unlock();
}

// ---- sizes

float Score_layout::continuousHeaderInset() const
{
    return headerSystemWidth(m_continuous_header) + spaceSize();
}

// The inset plus the header gap. With a header from 10 to 70, a staff space of 8 and a gap of 12,
// the inset is 68 and this width is 80.
float Score_layout::continuousHeaderWidth() const
{
    return headerSystemWidth(m_continuous_header) + spaceSize() + headerGap();
}

bool Score_layout::showsVideoStaff() const
{
    switch (m_video_staff_views) {
    case ENUM_VIDEO_STAFF_VIEWS_CONTINUOUS:
        return isContinuous();
    case ENUM_VIDEO_STAFF_VIEWS_PAGES:
        return isPagesAcross() || isPagesDown();
    case ENUM_VIDEO_STAFF_VIEWS_BOTH:
        return true;
    default:
        return false;
    }
}

std::uint32_t Score_layout::multirestMinimum() const
{
    // A full score of one part folds its rests as a part layout does.
    const bool one_part = m_part_layout ? m_part_list.size() <= 1 : m_part_list.size() == 1;
    // An empty part list counts as one part in a part layout but not in a full score. A result of
    // 0 is what layouts with more parts get.
    return one_part ? m_min_multirest_measures : 0;
}

// ---- record look-ups

Score_system* Score_layout::systemAt(std::int32_t index)
{
    return elementAt(m_systems, index);
}

// Both ends of a system's range count as inside, and the first match wins. With systems covering 1
// to 4 and 5 to 9, marker 5 gives index 1 and marker 12 gives -1.
std::int32_t Score_layout::systemIndexOfMeasure(std::int32_t marker) const
{
    for (std::size_t i = 0; i < m_systems.size(); ++i) {
        if (m_systems[i].m_first_marker <= marker && marker <= m_systems[i].m_last_marker)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

Score_system* Score_layout::findSystemWithMeasure(std::int32_t marker)
{
    // An index of -1 passes straight through systemAt(), which turns it into null.
    return systemAt(systemIndexOfMeasure(marker));
}

Score_frame* Score_layout::frameAt(std::int32_t system, std::int32_t frame)
{
    Score_system* found = systemAt(system);
    return found != nullptr ? elementAt(found->m_frames, frame) : nullptr;
}

Score_box* Score_layout::boxAt(std::int32_t system, std::int32_t frame, std::int32_t staff)
{
    Score_frame* found = frameAt(system, frame);
    return found != nullptr ? elementAt(found->m_boxes, staff) : nullptr;
}

Score_sys_staff* Score_layout::staffAt(std::int32_t system, std::int32_t staff)
{
    Score_system* found = systemAt(system);
    return found != nullptr ? elementAt(found->m_staves, staff) : nullptr;
}

// ---- continuous y-maps

void Score_layout::markContinuousMapsInvalid()
{
    // The values go together with the flag because setContinuousExtent() only ever widens an
    // extent: an old extreme left in place would outlast the refill. The rows and their part ids
    // stay.
    for (Score_continuous_ymap& row : m_continuous_ymaps) {
        row.m_invalid = true;
        row.m_above.values.clear();
        row.m_below.values.clear();
    }
}

void Score_layout::markContinuousMapsValid()
{
    // Filling a row does not clear its flag, so this has to be called once the extents are in.
    for (Score_continuous_ymap& row : m_continuous_ymaps)
        row.m_invalid = false;
}

void Score_layout::invalidateContinuousMap(std::int32_t id)
{
    // The loop does not stop at the first match, so several rows with the same id are all
    // invalidated.
    for (Score_continuous_ymap& row : m_continuous_ymaps) {
        if (row.m_part_id != id)
            continue;
        row.m_invalid = true;
        row.m_above.values.clear();
        row.m_below.values.clear();
    }
}

bool Score_layout::isContinuousMapInvalid(std::size_t row) const
{
    // A row that does not exist yet counts as invalid, so callers can ask before any extent is
    // stored.
    return row >= m_continuous_ymaps.size() || m_continuous_ymaps[row].m_invalid;
}

void Score_layout::setContinuousExtent(std::size_t row, std::int32_t id, std::int32_t side, std::uint32_t key, float y)
{
    // Rows are created on demand, along with any skipped before this one. Growing may move them,
    // so references to rows must not be kept across this call.
    if (m_continuous_ymaps.size() <= row)
        m_continuous_ymaps.resize(row + 1);
    Score_continuous_ymap& entry = m_continuous_ymaps[row];
    entry.m_part_id = id;
    const bool above = side == kSideAbove;
    auto& values = above ? entry.m_above.values : entry.m_below.values;
    // The first y for a key is stored as it is, so no starting extreme is needed. After that, 40
    // followed by 55 leaves 55 above and 40 below.
    const auto [slot, inserted] = values.emplace(key, y);
    if (!inserted)
        slot->second = above ? std::max(slot->second, y) : std::min(slot->second, y);
}

// On false, y keeps the value the caller gave it. The invalid flag is not consulted here.
bool Score_layout::continuousExtent(std::size_t row, std::int32_t side, std::uint32_t key, float& y) const
{
    if (row >= m_continuous_ymaps.size())
        return false;
    const Score_continuous_ymap& entry = m_continuous_ymaps[row];
    const auto& values = side == kSideAbove ? entry.m_above.values : entry.m_below.values;
    const auto found = values.find(key);
    if (found == values.end())
        return false;
    y = found->second;
    return true;
}

// ---- display transposition

void Score_layout::transposeForDisplay(const Score_instrument& instrument, std::vector<Score_pitch>& pitches,
                                       const TKeysig_info& key, std::int32_t capo) const
{
    transposePitchesToWritten(static_cast<std::int32_t>(m_score_transposition), instrument, pitches, key.m_tonic,
                              key.m_tonic_mode, capo);
}

void Score_layout::transposeOneForDisplay(const Score_instrument& instrument, Score_pitch& pitch,
                                          const TKeysig_info& key, std::int32_t capo) const
{
    // The list version works in place, so the single pitch goes through a list of one and is read
    // back from its front.
    std::vector<Score_pitch> pitches{pitch};
    transposeForDisplay(instrument, pitches, key, capo);
    pitch = pitches.front();
}

void Score_layout::transposeRecordForDisplay(const Score_instrument& instrument, std::vector<Score_pitch>& pitches,
                                             const TKeysig_info& key, std::int32_t capo) const
{
    // Takes the same arguments as transposeForDisplay() but runs the conversion the other way,
    // from written to concert pitch.
    transposePitchesToConcert(static_cast<std::int32_t>(m_score_transposition), instrument, pitches, key.m_tonic,
                              key.m_tonic_mode, capo);
}

void Score_layout::transposeOneRecordForDisplay(const Score_instrument& instrument, Score_pitch& pitch,
                                                const TKeysig_info& key, std::int32_t capo) const
{
    std::vector<Score_pitch> pitches{pitch};
    transposeRecordForDisplay(instrument, pitches, key, capo);
    pitch = pitches.front();
}
