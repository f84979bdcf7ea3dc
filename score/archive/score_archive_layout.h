#pragma once
// The body of a layout pickle: one archive (Boost's binary header, the four
// magic bytes "ldoz", then the pages, the systems and the continuous-view
// rows, each a vector of records with their objects and connectors). The
// classes of those objects and connectors must be registered first
// (score_archive_classes.h). Any thread once registration is done; no
// shared state.
//
// The layout records also go through saveArchiveRecord/loadArchiveRecord
// one at a time: TPoint, TRect, TSuborder_place, Pair_u32_float,
// Hashed_map_u32_f, TPosition_info, Score_sys_staff, Score_connector::Pos,
// Score_box, Score_frame, Score_system, Score_page_system_info,
// Score_page_text, Score_page and Score_continuous_ymap.

#include "score/layout/score_layout_types.h"
#include "score/layout/score_page.h"
#include "score/layout/score_system.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

inline constexpr char kLayoutPickleMagic[4] = {'l', 'd', 'o', 'z'};

// Replaces out with the archive. False, with the exception's text in error,
// when the archive fails (out then holds the bytes written so far), for
// instance for an object or connector whose class is not registered.
bool saveLayoutPickle(const std::vector<Score_page>& pages, const std::vector<Score_system>& systems,
                      const std::vector<Score_continuous_ymap>& ymaps, std::vector<std::uint8_t>& out,
                      std::string& error);

// Reads an archive of saveLayoutPickle. A bad header or magic: false with
// everything unchanged. Otherwise pages and systems are emptied first and
// everything read replaces them and ymaps; an archive that fails after the
// magic leaves pages and systems empty and ymaps unchanged, so that a
// half-read layout never stands in for a laid-out one.
bool loadLayoutPickle(std::span<const std::uint8_t> bytes, std::vector<Score_page>& pages,
                      std::vector<Score_system>& systems, std::vector<Score_continuous_ymap>& ymaps,
                      std::string& error);
