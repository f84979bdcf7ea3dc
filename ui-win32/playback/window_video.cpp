// The score window's video window: the document's video set-up, the window
// made on the video thread, shown, closed, and the messages it exchanges with
// the score window. Window thread only.
#include "ui-win32/playback/window_playback.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "platform/window/window.h"
#include "score/document/score_header.h"
#include "score/maps/score_time.h"
#include "score/model/score_model.h"
#include "score_tools/score_timecode.h"
#include "text/text_convert.h"
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/dialogs/qelvideosetupdlg.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/panels/floating_placement.h"
#include "ui-win32/video/qelvideothread.h"
#include "ui-win32/video/qelvideowindow.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window/qelscorewindow_message_ids.h"
#include "ui-win32/window_dialogs/window_dialogs.h"
#include "ui/edit/ui_edit_video.h"
#include "ui/edit/ui_edit_video_session.h"
#include "ui/state/ui_state.h"
#include "util/log.h"

#include <stdexcept>
#include <vector>

namespace {

// The first "Layout control" header packet and its index; null when none.
const Core_packet* firstLayoutControl(const Score_document& document, std::size_t& index)
{
    // Counts every header packet passed, not just those of the wanted type: with the layout
    // control third in the header, index ends at 2. Without one it ends at the packet count, so
    // callers test the pointer before using it.
    index = 0;
    const Core_packet_list& list = document.headerPackets();
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next, ++index)
        if (node->m_packet.type() == PACKET_LAYOUT_CONTROL)
            return &node->m_packet;
    return nullptr;
}

// A range test, which relies on the staff view codes lying next to each other; videoSetupCommand
// uses it to keep any other code out of the document.
bool isStaffViews(std::int32_t code)
{
    return code >= ENUM_VIDEO_STAFF_VIEWS_NONE && code <= ENUM_VIDEO_STAFF_VIEWS_BOTH;
}

bool isStaffSide(std::int32_t code)
{
    return code == ENUM_VIDEO_STAFF_SIDE_ABOVE || code == ENUM_VIDEO_STAFF_SIDE_BELOW;
}

// A rate outside this range is left out of the stored packet instead of being written.
bool isFrameRate(std::int32_t code)
{
    return code >= ENUM_FRAMERATE_23_976 && code <= ENUM_FRAMERATE_30;
}

// The video path relative to the score's folder; empty when either is empty
// or the path is relative while the folder is not.
ustring relativeVideoPath(const ustring& path, const ustring& folder)
{
    if (path.empty() || folder.empty())
        return {};
    try {
        return makeRelativePath(path, folder);
    } catch (const std::runtime_error&) {
        // A path that cannot be made relative is no error for the caller, which then stores the
        // full path alone.
        return {};
    }
}

// Without a stored placement: over the score view, clear of the menu bar.
QelWindowPlacement openingPlacement(QelScoreWindow& window, platform::window::Size size)
{
    namespace win = platform::window;
    win::Window* frame = window.frameWindow();
    const win::Rect view = floating_placement::scoreViewOnRoot(window);
    // Without a frame there is no display to ask, so the window's own size stands in for the
    // screen.
    const win::Size screen = frame != nullptr ? frame->display().rootSize() : size;
    const win::Point at = floating_placement::openingPoint(view, size, screen);
    QelWindowPlacement placement;
    placement.showCommand = 1;
    placement.left = at.x;
    placement.top = at.y;
    // The placement holds edges, not a size: a 640 by 480 window at 100, 80 gets right 740 and
    // bottom 560.
    placement.right = at.x + size.width;
    placement.bottom = at.y + size.height;
    return placement;
}

}  // namespace

void QelWindowPlayback::closeVideoWindow()
{
    // The member is emptied before the message goes out, so this score window already counts as
    // having no video window, while the local pointer keeps the object alive during the post.
    std::shared_ptr<QelVideoWindow> window = std::move(m_video_window);
    m_video_window.reset();
    if (!window)
        return;
    if (QelAppPublic* app = QelAppCtl::instance())
        app->postToVideoThread(kMsgDestroyVideoWindow, 0, std::int64_t(reinterpret_cast<std::intptr_t>(window.get())));
}

