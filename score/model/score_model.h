#pragma once
// Score_model: the open, editable document. Beside the Score_document it
// keeps the document's identity and paths, the revision counters that
// windows, panels and the playback dispatcher poll, and the undo and redo
// state. Every change goes through applyDelta (score_delta.cpp), which
// builds the inverse delta, refreshes the derived data the delta made stale
// and, when recovery is on, queues the delta's recovery file for the model's
// writer thread (score_recovery.h).
//
// Interface thread only: the thread that owns the document's window.

#include "core/core_packet_list.h"
#include "score/document/score_document.h"
#include "score/model/score_change_set.h"
#include "score/model/score_layout_work.h"
#include "score/model/score_recovery_writer.h"
#include "score_tools/score_timecode.h"
#include "text/ustring.h"

#include <cstdint>
#include <memory>
#include <vector>

class Score_layout;
struct TRegion_pair;

// The video settings of the "Video control" header packet.
struct Score_video_control {
    bool m_has_video = false;
    std::int32_t m_frame_rate_kind = 0;
    Score_timecode m_video_start;
    Score_timecode m_score_start;
    float m_video_volume = 0.0f;

    // No video, the default frame rate, zero timecodes, volume 0.
    void reset();
    void fillFrom(const Core_packet& packet);
};

// The model's layouts. A copy gives every layout a copy of its own
// (Score_layout::copyFrom: settings, part list, region maps, a new lock; no
// pages or systems) that asks for a rebuild.
struct Score_model_layouts {
    Score_model_layouts();
    Score_model_layouts(const Score_model_layouts& other);
    Score_model_layouts& operator=(const Score_model_layouts& other);
    ~Score_model_layouts();

    std::shared_ptr<Score_layout> m_parts_control;
    std::shared_ptr<Score_layout> m_handwriting;
    std::vector<std::shared_ptr<Score_layout>> m_views;
};

class Score_model : public Score_document {
public:
    // The document id is the next value of a process-wide counter (the
    // first model gets 1).
    Score_model();
    // Copies every member, the document id and the undo state included.
    // The copy's layouts are its own: their settings, part lists and region
    // maps are copied, their pages and systems are not (the copy's paste-up
    // lays them out from the copy's packets), and each asks for a rebuild.
    // Made on the document's thread, a copy may then go to another thread
    // (an export) while the original goes on taking deltas.
    Score_model(const Score_model& other) = default;
    Score_model& operator=(const Score_model& other) = default;
    ~Score_model() override = default;

    // ---- identity, paths and flags
    std::int32_t documentId() const { return m_document_id; }
    const unit_vector& documentName() const { return m_document_name; }
    // Takes the units over and leaves name empty.
    void setDocumentName(unit_vector& name);
    std::int32_t recoveryDocNumber() const { return m_recovery_doc_number; }
    const ustring& recoveryFolder() const { return m_recovery_folder; }
    // Number 0 turns recovery off. Waits for the files already queued; a new
    // folder or number clears a stop left by a failed write.
    void setRecovery(std::int32_t number, const ustring& folder);
    // True after a recovery file could not be written: no further files are
    // written for this document until setRecovery is called again. The files
    // are written in the background, so a failure shows once the file was
    // tried; after finishRecoveryWrites the answer is settled. Any thread.
    bool recoveryStopped() const { return m_recovery_writer.stopped(); }
    // Returns once every recovery file queued so far has been written or
    // refused. Call it before the folder's files are removed or read.
    void finishRecoveryWrites() { m_recovery_writer.finish(); }
    std::int32_t nextDeltaFileNumber() const { return m_next_delta_file_number; }
    // The folder of the document's file: the path up to its last separator.
    const ustring& filePath() const { return m_file_folder; }
    void setFilePath(const char16_t* path);
    void clearFilePath() { m_file_folder.clear(); }
    bool settingsChanged() const { return m_settings_changed; }
    void setSettingsChanged(bool value) { m_settings_changed = value; }
    // Playback and renderings leave the parts the shown view hides silent.
    bool playsShownPartsOnly() const { return m_plays_shown_parts_only; }
    void setPlaysShownPartsOnly(bool value) { m_plays_shown_parts_only = value; }

