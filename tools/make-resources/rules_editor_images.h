#pragma once
// The rules editor's images ("RulesEditor/CustomRulesTitleBkg.png" and the
// rest): a rule row's title strip and ground, and the gear of its menu,
// drawn in code. make-resources writes them into resources/RulesEditor/.

#include "platform/graphics/gfx_surfaces.h"
#include "text/ustring.h"

#include <filesystem>
#include <memory>
#include <span>

struct Rules_editor_image {
    const char* file;  // under "RulesEditor/"
    int width;
    int height;
};

std::span<const Rules_editor_image> rulesEditorImages();
std::unique_ptr<platform::gfx::RasterSurface> drawRulesEditorImage(const Rules_editor_image& image);
// Writes every image into folder/RulesEditor (creating it). False with the reason in error.
bool writeRulesEditorImages(const std::filesystem::path& folder, ustring& error);
