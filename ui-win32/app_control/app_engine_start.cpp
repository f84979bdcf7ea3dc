/*
 * Keeps the one result inside the gate's run and copies it to every caller.
 */
#include "ui-win32/app_control/app_engine_start.h"

void App_engine_start::run(const std::function<void(QelEngineOpenResult&)>& start, QelEngineOpenResult& result)
{
    m_gate.run([&] {
        m_result = {};
        start(m_result);
    });
    result = m_result;
}
