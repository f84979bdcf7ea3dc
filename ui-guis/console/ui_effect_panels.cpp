// The panel of a built-in insert effect by its kind.

#include "ui-guis/console/ui_effect_panels.h"

#include "ui-guis/console/ui_amp_simulator.h"
#include "ui-guis/console/ui_qfx_compressor.h"
#include "ui-guis/console/ui_qfx_eq.h"
#include "ui-guis/console/ui_qfx_limiter.h"
#include "ui-guis/console/ui_reverb.h"

namespace {

// The square flag is set after construction, so the panel's constructor cannot read it. Only code
// that runs later, such as the building of the contents, sees the value asked for.
template <class Panel>
std::unique_ptr<UI_interface> made(const UI_effect_key& key, Score_model* document, bool square)
{
    auto panel = std::make_unique<Panel>(key, document);
    panel->m_square_background = square;
    return panel;
}

}  // namespace

// Has to accept the same kinds as the switch in makeEffectPanel. A kind added only here would be
// announced and then yield null; one added only there would have a panel that callers who ask here
// first never request.
bool hasEffectPanel(std::int32_t kind)
{
    return kind == kEffectReverb || kind == kEffectAmpSimulator || kind == kEffectEqualizer ||
           kind == kEffectCompressor || kind == kEffectLimiter;
}

std::unique_ptr<UI_interface> makeEffectPanel(std::int32_t kind, const UI_effect_key& key, Score_model* document,
                                              bool square)
{
    switch (kind) {
    case kEffectReverb:
        return made<UI_reverb>(key, document, square);
    case kEffectAmpSimulator:
        return made<UI_amp_simulator>(key, document, square);
    case kEffectEqualizer:
        return made<UI_qfx_eq>(key, document, square);
    case kEffectCompressor:
        return made<UI_qfx_compressor>(key, document, square);
    case kEffectLimiter:
        return made<UI_qfx_limiter>(key, document, square);
    default:
        return nullptr;
    }
}
