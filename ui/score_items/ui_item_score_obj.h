#pragma once
// UI_item_score_obj: an item that shows one score object, measured and drawn
// by the object's own code in a private one-staff system with an empty frame
// and a part record. Objects draw relative to their frame and staff, so the
// item moves the canvas origin to where the object's box meets its corner. The chord library shows its chord symbols
// this way. Interface thread only.

#include "score/document/score_part.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "ui-interface/ui_item.h"

#include <memory>

class Core_packet;
class Score_layout;

class UI_item_score_obj : public UI_item_text {
public:
    // The staff's spaces (staff, tablature and line) are staffSpace.
    UI_item_score_obj(Canvas_output* canvas, float staffSpace);
    ~UI_item_score_obj() override;
    UI_item_score_obj(const UI_item_score_obj&) = delete;
    UI_item_score_obj& operator=(const UI_item_score_obj&) = delete;

    void draw(Canvas_output* canvas) override;
    // Processes the object with the packet it shows and takes its size.
    virtual void measureObject(Canvas_output* canvas, const Core_packet& packet);
    // The layout the object draws with (its glyph sets) and the object;
    // nothing unless both are given.
    virtual void setScoreObject(Score_layout* anchor, std::unique_ptr<Score_object> object);
    virtual Score_part& setPart(const Score_part& part);

    std::unique_ptr<Score_object> m_object;
    // The template of every measuring and drawing context: the canvas is
    // filled in per call.
    Score_pasteup_ctx m_draw_context;
    Score_draw_opts m_draw_options;
    Score_system m_system;
    Score_frame m_frame;
    Score_part m_part;
    // The measured box's lower left corner, relative to the object's origin.
    float m_object_left = 0, m_object_below = 0;
};
