/*
 * Keeps each thread's scopes as a chain through m_outer: building a scope puts it in front,
 * destroying it brings back the one before, so scopes must end in reverse order.
 */
#include "cloud/net/socket_wait_cancel.h"

namespace Zyn {

namespace {

thread_local SocketWaitCancel* tInnermost = nullptr;

}  // namespace

SocketWaitCancel::SocketWaitCancel(Check check, void* context) : m_check(check), m_context(context), m_outer(tInnermost)
{
    tInnermost = this;
}

SocketWaitCancel::~SocketWaitCancel()
{
    tInnermost = m_outer;
}

bool SocketWaitCancel::active()
{
    return tInnermost != nullptr;
}

bool SocketWaitCancel::requested()
{
    const SocketWaitCancel* scope = tInnermost;
    return scope != nullptr && scope->m_check != nullptr && scope->m_check(scope->m_context);
}

}  // namespace Zyn
