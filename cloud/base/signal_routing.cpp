#include "cloud/base/signal_routing.h"

#include "cloud/base/signal_handler.h"

namespace Zyn {

void routeAddObserver(ISubject* subject, IObserver* observer)
{
    SignalHandler::instance().addObserver(subject, observer);
}

void routeRemoveObserver(ISubject* subject, IObserver* observer)
{
    SignalHandler::instance().removeObserver(subject, observer);
}

void routeSignal(ISubject* subject, Message* message)
{
    SignalHandler::instance().signal(subject, message);
}

void routeDeferSignal(ISubject* subject, Message* message)
{
    SignalHandler::instance().deferSignal(subject, message);
}

void routeDeferChanged(ISubject* subject)
{
    SignalHandler::instance().deferChanged(subject);
}

void routeCancelSignals(ISubject* subject)
{
    SignalHandler::instance().cancelSignals(subject);
}

void routeCancelMessages(IObserver* observer)
{
    SignalHandler::instance().cancelMessages(observer);
}

void routeCancelDeliveries(ISubject* subject, IObserver* observer)
{
    SignalHandler::instance().cancelMessages(observer);
    SignalHandler::instance().cancelSignals(subject);
}

}  // namespace Zyn
