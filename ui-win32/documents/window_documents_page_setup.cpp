// Page setup of the current layout: its paper and margins through the
// page-setup dialog, written into its "Layout control" as one undo step.
// Window thread only.
#include "ui-win32/documents/window_documents.h"

#include "ui-win32/documents/qelscorewindow_print.h"
#include "ui-win32/window/qelscorewindow.h"

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "platform/window/window.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "ui-win32/dialogs/qelpagesetupdlg.h"
#include "ui-win32/documents/qelprintjob.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/window_dialogs/window_dialogs.h"

#include <cmath>

// Converts page sizes between the points a layout stores and the thousandths of an inch the dialog
// edits, and writes an accepted result to the model as an undoable delta. Going out truncates and
// coming back rounds to whole points: 595 points become 8263, which is 594.936 points and rounds
// to 595 again. Whole-point sizes left alone therefore compare equal, and OK without an edit adds
// no undo step. The command fills the values, runs the dialog, converts back, and marks the
// document changed only when the delta was applied.
std::int32_t pointsToThousandths(double points)
{
    return static_cast<std::int32_t>(points / 72.0 * 1000.0);
}

// Adding 0.5 before the floor gives the nearest whole point, so a size typed in the dialog never
// reaches the layout with a fraction: 8268 is 595.296 points and is stored as 595.
double thousandthsToPoints(std::int32_t thousandths)
{
    return std::floor(thousandths / 1000.0 * 72.0 + 0.5);
}

namespace {

// All six values are in points. They are floats so that they can be compared exactly with the
// packet's stored floats.
struct Page_size_values {
    float width, height, left, right, top, bottom;
};

// The header index of the layout's "Layout control"; -1 when it has none.
std::int32_t layoutControlIndex(const Score_model& model, std::uint32_t layout_index)
{
    // Two counts run here: index counts every header packet, because the delta moves by position
    // in the header, while seen counts only layout controls. With controls at positions 3 and 7,
    // layout 1 passes over 3 and returns 7.
    std::int32_t index = 0;
    std::uint32_t seen = 0;
    const Core_packet_list& header = model.headerPackets();
    for (const Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next, ++index) {
        if (node->m_packet.type() != PACKET_LAYOUT_CONTROL)
            continue;
        if (seen++ == layout_index)
            return index;
    }
    return -1;
}

// One delta that sets the six sizes in the layout's "Layout control"; false
// when the packet is missing or already holds them.
bool setPageSize(Score_model& model, std::uint32_t layout_index, const Page_size_values& values)
{
    const std::int32_t at = layoutControlIndex(model, layout_index);
    const Core_packet* current = model.layoutControlPacket(layout_index);
    // Both lookups must succeed: the position says where the delta goes, the packet gives the
    // values to compare with.
    if (at < 0 || current == nullptr)
        return false;
    const std::pair<std::int32_t, float> sizes[] = {
        {PROP_PAGE_WIDTH, values.width},   {PROP_PAGE_HEIGHT, values.height}, {PROP_LEFT_MARGIN, values.left},
        {PROP_RIGHT_MARGIN, values.right}, {PROP_TOP_MARGIN, values.top},     {PROP_BOTTOM_MARGIN, values.bottom},
    };
    bool changed = false;
    Core_packet change(PACKET_LAYOUT_CONTROL);
    for (const auto& [property, value] : sizes) {
        float stored = 0.0f;
        // A property that cannot be read counts as changed, so a size missing from the packet gets
        // written.
        if (current->getFloat(property, stored) != kPacketOk || stored != value)
            changed = true;
        // Every size goes into the change, even when only one differs.
        change.checkStatus(change.setFloat(property, value), property);
    }
    if (!changed)
        return false;
    // The order of the packets matters: header editing is switched on, the position moves to the
    // layout control, a property set of one packet is announced, and the packet with the sizes
    // follows.
    Core_packet_list delta;
    Core_packet control(PACKET_DELTA_CONTROL);
    control.setBool(PROP_DELTA_EDIT_HEADER, true);
    delta.pushBack(control);
    control.restartAs(PACKET_DELTA_CONTROL);
    control.setUInt32(PROP_DELTA_MOVE, static_cast<std::uint32_t>(at));
    delta.pushBack(control);
    control.restartAs(PACKET_DELTA_CONTROL);
    control.setUInt32(PROP_DELTA_PROPSET, 1);
    delta.pushBack(control);
    delta.pushBack(change);
    Core_packet_list inverse;
    // Applying the delta fills the inverse, which is then pushed as the single undo step.
    model.applyDelta(delta, inverse, true);
    model.pushUndo(inverse);
    return true;
}

}  // namespace

void QelWindowDocuments::pageSetupCommand()
{
    if (m_window.document() == nullptr || !ensureDefaultPrinter())
        return;
    Score_layout* layout = m_window.currentLayout();
    if (layout == nullptr)
        return;
    Page_setup_values values;
    Print_device_mode mode;
    const bool matched = matchStandardPaperSize(layout->m_page_width, layout->m_page_height, mode);
    for (const Standard_paper& paper : standardPaperSizes()) {
        values.papers.push_back(
            {standardPaperName(paper), pointsToThousandths(paper.m_width), pointsToThousandths(paper.m_height)});
        // The first paper with the matching code wins, since a paper index already set is not
        // replaced. The mode is read only after a match.
        if (values.paper < 0 && matched && mode.m_paper_size == paper.m_code) {
            values.paper = static_cast<std::int32_t>(values.papers.size() - 1);
            values.landscape = mode.m_orientation == kOrientationLandscape;
        }
    }
    // Without a standard paper there is no orientation to take over, so a page wider than it is
    // high counts as landscape; a square one does not.
    if (values.paper < 0)
        values.landscape = layout->m_page_width > layout->m_page_height;
    values.width = pointsToThousandths(layout->m_page_width);
    values.height = pointsToThousandths(layout->m_page_height);
    values.left = pointsToThousandths(layout->m_left_margin);
    values.right = pointsToThousandths(layout->m_right_margin);
    values.top = pointsToThousandths(layout->m_top_margin);
    values.bottom = pointsToThousandths(layout->m_bottom_margin);

    bool ok = false;
    // An installed runner takes the place of the dialog and edits the same values. With neither a
    // runner nor a frame, ok stays false and nothing changes.
    if (m_window.dialogs().pageSetupDialogRunner()) {
        ok = m_window.dialogs().pageSetupDialogRunner()(values);
    } else if (platform::window::Window* frame = m_window.frameWindow()) {
        QelPageSetupDlg dialog(values);
        ok = dialog.runModal(frame->display(), frame) == kIdOk;
    }
    if (!ok)
        return;
    const Page_size_values sizes{
        static_cast<float>(thousandthsToPoints(values.width)), static_cast<float>(thousandthsToPoints(values.height)),
        static_cast<float>(thousandthsToPoints(values.left)),  static_cast<float>(thousandthsToPoints(values.right)),
        static_cast<float>(thousandthsToPoints(values.top)),   static_cast<float>(thousandthsToPoints(values.bottom)),
    };
    // False also means that the sizes are the same, so the document is not marked as changed for
    // nothing.
    if (!setPageSize(m_window.document()->model(), layout->m_layout_index, sizes))
        return;
    m_window.documentChanged();
    m_window.relayoutAndRedraw();
}
