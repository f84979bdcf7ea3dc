#pragma once
// Six objects that show one line of text through Score_obj_basic and differ
// only in their stacking kind, paddings and pushes, where their text comes
// from and a few slots: audio-file markers, use-rules markers, playback
// adjustments, measure numbers, user techniques and plain texts. Caller's
// thread.

#include "score_obj/score_obj_basic.h"

class Score_obj_audio_file : public Score_obj_basic {
public:
    Score_obj_audio_file() = default;
    Score_object* clone() const override;
    const char* typeName() const override;
    void process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position) override;
};

// "[name]" of the playback rules in force, "[????]" when they have none.
class Score_obj_use_rules : public Score_obj_basic {
public:
    Score_obj_use_rules() = default;
    Score_object* clone() const override;
    const char* typeName() const override;
    void process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position) override;
    ustring displayText() override;

    ustring m_rules_text;
};

// "Adjust pitch", "Adjust volume" and "Adjust tempo": drawn at full size on
// a scaled staff, measured with the staff's scaling.
class Score_obj_adjust : public Score_obj_basic {
public:
    Score_obj_adjust() = default;
    Score_object* clone() const override;
    const char* typeName() const override;
    void process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position) override;
    void draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options) override;
    void getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column) override;
    void getPartBounds(Score_pasteup_ctx& ctx, TBounds& bounds, std::int32_t objsub) override;
    float defaultStaffDistance(const Score_sys_staff& staff) override;
    ustring displayText() override;

    ustring m_default_text;
};

// Always 3 units from its frame's left edge, whatever its position.
class Score_obj_measnum : public Score_obj_basic {
public:
    Score_obj_measnum() = default;
    Score_object* clone() const override;
    const char* typeName() const override;
    bool isMeasureNumber() const override;
    void process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position) override;
    float anchorX(Score_pasteup_ctx& ctx) override;
    ustring displayText() override;
};

class Score_obj_user_technique : public Score_obj_basic {
public:
    Score_obj_user_technique() = default;
    Score_object* clone() const override;
    const char* typeName() const override;
    void process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position) override;
};

class Score_obj_text : public Score_obj_basic {
public:
    Score_obj_text() = default;
    Score_object* clone() const override;
    const char* typeName() const override;
    void process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position) override;
};