    // ---- revision counters: each reader with its step
    std::int32_t documentRevision() const { return m_document_revision; }
    void bumpDocumentRevision() { ++m_document_revision; }
    std::int32_t measuresRevision() const { return m_measures_revision; }
    void bumpMeasuresRevision() { ++m_measures_revision; }
    std::int32_t partsRevision() const { return m_parts_revision; }
    void bumpPartsRevision() { ++m_parts_revision; }
    std::int32_t instrumentsRevision() const { return m_instruments_revision; }
    void bumpInstrumentsRevision() { ++m_instruments_revision; }
    std::int32_t pluginsRevision() const { return m_plugins_revision; }
    void bumpPluginsRevision() { ++m_plugins_revision; }
    std::int32_t videoRevision() const { return m_video_revision; }
    void bumpVideoRevision() { ++m_video_revision; }
    std::int32_t rehearsalRevision() const { return m_rehearsal_revision; }
    void bumpRehearsalRevision() { ++m_rehearsal_revision; }
    std::int32_t chordsRevision() const { return m_chords_revision; }
    void bumpChordsRevision() { ++m_chords_revision; }
    // A part's tablature tuning changed.
    std::int32_t tabTuningsRevision() const { return m_tab_tunings_revision; }
    void bumpTabTuningsRevision() { ++m_tab_tunings_revision; }

    // ---- document-packet helpers (score_model_header.cpp): each acts on the
    // first header packet of its type; nothing without one.
    // Raises the packet error when the text does not fit the property.
    void setRecoveredFrom(const ustring& text);
    void clearRecoveredFrom();
    ustring recoveredFrom();
    bool hasRecoveredFrom();
    void videoControl(Score_video_control& out);
    void setVideoVolume(float volume);
    // The first non-empty "Page text" with that "Metadata ID" (a packet
    // without one counts as code 1); empty when none.
    unit_vector pageTextByMetadataId(std::uint16_t code);
    // Stores the flag word in the first "Document" packet through a delta
    // and pushes its inverse as one undo step; false when there is no such
    // packet.
    bool setDebuggingFlags(std::uint32_t flags);

    // ---- layouts (score_model_layouts.cpp)
    // Views are shared: a thread that took one with viewShared keeps a valid
    // view after rebuildLayouts has replaced the model's.
    std::size_t viewCount() const { return m_layouts.m_views.size(); }
    // Null when the index is not below viewCount().
    Score_layout* layoutAt(std::uint32_t index) const;
    std::shared_ptr<Score_layout> viewShared(std::uint32_t index) const;
    // The first view of that "Layout control"; null when none.
    Score_layout* findLayoutView(std::int32_t layout_control_index) const;
    // The first part layout whose part list holds the part; null when none.
    Score_layout* findLayoutForPart(std::int32_t part_id) const;
    Score_layout& partsControlLayout() { return *m_layouts.m_parts_control; }
    Score_layout& handwritingLayout() { return *m_layouts.m_handwriting; }
    void resetPartsControlLayout();
    void resetHandwritingLayout();
    // One view per "Layout control" (one per part for a part layout; one
    // with index 0 when there is none), set up from the document, with the
    // maps copied in, after the parts control and handwriting layouts are
    // reset. Always true.
    bool rebuildLayouts();
    // Those views from the first through the first that is not a device
    // layout (the one printed and exported), and neither of the window's
    // layouts: what a conversion to pages reads. Always true.
    bool rebuildViewsToFirstPageView();
    // Fan-outs over every view, then (the first five) the handwriting layout.
    void setRebuildFlagAll();
    void invalidateFromMeasureAll(std::uint32_t marker);
    void invalidateSystemBeforeAll(std::uint32_t marker);
    void invalidateSystemAfterAll(std::uint32_t marker);
    void invalidateMeasureRangeAll(std::uint32_t first, std::uint32_t last);
    void invalidateViewSystem(std::uint32_t view_index, std::int32_t system_index);
    // The system before each system that starts at the marker, in every
    // view and the handwriting layout: its break depends on that measure.
    void invalidateBreakBeforeAll(std::uint32_t marker);
    // Empties every view's pages and systems and asks for a rebuild.
    void clearLayoutSystems();
    // Drops every view's pages with the page texts placed on them; the
    // systems stay, and the next paste-up places them on new pages.
    void clearPageTextCaches();
    // Every view showing the part drops its chord diagrams of the part and
    // collects them again, keeping the part-list order.
    void refreshPartChordDiagrams(std::int32_t part_id);
    void copyCutsToViews();
    void copyRestingMapToPartViews(std::int32_t part_id);
    void copyMbarRestMapToPartViews(std::int32_t part_id);
    void copyPartMapsToViews();

