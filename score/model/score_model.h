#pragma once
// Score_model: the open, editable document. Beside the Score_document it
// keeps the document's identity and paths, the revision counters that
// windows, panels and the playback dispatcher poll, and the undo and redo
// state. Every change goes through applyDelta (score_delta.cpp), which
// builds the inverse delta, refreshes the derived data the delta made stale
// and writes a recovery delta file when recovery is on (score_recovery.h).
//
// Interface thread only: the thread that owns the document's window.

#include "core/core_packet_list.h"
#include "score/document/score_document.h"
#include "score/model/score_change_set.h"
#include "score/model/score_layout_work.h"
#include "text/ustring.h"

#include <cstdint>
#include <vector>

class Score_model : public Score_document {
public:
    // The document id is the next value of a process-wide counter (the
    // first model gets 1).
    Score_model();
    // Copies every member, the document id and the undo state included.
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
    // Number 0 turns recovery off. A new folder or number clears a stop left
    // by a failed write.
    void setRecovery(std::int32_t number, const ustring& folder);
    // True after a recovery file could not be written: no further files are
    // written for this document until setRecovery is called again.
    bool recoveryStopped() const { return m_recovery_stopped; }
    std::int32_t nextDeltaFileNumber() const { return m_next_delta_file_number; }
    // The folder of the document's file: the path up to its last separator.
    const ustring& filePath() const { return m_file_folder; }
    void setFilePath(const char16_t* path);
    void clearFilePath() { m_file_folder.clear(); }
    bool settingsChanged() const { return m_settings_changed; }
    void setSettingsChanged(bool value) { m_settings_changed = value; }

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

    // ---- deltas (score_delta.cpp)
    // Applies the delta all or nothing. With build_inverse the delta that
    // undoes it is appended to inverse. A packet error rolls the applied
    // steps back, refreshes what they touched and propagates; then no
    // recovery file is written and the delta file number stays.
    void applyDelta(const Core_packet_list& delta, Core_packet_list& inverse, bool build_inverse);

    // ---- change tracking (score_change_set.cpp)
    // Notes in changes what the packet, met in part part_id at measure
    // marker, can make stale.
    void recordChange(const Core_packet& packet, std::uint32_t part_id, std::uint32_t marker,
                      Score_change_set& changes) const;
    // The part joins the eighteen part sets and the resting parts.
    static void markPartForAllMaps(std::uint32_t part_id, Score_change_set& changes);
    // Rebuilds what the change set names, then hands the layout work that
    // follows to runLayoutWork.
    void refreshAfterDelta(const Score_change_set& changes);
    // The layout work of the last refresh, in the order it was found.
    const Score_layout_work& lastLayoutWork() const { return m_layout_work; }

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
    // Where the refresh's layout work reaches the layout views.
    void runLayoutWork(Score_layout_work work);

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
    bool m_settings_changed = false;
    bool m_recovery_stopped = false;
    ustring m_recovery_folder;
    ustring m_file_folder;

    std::int32_t m_current_state_id = 1;
    std::vector<std::int32_t> m_undo_state_ids;
    std::vector<std::int32_t> m_redo_state_ids;
    std::int32_t m_next_state_id = 2;
    std::vector<Core_packet_list> m_undo_stack;
    std::vector<Core_packet_list> m_redo_stack;
    std::vector<Core_packet_list> m_saved_redo_stack;
    Score_layout_work m_layout_work;
};
