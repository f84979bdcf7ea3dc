#pragma once
// The score's own playback rule sets: ".prules" files (UTF-8 XML) imported
// into "Rules" header packets, a new rule set from the template, a rule set
// exported to a file and deleted. Each change of the document is one undo
// step. Window thread only.

#include "text/ustring.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class Core_packet;
class Core_packet_list;
class Score_document;
class Score_model;

// Larger rule-set files are refused before they are read.
inline constexpr std::size_t kRulesFileMaxBytes = 4u << 20;

// Checks that bytes hold a `rule-set` with `rules` and appends the steps
// that insert their "Rules" packet (the whole text) with the id and name.
// False with the message in error otherwise.
bool buildRulesImport(const Score_document& document, std::uint32_t id, const ustring& name, const std::string& bytes,
                      Core_packet_list& delta, ustring& error);
// The file's bytes through buildRulesImport, named after the file (its name
// up to the last dot).
bool readRulesFile(const Score_document& document, std::uint32_t id, const std::filesystem::path& path,
                   Core_packet_list& delta, ustring& error);
// Every file, ids from nextRulesId up in path order, as one undo step; the
// first that fails ends the import with nothing inserted.
bool importRulesFiles(Score_model& document, const std::vector<std::filesystem::path>& paths, ustring& error);
// The template as a new rule set; its id.
std::uint32_t newRuleSet(Score_model& document);
// The template's text.
ustring ruleSetTemplate();
// The packet's "Rules data" as UTF-8 without a byte-order mark, replacing
// the file whole; false for another packet type or when the write failed
// (the old file is then kept).
bool exportRuleSet(const Core_packet& packet, const std::filesystem::path& path);
// False when no "Rules" packet holds the id. "Use rules" packets that name
// it are left as they are.
bool deleteRuleSet(Score_model& document, std::uint32_t id);