    // ---- pickles (score_pickles.cpp): the cache of derived data in the
    // header's "Pickle" packets. A write that fails leaves the packet
    // without data; a read is all or nothing.
    bool pickleScoreMaps();
    bool unpickleScoreMaps();
    bool pickleLayoutView(std::uint32_t view_index);
    void pickleAllLayouts();
    bool unpickleLayoutView(std::uint32_t view_index);
    void unpickleAllLayouts();
    // Drops every pickle's version and data, renumbers and rebuilds every
    // map from the packets, and empties the views for the paste-up.
    void invalidatePickles();

    // ---- deltas (score_delta.cpp)
    // Applies the delta all or nothing. With build_inverse the delta that
    // undoes it is appended to inverse. A packet error rolls the applied
    // steps back, refreshes what they touched and propagates; then no
    // recovery file is written and the delta file number stays.
    void applyDelta(const Core_packet_list& delta, Core_packet_list& inverse, bool build_inverse);

    // ---- change tracking (score_change_set.cpp)
    // Notes in changes what the packet, met in part part_id at measure
    // marker, can make stale. A property change (whole false) carries only
    // the properties it sets or removes.
    void recordChange(const Core_packet& packet, std::uint32_t part_id, std::uint32_t marker, Score_change_set& changes,
                      bool whole = true) const;
    // The part joins the eighteen part sets and the resting parts.
    static void markPartForAllMaps(std::uint32_t part_id, Score_change_set& changes);
    // Rebuilds what the change set names, then hands the layout work that
    // follows to runLayoutWork.
    void refreshAfterDelta(const Score_change_set& changes);
    // The layout work of the last refresh, in the order it was found.
    const Score_layout_work& lastLayoutWork() const { return m_layout_work; }
    // Carries the steps out in order through the fan-outs: the views are
    // rebuilt, set up or marked dirty; the paste-up of what is dirty
    // follows on the caller's canvas (pasteupDirtyViews).
    void runLayoutWork(const Score_layout_work& work);

    // ---- undo and redo (score_undo.cpp)
    void pushUndo(const Core_packet_list& inverse);
    // Puts the inverse in front of the last undo step; pushUndo (keeping
    // the redo stack) when there is none.
    void mergeUndo(const Core_packet_list& inverse);
    // False with nothing changed when the stack is empty. A step whose delta
    // fails stays on its stack and the state ids stay as they were.
    bool undo();
    bool redo();
    void clearUndoHistory();
    void clearRedo();
    void saveRedoStack();
    void restoreRedoStack();
    std::int32_t currentStateId() const { return m_current_state_id; }
    std::size_t undoCount() const { return m_undo_stack.size(); }
    std::size_t redoCount() const { return m_redo_stack.size(); }
    std::size_t savedRedoCount() const { return m_saved_redo_stack.size(); }
    const std::vector<Core_packet_list>& undoStack() const { return m_undo_stack; }
    const std::vector<Core_packet_list>& redoStack() const { return m_redo_stack; }

private:
    void writeRecoveryDelta(const Core_packet_list& delta);
    // The views of rebuildLayouts, ending after the first page view when
    // first_page_view.
    bool rebuildViews(bool first_page_view);

    unit_vector m_document_name;
    std::int32_t m_document_id = 0;
    std::int32_t m_recovery_doc_number = 0;
    std::int32_t m_next_delta_file_number = 0;
    std::int32_t m_document_revision = 1;
    std::int32_t m_measures_revision = 0;
    std::int32_t m_parts_revision = 0;
    std::int32_t m_instruments_revision = 0;
    std::int32_t m_plugins_revision = 0;
    std::int32_t m_video_revision = 1;
    std::int32_t m_rehearsal_revision = 0;
    std::int32_t m_chords_revision = 1;
    std::int32_t m_tab_tunings_revision = 0;
    bool m_settings_changed = false;
    bool m_plays_shown_parts_only = false;
    ustring m_recovery_folder;
    Score_recovery_writer m_recovery_writer;
    ustring m_file_folder;

    std::int32_t m_current_state_id = 1;
    std::vector<std::int32_t> m_undo_state_ids;
    std::vector<std::int32_t> m_redo_state_ids;
    std::int32_t m_next_state_id = 2;
    std::vector<Core_packet_list> m_undo_stack;
    std::vector<Core_packet_list> m_redo_stack;
    std::vector<Core_packet_list> m_saved_redo_stack;
    Score_layout_work m_layout_work;

    Score_model_layouts m_layouts;
};
