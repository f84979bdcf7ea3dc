#include "util/dialog_presenter.h"

#include "text/text_convert.h"
#include "util/log.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace {

class Stand_in_presenter final : public Dialog_presenter {
public:
    void showMessageBox(Window_handle, ustring_view text, ustring_view caption) override
    {
        const std::string line = toUtf8(caption) + ": " + toUtf8(text) + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        // A view need not end in a zero, which %s relies on, so both are copied into strings
        // first.
        const ustring captionText(caption);
        const ustring bodyText(text);
        logMessage(kLogUI, u"%s: %s", captionText.c_str(), bodyText.c_str());
    }
    bool chooseOpenFile(const TFilter_spec*, ustring_view, std::filesystem::path&) override { return false; }
    bool chooseOpenFiles(const TFilter_spec*, ustring_view, std::vector<std::filesystem::path>&) override
    {
        return false;
    }
    bool chooseFolder(ustring_view, const std::filesystem::path&, std::filesystem::path&) override { return false; }
    bool chooseSaveFile(const TFilter_spec*, const std::filesystem::path&, ustring_view, std::filesystem::path&,
                        std::int32_t&) override
    {
        return false;
    }
};

Stand_in_presenter g_standInPresenter;
std::atomic<Dialog_presenter*> g_dialogPresenter{nullptr};

}  // namespace

void setDialogPresenter(Dialog_presenter* presenter)
{
    // Pairs with the acquire load in dialogPresenter: a thread that sees the pointer also sees the
    // presenter's construction.
    g_dialogPresenter.store(presenter, std::memory_order_release);
}

Dialog_presenter& dialogPresenter()
{
    Dialog_presenter* presenter = g_dialogPresenter.load(std::memory_order_acquire);
    return presenter != nullptr ? *presenter : g_standInPresenter;
}
