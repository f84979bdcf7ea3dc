#include "cloud/base/signal_routing.h"

#include "cloud/base/message.h"

namespace Zyn {

void routeAddObserver(ISubject*, IObserver*) {}

void routeRemoveObserver(ISubject*, IObserver*) {}

void routeSignal(ISubject*, Message*) {}

void routeDeferSignal(ISubject*, Message* message)
{
    releaseInterface(message);
}

void routeDeferChanged(ISubject*) {}

void routeCancelSignals(ISubject*) {}

void routeCancelMessages(IObserver*) {}

}  // namespace Zyn
