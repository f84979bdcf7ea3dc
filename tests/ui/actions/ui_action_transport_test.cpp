// The play and stop actions as dispatcher requests, against a recording
// control interface.
#include "ui/actions/ui_action_transport.h"

#include "score/model/score_model.h"
#include "tests/playback/quiet_control.h"
#include "ui/actions/ui_action_handlers.h"
#include "ui/actions/ui_actions.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Transport_control final : public Quiet_control {
public:
    Transport_control() { registerDispatcher(this); }
    ~Transport_control() override { registerDispatcher(nullptr); }
    bool compileScore(Score_document&, Ply_play_options&) override { return true; }
    void setTriggerOptions(bool trigger, std::int32_t, std::uint8_t, bool, bool) override
    {
        log += trigger ? "trigger-on " : "trigger-off ";
    }
    void requestPlay(const Score_pos& start, const Score_pos&) override
    {
        log += "play@" + std::to_string(start.m_marker) + " ";
    }
    void requestStop() override { log += "request-stop "; }
    void stopNow() override { log += "stop-now "; }
    void jump(std::int32_t kind) override { log += "jump" + std::to_string(kind) + " "; }
    void trigger(std::int32_t mode, float, float) override { log += "trigger" + std::to_string(mode) + " "; }
    void releaseHold() override { log += "release-hold "; }
    bool isPlaying() const override { return playing; }
    std::string log;
    bool playing = false;
};

}  // namespace

TEST(TransportActionTest, PlayAndStopActionsBecomeTheirRequests)
{
    struct Case {
        std::uint32_t action;
        bool playing;
        std::uint32_t mode;
        bool vamping;
        const char* requests;
    };
    const Case cases[] = {
        {164, false, kModeSelect, false, "trigger-off play@2 "},
        {166, false, kModePerform, false, "trigger-off play@2 "},  // untriggered, in 'perf' too
        {166, true, kModeSelect, false, "request-stop "},
        {166, true, kModePerform, false, "jump1 "},
        {166, true, kModeSelect, true, "release-hold "},
        {168, true, kModePerform, false, "request-stop "},
        {169, true, kModePerform, false, "jump1 "},
        {170, false, kModeSelect, false, ""},
        {170, true, kModeSelect, false, "stop-now trigger-off play@2 "},
        {167, false, kModeSelect, false, ""},
    };
    for (const Case& c : cases) {
        Transport_control control;
        control.playing = c.playing;
        Score_model document;
        UI_state state;
        state.setUIMode(c.mode);
        state.m_trigger_active = true;
        state.m_play_pos.m_marker = 2;
        state.setVamping(c.vamping);
        UI_action_call call{document, nullptr, state, nullptr, c.action};
        EXPECT_FALSE(actTransport(call));
        EXPECT_EQ(control.log, c.requests) << c.action << " " << c.mode << " " << c.playing;
    }
    EXPECT_TRUE(isActionBound(166));
    EXPECT_FALSE(isActionBound(167));
    EXPECT_FALSE(isActionBound(176));
}

TEST(TransportActionTest, NothingBeforeTheEngineStarts)
{
    Score_model document;
    UI_state state;
    UI_action_call call{document, nullptr, state, nullptr, 164};
    EXPECT_FALSE(actTransport(call));
    EXPECT_EQ(state.m_return_pos.m_marker, 0u);
}
