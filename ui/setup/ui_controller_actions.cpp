// The binding store of the performance-commands panel: the commands the
// defaults "ControllerActions.tpk" lists, the notes the user's copy binds
// to them, and the writing of that copy.
#include "ui/setup/ui_performance_commands.h"

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "platform/known_folders.h"
#include "platform/safe_file.h"
#include "text/text_convert.h"
#include "util/app_data_folder.h"
#include "util/log.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// One file name serves two places: the defaults in the "Lists" folder of the application data, and
// the user's copy directly in the user data folder.
constexpr char kControllerActionsFile[] = "ControllerActions.tpk";
constexpr int kPacketListFormat = 1;
// A defaults file is a few kilobytes; anything past this is not one.
constexpr std::uintmax_t kMaxDefaultsBytes = 16u << 20;

ustring pathText(const fs::path& path)
{
    return utf8StringToWide(path.string());
}

// The packets of the file; none when it is missing or cannot be read.
Core_packet_list readActions(const fs::path& path)
{
    Core_packet_list actions;
    try {
        Core_storage storage;
        // Whatever a refused or throwing read put into the list is dropped, so callers get the
        // packets of a whole read or an empty list, and never see an exception from here.
        if (!storage.readPacketFile(pathText(path), kPacketListFormat, actions))
            actions.clear();
    } catch (const std::exception&) {
        actions.clear();
    }
    return actions;
}

// The packet's command and note; false when either cannot be read.
bool readAction(const Core_packet& packet, bool withNote, std::int32_t& command, std::uint8_t& note)
{
    // A status other than kPacketOk and a thrown Core_packet_error both end as false, so a bad
    // packet costs the calling loop that packet alone. The command is already written when the
    // note fails, so the outputs count only on true.
    try {
        std::uint16_t code = 0;
        if (packet.checkStatus(packet.getEnumCode(PROP_UI_COMMAND, code), PROP_UI_COMMAND) != kPacketOk)
            return false;
        command = code;
        // Listing commands needs no note: a packet whose note is missing or out of range still
        // names its command, and the caller's note stays untouched.
        if (!withNote)
            return true;
        std::int32_t value = 0;
        // The range is tested on the wide value, before the cast to eight bits; after it, 256
        // would have turned into 0 and passed as a valid note.
        if (packet.checkStatus(packet.getInt(PROP_CONTROLLER_NOTE, value), PROP_CONTROLLER_NOTE) != kPacketOk ||
            value < 0 || value > 127)
            return false;
        note = static_cast<std::uint8_t>(value);
        return true;
    } catch (const Core_packet_error&) {
        return false;
    }
}

// The defaults' bytes over the target, which is replaced whole or not at all.
void copyDefaults(const fs::path& defaults, const fs::path& target)
{
    std::error_code error;
    // The size is asked before anything is read, so an oversized file never reaches memory.
    // Exactly 16777216 bytes still pass.
    const std::uintmax_t size = fs::file_size(defaults, error);
    if (error)
        throw fs::filesystem_error("cannot read the default controller actions", defaults, error);
    if (size > kMaxDefaultsBytes)
        throw fs::filesystem_error("the default controller actions are too large", defaults,
                                   std::make_error_code(std::errc::file_too_large));
    std::ifstream in(defaults, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened has its fail bit set without end-of-file and throws here;
    // otherwise an empty string would replace the target.
    if (!in.good() && !in.eof())
        throw fs::filesystem_error("cannot read the default controller actions", defaults,
                                   std::make_error_code(std::errc::io_error));
    // A first save may find no user folder yet, so it is made before the write. Its own failure is
    // an exception too, which both callers catch and log.
    fs::create_directories(target.parent_path());
    int code = 0;
    if (!platform::replaceFileContents(target, bytes.data(), bytes.size(), &code))
        throw fs::filesystem_error("cannot write the controller actions", target,
                                   std::error_code(code, std::generic_category()));
}

}  // namespace

// Only the two locations are settled here; no file is read until the load methods run.
UI_performance_commands::UI_performance_commands()
    : UI_interface(false), m_defaults_file(fs::path(toUtf8(appDataFolder())) / "Lists" / kControllerActionsFile),
      m_user_folder(platform::userDataFolder())
{}

UI_performance_commands::~UI_performance_commands() = default;

// An empty path means there is no user folder. The methods that read or write the user's copy test
// for that first and then leave the disk alone.
fs::path UI_performance_commands::userFile() const
{
    return m_user_folder.empty() ? fs::path() : m_user_folder / kControllerActionsFile;
}

