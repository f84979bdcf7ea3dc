#pragma once
// Recovery delta files. While recovery is on, every delta applied to a
// Score_model is written to "<recovery folder>/NNNNNN.sdelta" (the model's
// next delta file number, six digits or more) as a packet-list XML file,
// through a temporary that replaces the name only when complete; the model's
// writer thread writes them in order (score_recovery_writer.h). A write
// that fails stops recovery for that document and leaves the stop file in
// the folder, holding the failed number; a replay applies only the deltas
// numbered below it. Numbers not written (recovery off) leave gaps, which
// are normal.
//
// Interface thread of the document that owns the folder.

#include "score/model/score_model.h"
#include "text/ustring.h"

#include <cstdint>
#include <vector>

inline constexpr char16_t kDeltaFileNameFormat[] = u"%06d.sdelta";
inline constexpr char16_t kRecoveryStopFileName[] = u"recovery-stopped";

// "000000.sdelta" for 0.
ustring recoveryDeltaFileName(std::int32_t number);
// The folder and the name with one separator between them.
ustring joinRecoveryPath(const ustring& folder, const ustring& name);

// Records a failed write of delta number failed_number; false when the
// stop file cannot be written either (the failure is logged).
bool writeRecoveryStop(const ustring& folder, std::int32_t failed_number);
// Removes the stop file, for a folder whose deltas were cleared; true when
// none is left.
bool clearRecoveryStop(const ustring& folder);

struct Recovery_replay_result {
    // Numbers of the deltas applied, in order.
    std::vector<std::int32_t> m_applied;
    // A stop file was found: deltas from m_stop_number on were not applied.
    bool m_stopped_by_failure = false;
    std::int32_t m_stop_number = 0;
    // A delta file could not be read or applied: it and every later one
    // were not applied. The document holds the state before it.
    bool m_failed = false;
    // What the user should be told; empty after a complete replay.
    ustring m_message;
};

// Applies the folder's delta files to model in number order, without
// inverses. Call it with the model's recovery off. Files are only read,
// never removed. False when a file was refused (m_failed).
bool replayRecoveryDeltas(Score_model& model, const ustring& folder, Recovery_replay_result& result);
