#pragma once
// The body of a score pickle: one archive (Boost's binary header, the four
// magic bytes "ldoz", the document's next "Score objnum" as an int32, then
// for the metapart and every part in order its highest voice, its score maps
// in the order of Score_part_maps and its sequence items). The number of
// parts is not stored: the archive fits only the parts it was made from.
// Any thread; no shared state.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class Score_part;

// Replaces out with the archive of the parts (the metapart first). False,
// with the exception's text in error, when the archive fails (out then holds
// the bytes written so far).
bool saveScorePickle(std::uint32_t next_objnum, const std::vector<const Score_part*>& parts,
                     std::vector<std::uint8_t>& out, std::string& error);

// Reads an archive of saveScorePickle for exactly these parts. All or
// nothing: on any failure (bad header or magic, a count beyond the bytes
// left, too few bytes, bytes left over because the archive was made for
// more parts) false with the reason in error, and next_objnum and every part
// unchanged; on success every part's highest voice, maps and sequence items
// are replaced and next_objnum is the archive's.
bool loadScorePickle(std::span<const std::uint8_t> bytes, std::uint32_t& next_objnum,
                     const std::vector<Score_part*>& parts, std::string& error);
