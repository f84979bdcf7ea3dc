#pragma once
// What objects ask of the process-wide signal handler. Until the handler is
// built, no subject has observers: signals reach nobody, a deferred message is
// released at once and a "changed" delivery is never queued.

namespace Zyn {

class IObserver;
class ISubject;
class Message;

void routeAddObserver(ISubject* subject, IObserver* observer);
void routeRemoveObserver(ISubject* subject, IObserver* observer);
void routeSignal(ISubject* subject, Message* message);
// Takes over one reference of the message.
void routeDeferSignal(ISubject* subject, Message* message);
void routeDeferChanged(ISubject* subject);
// The subject's and the observer's pending deliveries are dropped.
void routeCancelSignals(ISubject* subject);
void routeCancelMessages(IObserver* observer);

}  // namespace Zyn
