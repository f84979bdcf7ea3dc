/*
 * Records what an item draws as short strings, points and image entries, and passes nearly all
 * calls on to the text-dump surface it extends. Path and paint calls are noted first and then
 * forwarded, while images are recorded without reaching the base. The save, restore and translate
 * calls maintain a running origin, so m_points holds moved positions while m_calls keeps the
 * arguments as given. Images registered by name are owned by the canvas and handed out as plain
 * pointers.
 */
#pragma once
// A text-dump surface that also keeps what the toolkit tests look at: the
// images drawn, the path points and paint calls, the path points moved by
// the origin in force, and images by name.

#include "graphics/canvas_output_tsk.h"
#include "graphics/canvas_resources.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// The image pointer is borrowed; one that came from addImage is valid as long as its canvas lives.
struct Drawn_image {
    float x, y, w, h;
    const Canvas_image_record* image;
};

// Made before the surface and gone after it.
struct Ui_test_canvas_parts {
    // The dump text itself is not looked at by the tests, so it is thrown away.
    Ui_test_canvas_parts() : m_dump_file(std::fopen("/dev/null", "w")) {}
    ~Ui_test_canvas_parts() { std::fclose(m_dump_file); }
    Canvas_resources m_resources_store;
    std::FILE* m_dump_file;
};

// Bases are built in the order listed, and Canvas_output_tsk is given pointers to the resources
// and the file. Swapping the two would hand it members that do not exist yet, and close the file
// before the surface is gone.
class Ui_test_canvas : private Ui_test_canvas_parts, public Canvas_output_tsk {
public:
    // Screen mode with the given device pixel (0: nothing snaps).
    explicit Ui_test_canvas(float devicePixel = 0.0f) : Canvas_output_tsk(&m_resources_store, m_dump_file)
    {
        setDevicePixel(devicePixel);
        setScreenMode(true);
    }
    ~Ui_test_canvas() override = default;

    // An image of that size found by name from now on.
    const Canvas_image_record* addImage(const ustring& name, float width, float height)
    {
        // Map entries do not move, so pointers returned earlier stay valid as more images are
        // added. Adding a name again changes the existing record in place, which earlier holders
        // of the pointer will see.
        Canvas_image_record& record = m_named[name];
        record.m_name = name;
        record.m_width = width;
        record.m_height = height;
        return &record;
    }

    void drawImage(float x, float y, float w, float h, const Canvas_image_record* image) override
    {
        m_images.push_back({x, y, w, h, image});
    }
    const Canvas_image_record* imageNamed(const ustring& name) override
    {
        auto found = m_named.find(name);
        return found == m_named.end() ? nullptr : &found->second;
    }
    void moveTo(float x, float y) override
    {
        m_calls.push_back("M " + num(x) + " " + num(y));
        // Applies translations only; a scale set on the surface is not reflected in the point.
        m_points.push_back({x + m_translation.x, y + m_translation.y});
        Canvas_output_tsk::moveTo(x, y);
    }
    void lineTo(float x, float y) override
    {
        m_calls.push_back("L " + num(x) + " " + num(y));
        m_points.push_back({x + m_translation.x, y + m_translation.y});
        Canvas_output_tsk::lineTo(x, y);
    }
    void bezier(float a, float b, float c, float d, float x, float y) override
    {
        m_calls.push_back("C " + num(a) + " " + num(b) + " " + num(c) + " " + num(d) + " " + num(x) + " " + num(y));
        // Curves add no entry to m_points, so that list covers moves and lines alone.
        Canvas_output_tsk::bezier(a, b, c, d, x, y);
    }
    void fill() override
    {
        m_calls.push_back("fill");
        Canvas_output_tsk::fill();
    }
    void stroke() override
    {
        m_calls.push_back("stroke");
        Canvas_output_tsk::stroke();
    }
    void fillstroke() override
    {
        m_calls.push_back("fillstroke");
        Canvas_output_tsk::fillstroke();
    }
    void setFillColor(float r, float g, float b, float a) override
    {
        // Holds the last colour set; restoreState does not bring back an earlier one.
        m_fill = {r, g, b, a};
        Canvas_output_tsk::setFillColor(r, g, b, a);
    }
    void saveState() override
    {
        m_saved_translations.push_back(m_translation);
        Canvas_output_tsk::saveState();
    }
    void restoreState() override
    {
        // A restore without a matching save leaves the origin as it is, yet is still forwarded.
        if (!m_saved_translations.empty()) {
            m_translation = m_saved_translations.back();
            m_saved_translations.pop_back();
        }
        Canvas_output_tsk::restoreState();
    }
    void translateOrigin(float dx, float dy) override
    {
        // Shifts add up until a restore: 5 and then 3 put the origin at 8.
        m_translation.x += dx;
        m_translation.y += dy;
        Canvas_output_tsk::translateOrigin(dx, dy);
    }
    void textPos(float x, float y, float scale) override
    {
        m_calls.push_back("T " + num(x) + " " + num(y) + " " + num(scale));
        Canvas_output_tsk::textPos(x, y, scale);
    }

    static std::string num(float v)
    {
        char text[32];
        // Drops trailing zeros, so 9.0 is written "9" and expected strings stay short; it keeps
        // six significant digits, so closer values can look equal.
        std::snprintf(text, sizeof text, "%g", double(v));
        return text;
    }

    std::vector<Drawn_image> m_images;
    std::vector<std::string> m_calls;
    struct Point {
        float x, y;
    };
    std::vector<Point> m_points;
    Point m_translation{0, 0};
    std::vector<Point> m_saved_translations;
    Canvas_color m_fill;

private:
    std::map<ustring, Canvas_image_record> m_named;
};
