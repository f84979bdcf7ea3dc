#pragma once
// What objects ask of the process-wide signal handler (signal_handler.h),
// which is made on first use.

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
// For a target's destruction: its entries as observer, then as subject (main thread only).
void routeCancelDeliveries(ISubject* subject, IObserver* observer);

}  // namespace Zyn