void QelWindowPlayback::showVideoWindow()
{
    if (m_window.document() == nullptr)
        return;
    // A window that still exists is shown again with no placement, which only a newly made one is
    // given.
    if (m_video_window && m_video_window->windowValid()) {
        m_video_window->requestShow(nullptr);
        return;
    }
    QelAppPublic* app = QelAppCtl::instance();
    platform::window::Window* frame = m_window.frameWindow();
    // Without a frame the window's commands and keys could reach nobody.
    if (app == nullptr || frame == nullptr)
        return;
    QelVideoWindow::Owner owner;
    // The callbacks capture the port and the frame's id by value, and no pointer to this object or
    // its window, so they stay usable when the score window has gone.
    const std::shared_ptr<platform::window::MessagePort> port = frame->display().messagePort();
    const platform::window::WindowId frameId = frame->id();
    owner.post = [port, frameId](std::uint32_t message, std::uint64_t first, std::int64_t second) {
        port->post(frameId, {message, std::intptr_t(first), std::intptr_t(second)});
    };
    owner.postToAll = [](std::uint32_t message, std::uint64_t first, std::int64_t second) {
        // The application object is looked up at each call, so a callback that comes after it has
        // gone does nothing.
        if (QelAppPublic* shell = QelAppCtl::instance())
            shell->postToAllWindows(message, first, second);
    };
    owner.savePlacement = [](const QelWindowPlacement& placement) {
        if (QelAppPublic* shell = QelAppCtl::instance())
            shell->saveWindowPlacement(placement, video_window::kPlacementName);
    };
    auto window = std::make_shared<QelVideoWindow>(videoDocumentInfo(m_window.document()->model()), std::move(owner));
    const std::int64_t address = std::int64_t(reinterpret_cast<std::intptr_t>(window.get()));
    // Offered before the create message is posted, so that the video thread finds the object when
    // it handles the address.
    offerVideoWindow(window);
    app->postToVideoThread(kMsgCreateVideoWindow, 0, address);
    // Not for ever: the thread may be gone, or the window not be made.
    if (!window->waitCreated(video_window::kCreateWaitMs)) {
        // The offer is taken back first, then a destroy message is queued behind the create
        // message with the same address. m_video_window is not set, so a later command tries
        // again.
        withdrawVideoWindow(window.get());
        // Made after all, later: it goes again at once.
        app->postToVideoThread(kMsgDestroyVideoWindow, 0, address);
        logMessage(1, u"Show Video: the video window was not made");
        return;
    }
    // Position and film are requested before the window is shown. The seek carries the current
    // playing state, so a window opened during playback joins in at the present play time.
    window->requestSeek(m_window.uiState().modes().isPlaying(), m_window.uiState().modes().playTime());
    window->requestLoad();
    QelWindowPlacement placement;
    // The opening placement is worked out only when no stored one is found.
    if (!app->storedWindowPlacement(video_window::kPlacementName, placement))
        placement = openingPlacement(m_window, video_window::kDefaultClient);
    window->requestShow(&placement);
    // Kept only now, so the member never receives a window whose creation timed out.
    m_video_window = std::move(window);
}

void QelWindowPlayback::toggleVideoWindowCommand()
{
    // Only a visible window is closed. A hidden or invalid one counts as not shown and goes to
    // showVideoWindow. The member keeps its pointer until kMsgVideoWindowClosed comes back.
    if (m_video_window && m_video_window->windowValid() && m_video_window->windowVisible())
        m_video_window->requestClose();
    else
        showVideoWindow();
}

// The result tells whether the message belongs to the video window, not whether it had an effect:
// a known message answers true even when there is no window or document to receive it.
bool QelWindowPlayback::onVideoWindowMessage(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam)
{
    switch (message) {
    case kMsgPlayPosition:
    case kMsgPlaybackState:
        if (m_video_window)
            m_video_window->requestFollow();
        return true;
    case kMsgVideoForward:
        if (m_video_window)
            m_video_window->requestSeek(m_window.uiState().modes().isPlaying(), m_window.uiState().modes().playTime());
        return true;
    case kMsgVideoWindowClosed:
        // The address is compared because a close may be reported late. When videoSetupCommand
        // replaces window A by window B, A's message carries A's address and must not drop B.
        if (m_video_window && reinterpret_cast<std::intptr_t>(m_video_window.get()) == lParam)
            m_video_window.reset();
        return true;
    case kMsgVideoKey:
        if (QelScoreView* scoreView = m_window.view())
            scoreView->takeKey(unpackVideoKey(wParam, lParam));
        return true;
    case kMsgVideoVolume:
        // The position arrives as a plain message number, so a value outside the slider's span is
        // ignored, not clamped. The volume goes straight into the model, with no undo step pushed
        // here.
        if (m_window.document() != nullptr && wParam >= 0 && wParam <= 2 * video_window::kSliderRange)
            m_window.document()->model().setVideoVolume(video_window::sliderVolume(std::int32_t(wParam)));
        return true;
    default:
        return false;
    }
}

