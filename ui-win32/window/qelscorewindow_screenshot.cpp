// The developer screenshot of a run: the first window's pixels after its
// document's first paint, then the window closes and the run ends.
#include "text/placeholder.h"
#include "ui-win32/frame/window_frame.h"
#include "ui-win32/window/qelscorewindow.h"

#include "platform/graphics/gfx_surfaces.h"
#include "platform/window/window.h"
#include "text/text_convert.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/window/qelscorewindow_message_ids.h"
#include "ui-win32/window/qelscorewindow_screenshot.h"
#include "util/log.h"
#include "util/util_localization.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace win = platform::window;

namespace {

std::mutex g_screenshot_lock;
std::string g_screenshot_path;
bool g_screenshot_claimed = false;
std::atomic<bool> g_screenshot_failed{false};
constexpr char kScreenshotSource[] = "ui-win32/qelscorewindow";
constexpr int kSettleWaits = 100;
constexpr std::uint32_t kSettleWaitMs = 50;

}  // namespace

void requestScreenshot(const std::string& pngPath)
{
    std::lock_guard lock(g_screenshot_lock);
    g_screenshot_path = pngPath;
    g_screenshot_claimed = false;
    g_screenshot_failed.store(false);
}

bool screenshotFailed()
{
    return g_screenshot_failed.load();
}

void failScreenshotRun(const ustring& text)
{
    // The box's paragraphs as one line.
    std::string joined;
    for (const char c : toUtf8(text)) {
        const bool lineEnd = c == '\r' || c == '\n';
        if (!lineEnd)
            joined += c;
        else if (!joined.empty() && joined.back() != ' ')
            joined += ' ';
    }
    while (!joined.empty() && joined.back() == ' ')
        joined.pop_back();
    g_screenshot_failed.store(true);
    std::fprintf(stderr, "scrivo: %s\n", joined.c_str());
}

bool screenshotRequested()
{
    std::lock_guard lock(g_screenshot_lock);
    return !g_screenshot_path.empty();
}

namespace {

// The path for the one window that takes the screenshot; empty for the rest.
std::string claimScreenshotPath()
{
    std::lock_guard lock(g_screenshot_lock);
    if (g_screenshot_path.empty() || g_screenshot_claimed)
        return {};
    g_screenshot_claimed = true;
    return g_screenshot_path;
}

}  // namespace

void QelWindowFrame::armScreenshot()
{
    QelScoreView* v = m_window.view();
    if (!m_window.isFirstWindow() || v == nullptr)
        return;
    m_screenshot_path = claimScreenshotPath();
    if (m_screenshot_path.empty())
        return;
    // Posted, so the paint reaches the server before the pixels are read.
    v->setOnDocumentPainted([this] {
        if (win::Window* frame = frameWindow())
            frame->display().messagePort()->post(frame->id(), win::Message{kMsgTakeScreenshot, 0, 0});
    });
}

void QelWindowFrame::takeScreenshot()
{
    win::Window* frame = frameWindow();
    if (m_screenshot_path.empty() || frame == nullptr)
        return;
    // A resize still on its way: the pixels wait for the layout it brings
    // (at most kSettleWaits times, then they are taken as they are).
    frame->display().sync();
    std::unique_ptr<platform::gfx::RasterSurface> pixels = frame->readPixels();
    const win::Size server = pixels ? win::Size{pixels->width(), pixels->height()} : frame->size();
    if (!paintLaidOutFrame(server) && m_screenshot_waits < kSettleWaits) {
        ++m_screenshot_waits;
        frame->setTimer(kScreenshotTimer, kSettleWaitMs);
        return;
    }
    frame->display().sync();
    pixels = frame->readPixels();
    const std::string path = std::move(m_screenshot_path);
    m_screenshot_path.clear();
    if (!pixels || !pixels->writePng(path)) {
        g_screenshot_failed.store(true);
        std::fprintf(stderr, "scrivo: cannot write the screenshot %s\n", path.c_str());
        logMessage(kLogErrors, u"Cannot write the screenshot %S", path.c_str());
    }
    // The run ends here: nothing may ask a question nobody answers.
    if (m_window.hasDocument())
        m_window.resetForReopen();
    frame->display().messagePort()->post(frame->id(), win::Message{kMsgFrameClose, 0, 0});
}

void QelWindowFrame::endUnopenedScreenshotRun(const ustring& path)
{
    if (!screenshotFailed())
        failScreenshotRun(fillPlaceholder(translate(u"The file %1% could not be opened.", kScreenshotSource), path));
    m_screenshot_path.clear();
    if (win::Window* frame = frameWindow())
        frame->display().messagePort()->post(frame->id(), win::Message{kMsgFrameClose, 0, 0});
}
