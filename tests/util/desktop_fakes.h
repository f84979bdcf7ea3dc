/*
 * Stands in for the two desktop interfaces, so that helpers can be tested without a window or a
 * dialog on screen. A test sets the public answer fields, runs a helper, then reads back what the
 * helper passed in. The destructors reset the registration to null whoever holds it, so keep one
 * object of a type alive at a time: destroying either of two would leave the survivor
 * unregistered.
 */
#pragma once
// Application services and a dialog presenter that record what the helpers
// hand them; each registers itself for its lifetime.

#include "util/app_services.h"
#include "util/dialog_presenter.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class Fake_app_services final : public App_services {
public:
    struct Posted {
        std::uint32_t message;
        std::uint64_t first;
        std::int64_t second;
    };

    Fake_app_services() { setAppServices(this); }
    ~Fake_app_services() override { setAppServices(nullptr); }

    ustring applicationTitle() const override { return title; }
    Window_handle mainWindow() const override { return window; }
    void postToAllWindows(std::uint32_t message, std::uint64_t first, std::int64_t second) override
    {
        posted.push_back({message, first, second});
    }
    bool runElevatedCommands(std::vector<ustring> pieces, ustring& errorText) override
    {
        // Keeps the pieces of the latest call alone, whereas posted grows with each message. The
        // error text is written on success too, so a preset elevatedError reaches the caller
        // whatever elevatedResult says.
        elevated = pieces;
        errorText = elevatedError;
        return elevatedResult;
    }
    // Replaces whatever out held and appends no closing zero.
    void openFileFilters(unit_vector& out) const override { out.assign(patterns.begin(), patterns.end()); }
    ustring programFolder() const override { return program; }
    ustring supportFolder() const override { return support; }
    ustring userDataFolder() const override { return userData; }
    ustring sharingServiceClientId() const override { return clientId; }

    ustring title = u"Fake Title";
    Window_handle window = 77;
    std::vector<Posted> posted;
    std::vector<ustring> elevated;
    ustring elevatedError;
    bool elevatedResult = true;
    ustring patterns = kFullProductOpenPatterns;
    ustring program;
    ustring support;
    ustring userData;
    ustring clientId;
};

class Recording_presenter final : public Dialog_presenter {
public:
    struct Box {
        Window_handle owner;
        ustring text;
        ustring caption;
    };
    struct Filter {
        ustring displayName;
        ustring patterns;
        bool operator==(const Filter&) const = default;
    };

    Recording_presenter() { setDialogPresenter(this); }
    ~Recording_presenter() override { setDialogPresenter(nullptr); }

    void showMessageBox(Window_handle owner, ustring_view text, ustring_view caption) override
    {
        boxes.push_back({owner, ustring(text), ustring(caption)});
    }
    bool chooseOpenFile(const TFilter_spec* offered, ustring_view defaultExtension,
                        std::filesystem::path& path) override
    {
        record(offered, defaultExtension);
        // On a refusal the output stays as the helper passed it in, so a cancel test can check
        // that the caller's value survives.
        if (answer)
            path = chosenPath;
        return answer;
    }
    bool chooseOpenFiles(const TFilter_spec* offered, ustring_view defaultExtension,
                         std::vector<std::filesystem::path>& paths) override
    {
        record(offered, defaultExtension);
        if (answer)
            paths = chosenPaths;
        return answer;
    }
    bool chooseFolder(ustring_view title, const std::filesystem::path& initialFolder,
                      std::filesystem::path& path) override
    {
        // Does not go through record, so filters and extension still describe the file dialog
        // shown before.
        folderTitle = ustring(title);
        folderInitial = initialFolder;
        if (answer)
            path = chosenPath;
        return answer;
    }
    bool chooseSaveFile(const TFilter_spec* offered, const std::filesystem::path& initialName,
                        ustring_view defaultExtension, std::filesystem::path& name, std::int32_t& filterIndex) override
    {
        record(offered, defaultExtension);
        offeredName = initialName;
        if (answer) {
            name = chosenPath;
            filterIndex = chosenFilter;
        }
        return answer;
    }

    bool answer = true;
    std::filesystem::path chosenPath;
    std::vector<std::filesystem::path> chosenPaths;
    // Counts from one: with two filters offered, 1 and 2 name them, and the save helper refuses 0
    // and 3.
    std::int32_t chosenFilter = 1;

    std::vector<Box> boxes;
    std::vector<Filter> filters;
    ustring extension;
    std::filesystem::path offeredName;
    ustring folderTitle;
    std::filesystem::path folderInitial;

private:
    // Copies the texts, so a test can compare them after the offered array is gone. The list ends
    // at the entry whose two pointers are both null; offered must therefore point to an array that
    // has such an entry.
    void record(const TFilter_spec* offered, ustring_view defaultExtension)
    {
        filters.clear();
        for (const TFilter_spec* f = offered; f->displayName != nullptr || f->patterns != nullptr; ++f)
            filters.push_back({f->displayName, f->patterns});
        extension = ustring(defaultExtension);
    }
};