void QelWindowPlayback::videoSetupCommand()
{
    if (m_window.document() == nullptr)
        return;
    Score_model& model = m_window.document()->model();

    // These values stand when the document has no video packet or no layout control to read from.
    QelVideoSetupDlg dialog;
    dialog.m_staffViews = ENUM_VIDEO_STAFF_VIEWS_BOTH;
    dialog.m_staffSide = ENUM_VIDEO_STAFF_SIDE_ABOVE;
    dialog.m_frameRate = kTimecode24;
    dialog.m_volume = 1.0f;
    Score_timecode video_start;
    Score_timecode score_start;
    Score_part_cursor cursor = model.documentPacketCursorFiltered(Score_part_filter::ofType(PACKET_VIDEO_CONTROL));
    // Only the first video control packet is read.
    if (cursor.stepForward()) {
        const Core_packet& stored = *cursor.packet();
        stored.getString(PROP_FILE_FULL_PATH, dialog.m_path);
        readEnumProperty(stored, PROP_FRAMERATE, dialog.m_frameRate);
        stored.getFloat(PROP_VIDEO_VOLUME, dialog.m_volume);
        readTimecodeProperty(video_start, stored, PROP_VIDEO_START_FRAME);
        readTimecodeProperty(score_start, stored, PROP_SCORE_START_FRAME);
    }
    std::size_t layout_index = 0;
    const Core_packet* layout = firstLayoutControl(model, layout_index);
    if (layout != nullptr) {
        readEnumProperty(*layout, PROP_VIDEO_STAFF_VIEWS, dialog.m_staffViews);
        readEnumProperty(*layout, PROP_VIDEO_STAFF_SIDE, dialog.m_staffSide);
    }
    // Formatted after the packet has been read, because the text depends on the stored frame rate.
    dialog.m_videoStart = formatTimecode(video_start, dialog.m_frameRate);
    dialog.m_scoreStart = formatTimecode(score_start, dialog.m_frameRate);
    // Anything but OK leaves the document alone and an open video window running.
    if (m_window.dialogs().runCommandDialog(dialog) != kIdOk)
        return;

    closeVideoWindow();

    // Built afresh from the dialog, not copied from the stored packet, so an emptied path leaves
    // the new packet without any path property.
    Core_packet video(PACKET_VIDEO_CONTROL);
    if (!dialog.m_path.empty())
        video.setString(PROP_FILE_FULL_PATH, dialog.m_path);
    const ustring relative = relativeVideoPath(dialog.m_path, model.filePath());
    if (!relative.empty())
        video.setString(PROP_FILE_RELATIVE_PATH, relative);
    if (isFrameRate(dialog.m_frameRate))
        video.setEnumCode(PROP_FRAMERATE, static_cast<std::uint16_t>(dialog.m_frameRate));
    // A text that is no timecode keeps the frame read before the dialog.
    parseTimecode(video_start, dialog.m_videoStart, dialog.m_frameRate);
    // Both texts are read at the frame rate chosen in the dialog, which may differ from the one
    // they were formatted with.
    parseTimecode(score_start, dialog.m_scoreStart, dialog.m_frameRate);
    video.setUInt32Vector(PROP_VIDEO_START_FRAME, video_start.toList());
    video.setUInt32Vector(PROP_SCORE_START_FRAME, score_start.toList());
    video.setFloat(PROP_VIDEO_VOLUME, dialog.m_volume);

    // Video and layout changes are gathered in one delta, so that a single undo takes both back.
    Core_packet_list delta;
    const bool video_changed = videoControlDelta(model, video, delta);
    bool layout_changed = false;
    if (layout != nullptr) {
        // The dialog's codes go into a copy, and the difference from the original gives the steps;
        // the document itself changes only in applyDelta. Equal values give no steps and so no
        // layout change.
        Core_packet copy = *layout;
        if (isStaffViews(dialog.m_staffViews))
            copy.setEnumCode(PROP_VIDEO_STAFF_VIEWS, static_cast<std::uint16_t>(dialog.m_staffViews));
        if (isStaffSide(dialog.m_staffSide))
            copy.setEnumCode(PROP_VIDEO_STAFF_SIDE, static_cast<std::uint16_t>(dialog.m_staffSide));
        Core_packet_list steps;
        if (layout->appendDiffSteps(copy, steps) && !steps.empty()) {
            layout_changed = true;
            // The steps say nothing about which packet they belong to, so two control packets go
            // ahead of them: one switches to the header, the next moves to the layout control's
            // index, for example 2 for the third header packet.
            Core_packet control(PACKET_DELTA_CONTROL);
            control.setBool(PROP_DELTA_EDIT_HEADER, true);
            delta.pushBack(control);
            Core_packet move(PACKET_DELTA_CONTROL);
            move.setUInt32(PROP_DELTA_MOVE, static_cast<std::uint32_t>(layout_index));
            delta.pushBack(move);
            for (const Core_packet_node* node = steps.firstNode(); node != steps.endNode(); node = node->m_next)
                delta.pushBack(node->m_packet);
        }
    }
    // OK without a change leaves no empty undo step behind.
    if (video_changed || layout_changed) {
        Core_packet_list inverse;
        // Applying fills inverse with the way back, which is pushed as the undo step before the
        // window is told of the change.
        model.applyDelta(delta, inverse, true);
        model.pushUndo(inverse);
        m_window.documentChanged();
        m_window.refreshLayoutAndView();
    }

    // Read back from the model and tested even when nothing changed, because the video window was
    // closed above and has to return whenever the document has a video.
    Score_video_control settings;
    model.videoControl(settings);
    if (settings.m_has_video)
        showVideoWindow();
}
