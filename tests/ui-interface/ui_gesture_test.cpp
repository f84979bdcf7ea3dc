// Gesture strokes: the drawn line and grid, clearing, and the archive forms
// (binary and XML) read back through the checked archives.
#include "ui-interface/ui_gesture_archive.h"

#include "ui_test_canvas.h"

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Also records line widths, element colours and rectangles.
class Gesture_canvas : public Ui_test_canvas {
public:
    void setLineWidth(float width) override
    {
        m_calls.push_back("W " + num(width));
        Ui_test_canvas::setLineWidth(width);
    }
    void setScreenColor(std::int32_t element) override
    {
        m_calls.push_back("E " + std::to_string(element));
        Ui_test_canvas::setScreenColor(element);
    }
    void rectangle(float x, float y, float w, float h) override
    {
        m_calls.push_back("R " + num(x) + " " + num(y) + " " + num(w) + " " + num(h));
        Ui_test_canvas::rectangle(x, y, w, h);
    }
};

std::vector<std::uint8_t> gestureBytes(const UI_gesture& gesture)
{
    std::vector<std::uint8_t> bytes;
    Archive_sink_buf sink(bytes);
    boost::archive::binary_oarchive ar(sink, boost::archive::no_codecvt);
    ar << gesture;
    return bytes;
}

UI_gesture gestureFromBytes(const std::vector<std::uint8_t>& bytes)
{
    Archive_source_buf source(bytes);
    Checked_iarchive ar(source);
    UI_gesture gesture;
    ar >> gesture;
    return gesture;
}

std::string gestureXml(const UI_gesture& gesture)
{
    std::ostringstream out;
    {
        boost::archive::xml_oarchive ar(out);
        ar << boost::serialization::make_nvp("m_gesture", gesture);
    }
    return out.str();
}

UI_gesture gestureFromXml(const std::string& xml)
{
    const std::vector<std::uint8_t> bytes(xml.begin(), xml.end());
    Archive_source_buf source(bytes);
    std::istream in(&source);
    Checked_xml_iarchive ar(in, source);
    UI_gesture gesture;
    ar >> boost::serialization::make_nvp("m_gesture", gesture);
    ar.finish();
    return gesture;
}

UI_gesture drawnGesture()
{
    UI_gesture gesture;
    gesture.m_grid = {10, 20, 30, 60};
    gesture.m_stroke = 3;
    for (int i = 0; i < 50; ++i)
        gesture.addPoint(float(i), float(i * i) / 4);
    return gesture;
}

}  // namespace

TEST(UiGesture, StrokeIsOneLineThroughThePointsInOrder)
{
    Gesture_canvas canvas;
    UI_gesture gesture;
    gesture.addPoint(1, 2);
    gesture.addPoint(3, 5);
    gesture.addPoint(-4, 0.5f);
    gesture.drawStroke(&canvas);
    EXPECT_EQ(canvas.m_calls, (std::vector<std::string>{"W 1", "E 127", "M 1 2", "L 3 5", "L -4 0.5", "stroke"}));

    canvas.m_calls.clear();
    UI_gesture().drawStroke(&canvas);
    EXPECT_EQ(canvas.m_calls, (std::vector<std::string>{"W 1", "E 127", "stroke"})) << "an empty path";
}

TEST(UiGesture, GridIsTheFrameAndItsThirds)
{
    Gesture_canvas canvas;
    UI_gesture gesture;
    gesture.m_grid = {0, 0, 30, 60};
    gesture.drawGrid(&canvas);
    EXPECT_EQ(canvas.m_calls, (std::vector<std::string>{"W 1", "E 126", "R 0 0 30 60", "stroke", "M 0 20", "L 30 20",
                                                        "stroke", "M 0 40", "L 30 40", "stroke", "M 10 0", "L 10 60",
                                                        "stroke", "M 20 0", "L 20 60", "stroke"}));
}

TEST(UiGesture, NoGridWithoutAnArea)
{
    for (const UI_rect grid : {UI_rect{}, UI_rect{5, 5, 0, 10}, UI_rect{5, 5, 10, 0}}) {
        Gesture_canvas canvas;
        UI_gesture gesture;
        gesture.m_grid = grid;
        gesture.addPoint(1, 1);
        gesture.drawGrid(&canvas);
        EXPECT_TRUE(canvas.m_calls.empty());
    }
    Gesture_canvas canvas;
    UI_gesture cleared = drawnGesture();
    cleared.clear();
    cleared.drawGrid(&canvas);
    EXPECT_TRUE(canvas.m_calls.empty()) << "a cleared stroke draws no grid";
}

TEST(UiGesture, ClearGivesTheArchiveOfAFreshStroke)
{
    UI_gesture gesture = drawnGesture();
    EXPECT_FALSE(gesture.isEmpty());
    EXPECT_NE(gestureBytes(gesture), gestureBytes(UI_gesture()));
    gesture.clear();
    EXPECT_TRUE(gesture.isEmpty());
    EXPECT_EQ(gestureBytes(gesture), gestureBytes(UI_gesture()));
    EXPECT_EQ(gestureXml(gesture), gestureXml(UI_gesture()));
}

TEST(UiGesture, BothArchivesReadBackEveryMember)
{
    const UI_gesture gesture = drawnGesture();
    EXPECT_EQ(gestureFromBytes(gestureBytes(gesture)), gesture);
    const std::string xml = gestureXml(gesture);
    EXPECT_EQ(gestureFromXml(xml), gesture);
    const std::size_t grid = xml.find("<m_grid"), stroke = xml.find("<m_stroke>"), segments = xml.find("<m_segments"),
                      x = xml.find("<m_seg_x>"), y = xml.find("<m_seg_y>");
    ASSERT_NE(grid, std::string::npos);
    EXPECT_LT(grid, xml.find("<width>"));
    EXPECT_LT(grid, stroke);
    EXPECT_LT(stroke, segments);
    EXPECT_LT(segments, x);
    EXPECT_LT(x, y);
    EXPECT_NE(xml.find("<m_stroke>3</m_stroke>"), std::string::npos);
}

TEST(UiGesture, DamagedArchivesAreErrors)
{
    const std::vector<std::uint8_t> bytes = gestureBytes(drawnGesture());
    for (const std::size_t keep : {std::size_t(0), std::size_t(20), bytes.size() / 2, bytes.size() - 1}) {
        const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + long(keep));
        EXPECT_ANY_THROW(gestureFromBytes(cut)) << keep << " of " << bytes.size() << " bytes";
    }
    std::string xml = gestureXml(drawnGesture());
    const std::size_t count = xml.find("<count>");
    ASSERT_NE(count, std::string::npos);
    xml.replace(count, 9, "<count>900000000");
    EXPECT_ANY_THROW(gestureFromXml(xml)) << "a count beyond the bytes left";
    EXPECT_ANY_THROW(gestureFromXml(gestureXml(drawnGesture()).substr(0, 300)));
}
