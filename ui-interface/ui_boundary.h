#pragma once
// UI_boundary: the base of every drawn area and item: content size, paddings,
// margins, a shift of the content origin, the two scale factors, the hidden
// flag and the device-pixel grid of the canvas it was made for. Units are
// panel units, y upwards. Interface thread only.

class Canvas_output;

class UI_boundary {
public:
    // Copies the canvas's device-pixel step (0 off screen or without one).
    explicit UI_boundary(Canvas_output* canvas = nullptr);
    virtual ~UI_boundary() = default;
    UI_boundary(const UI_boundary&) = default;
    UI_boundary& operator=(const UI_boundary&) = default;

    virtual void hide() { m_hidden = true; }
    virtual void show() { m_hidden = false; }
    virtual void setAutoScale(float scale) { m_auto_scale = scale; }
    virtual void setManualScale(float scale) { m_manual_scale = scale; }
    virtual float manualScale() const { return m_manual_scale; }

    // Each clamps all eight paddings and margins to 0 or more afterwards.
    void setPaddings(float left, float top, float right, float bottom);
    void addPaddings(float left, float top, float right, float bottom);
    void setShift(float x, float y);

    // Floor to the grid, plus half a step with centre; v itself without a grid.
    float snapToGrid(float v, bool centre = false) const;
    float snap(float v) const { return snapToGrid(v, false); }
    float effectiveScale() const;

    float outerWidth() const;
    float outerHeight() const;
    float manualOuterWidth() const;
    float manualOuterHeight() const;
    float scaledOuterWidth() const;
    float scaledOuterHeight() const;

    float m_width = 0;
    float m_height = 0;
    bool m_hidden = false;
    float m_padding_left = 0, m_padding_right = 0, m_padding_top = 0, m_padding_bottom = 0;
    float m_margin_left = 0, m_margin_right = 0, m_margin_top = 0, m_margin_bottom = 0;
    float m_shift_x = 0, m_shift_y = 0;
    float m_auto_scale = 1.0f;
    float m_manual_scale = 1.0f;
    bool m_no_auto_scale = false;
    float m_pixel_step = 0;

protected:
    void clampSpacings();
};

// The step that areas and items copy from a canvas.
float devicePixelStepOf(const Canvas_output* canvas);