// Clearing the commands also discards the notes held under them, so loadBindings has to run after
// this, not before.
void UI_performance_commands::loadCommandList()
{
    m_commands.clear();
    const Core_packet_list actions = readActions(m_defaults_file);
    for (const Core_packet_node* node = actions.firstNode(); node != actions.endNode(); node = node->m_next) {
        std::int32_t command = 0;
        std::uint8_t note = 0;
        if (!readAction(node->m_packet, false, command, note)) {
            logMessage(kLogErrors, u"Loading controller actions: invalid packet");
            continue;
        }
        // The defaults may hold several packets for one command, one for each note; try_emplace
        // makes a single entry of them, with no notes yet.
        m_commands.try_emplace(command);
    }
}

void UI_performance_commands::loadBindings()
{
    // The commands stay and only their notes go, so without a user folder or a readable copy the
    // panel still has its full list, all unbound.
    for (auto& [command, notes] : m_commands)
        notes.clear();
    m_bound_notes.clear();
    if (m_user_folder.empty())
        return;
    const Core_packet_list actions = readActions(userFile());
    for (const Core_packet_node* node = actions.firstNode(); node != actions.endNode(); node = node->m_next) {
        std::int32_t command = 0;
        std::uint8_t note = 0;
        if (!readAction(node->m_packet, true, command, note)) {
            logMessage(kLogErrors, u"Loading controller actions: invalid packet");
            continue;
        }
        // A note belongs to one command, and the first packet in the file wins: after command 10
        // with note 60, a packet for command 11 with note 60 is passed over.
        if (!m_bound_notes.insert(note).second)
            continue;
        // A command the defaults do not list gets its entry here, so the user's binding for it is
        // written again at the next save.
        m_commands[command].insert(note);
    }
}

// Rebuilds m_bound_notes from m_commands and makes one packet for each pair of command and note; a
// command without notes leaves no packet. The set is rebuilt even without a user folder, so it
// matches the bindings in memory. Failures are logged, not returned.
void UI_performance_commands::saveBindings()
{
    m_bound_notes.clear();
    Core_packet_list actions;
    for (const auto& [command, notes] : m_commands) {
        for (const std::uint8_t note : notes) {
            Core_packet packet(PACKET_CONTROLLER_ACTION);
            if (packet.setEnumCode(PROP_UI_COMMAND, static_cast<std::uint16_t>(command)) != kPacketOk ||
                packet.setUInt8(PROP_CONTROLLER_NOTE, note) != kPacketOk)
                continue;
            actions.pushBack(packet);
            m_bound_notes.insert(note);
        }
    }
    if (m_user_folder.empty())
        return;
    const fs::path path = userFile();
    try {
        // An existing copy may be read-only, so the owner's rights are added; a missing one is
        // first created from the defaults, folder included. If either fails, the bindings are not
        // written.
        if (fs::exists(path))
            fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
        else
            copyDefaults(m_defaults_file, path);
    } catch (const std::exception& error) {
        logMessage(kLogErrors, u"Writing controller actions: error writing file '%s' (%S)", pathText(path).c_str(),
                   error.what());
        return;
    }
    Core_storage storage;
    if (!storage.writePacketFile(pathText(path), kPacketListFormat, actions))
        logMessage(kLogErrors, u"Writing controller actions: error writing file '%s' (%s)", pathText(path).c_str(),
                   storage.errorText().c_str());
}

// Only the file changes. m_commands and m_bound_notes keep the old bindings until loadBindings
// reads the copy again.
void UI_performance_commands::restoreDefaultFile()
{
    if (m_user_folder.empty())
        return;
    const fs::path path = userFile();
    try {
        // The copy replaces the file in one step: a failure keeps the old one.
        copyDefaults(m_defaults_file, path);
    } catch (const std::exception& error) {
        logMessage(kLogErrors, u"Restoring controller actions: error writing file '%s' (%S)", pathText(path).c_str(),
                   error.what());
    }
}

void UI_performance_commands::loadDefaultBindings(std::int32_t command, std::set<std::uint8_t>& notes)
{
    notes.clear();
    const Core_packet_list actions = readActions(m_defaults_file);
    for (const Core_packet_node* node = actions.firstNode(); node != actions.endNode(); node = node->m_next) {
        std::int32_t listed = 0;
        std::uint8_t note = 0;
        if (!readAction(node->m_packet, true, listed, note)) {
            logMessage(kLogErrors, u"Reading controller actions: invalid packet");
            continue;
        }
        // The command is compared first, so that notes of other commands are not claimed by the
        // insertion. A note already in m_bound_notes is left out, and one handed over is bound
        // from here on: with 60 taken and 60 and 62 listed, the caller gets 62 only.
        if (listed == command && m_bound_notes.insert(note).second)
            notes.insert(note);
    }
}
