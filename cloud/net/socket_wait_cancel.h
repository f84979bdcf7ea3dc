#pragma once
// Zyn::SocketWaitCancel: a stop check for the socket waits of one thread.
// While a scope lives, the socket streams and TLS handshakes of its thread
// wait in slices and give up soon after the check answers true, so that a
// cancelled request does not hold its worker (and whoever waits for it)
// until the connection's time-out. Scopes nest; the innermost one holds.

namespace Zyn {

class SocketWaitCancel {
public:
    using Check = bool (*)(void* context);
    // How long one slice of a wait lasts (milliseconds).
    static constexpr int kSliceMs = 50;

    // Any thread; the scope belongs to the calling thread.
    SocketWaitCancel(Check check, void* context);
    ~SocketWaitCancel();
    SocketWaitCancel(const SocketWaitCancel&) = delete;
    SocketWaitCancel& operator=(const SocketWaitCancel&) = delete;

    // Whether the calling thread has a scope.
    static bool active();
    // Whether the calling thread's innermost check says stop; false without one.
    static bool requested();

private:
    Check m_check;
    void* m_context;
    SocketWaitCancel* m_outer;
};

}  // namespace Zyn
