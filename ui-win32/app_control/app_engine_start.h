#pragma once
// The one audio engine start of the process: the first window's start, which
// every later window waits for, and what it gave. Window threads.

#include "app/engine_start_gate.h"
#include "ui-win32/application/app_public.h"

#include <functional>

class App_engine_start {
public:
    // Before the first window's thread runs: a window opened beside it
    // waits for the start even when its own setup comes first.
    void claim() { m_gate.claim(); }
    // A first window that ended before its start leaves no one waiting.
    void abandon() { m_gate.abandon(); }
    // Runs start once; this call and every later one get its result.
    void run(const std::function<void(QelEngineOpenResult&)>& start, QelEngineOpenResult& result);
    void wait() { m_gate.wait(); }
    bool waitFor(unsigned timeoutMs) { return m_gate.waitFor(timeoutMs); }
    // The shut-down: the next run starts again.
    void reset() { m_gate.reset(); }

private:
    Engine_start_gate m_gate;
    // Written once, before the gate lets anyone past.
    QelEngineOpenResult m_result;
};
