/*
 * Implements the panel side over a local socket port and offers the checks that tell whether
 * ReWire is usable and a mixer is running. The link owns at most one port: comConnect creates it,
 * comDisconnect drops it, and the calls between them answer kRewireResultNoConnection without it.
 * The two checks work on any panel library and leave its open state as they found it.
 */
#include "playback/rewire/ply_rewire_panel_library.h"

#include "text/format.h"
#include "util/util_localization.h"

#include <cstring>

Ply_rewire_panel_library::~Ply_rewire_panel_library() = default;

ustring rewireResultName(std::int32_t result)
{
    switch (result) {
    case kRewireResultNotFound:
        return u"kReWireError_DLLNotFound";
    default:
        return formatWideString(u"ReWire error %d", int(result));
    }
}

Ply_rewire_panel_link::Ply_rewire_panel_link(Rewire_link_names names) : m_names(std::move(names)) {}

Ply_rewire_panel_link::~Ply_rewire_panel_link() = default;

std::int32_t Ply_rewire_panel_link::isMixerAppRunning(bool& running)
{
    // A port we already hold counts as a running mixer, without probing for a listener.
    running = m_port != nullptr || Rewire_socket_port::listening(m_names);
    return kRewireResultOk;
}

std::int32_t Ply_rewire_panel_link::comConnect(const char* signature)
{
    // A wrong signature is turned away before m_port is touched, so an existing connection
    // survives it.
    if (std::strcmp(signature, kRewireLinkSignature) != 0)
        return kRewireResultNoConnection;
    std::string error;
    // The result replaces the earlier port even when connecting fails, which leaves none. The
    // error text is not passed on; callers see only the code.
    m_port = Rewire_socket_port::connect(m_names, error);
    return m_port ? kRewireResultOk : kRewireResultNoConnection;
}

std::int32_t Ply_rewire_panel_link::comCheckConnection()
{
    return m_port ? m_port->checkConnection() : kRewireResultNoConnection;
}

std::int32_t Ply_rewire_panel_link::comRead(std::uint32_t pipe, std::uint8_t* buffer, std::size_t capacity,
                                            std::size_t& size)
{
    if (!m_port)
        return kRewireResultNoConnection;
    // An empty pipe and a failed read give the same code, so callers need comCheckConnection to
    // learn whether the device is still there.
    return m_port->read(pipe, buffer, capacity, size) ? kRewireResultOk : kRewireResultNoConnection;
}

std::int32_t Ply_rewire_panel_link::comSend(std::uint32_t pipe, const std::uint8_t* bytes, std::size_t size)
{
    if (!m_port)
        return kRewireResultNoConnection;
    return m_port->send(pipe, bytes, size) ? kRewireResultOk : kRewireResultNoConnection;
}

void Ply_rewire_panel_link::comDisconnect()
{
    m_port.reset();
}

Ply_rewire_panel_library& rewirePanelLibrary()
{
    static Ply_rewire_panel_link library;
    return library;
}

bool checkRewireLibrary(Ply_rewire_panel_library& library, ustring& problem)
{
    const std::int32_t result = library.open();
    switch (result) {
    case kRewireResultOk:
        // Only a session opened by this check is closed again; with kRewireResultAlreadyOpen it
        // belongs to someone else and must stay open.
        library.close();
        return true;
    case kRewireResultAlreadyOpen:
        return true;
    case kRewireResultNotFound:
        problem = translate(u"The system ReWire DLL was not found.", __FILE__);
        return false;
    case kRewireResultTooOld:
        problem = translate(u"The system ReWire DLL needs to be updated.", __FILE__);
        return false;
    default:
        break;
    }
    ustring text = translate(u"The system ReWire DLL could not load (error %1%).", __FILE__);
    // The code replaces the placeholder after translation; a text without %1% is shown unchanged.
    const std::size_t at = text.find(u"%1%");
    if (at != ustring::npos)
        text.replace(at, 3, formatWideString(u"%d", int(result)));
    problem = text;
    return false;
}

bool isReWireMixerRunning(Ply_rewire_panel_library& library)
{
    const std::int32_t result = library.open();
    if (result != kRewireResultOk && result != kRewireResultAlreadyOpen)
        return false;
    bool running = false;
    const bool answered = library.isMixerAppRunning(running) == kRewireResultOk;
    // Closed only after the question is answered, and only if this call did the opening.
    if (result == kRewireResultOk)
        library.close();
    // A failed query counts as no mixer running.
    return answered && running;
}
