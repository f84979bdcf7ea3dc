#pragma once
// The shipped images of a generator of tools/make-resources against what it
// draws again: each file decodes, has its entry's size and the same pixels.

#include "platform/graphics/gfx_image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace shipped_images {

inline platform::gfx::ImagePtr decodeFile(const std::filesystem::path& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.empty()) {
        error = "missing or empty";
        return nullptr;
    }
    return platform::gfx::decodeImage(bytes.data(), bytes.size(), &error);
}

// Entries have file, width and height; both folders hold the entries' files.
template <class Entries>
void expectShippedAsDrawn(const std::filesystem::path& shipped, const std::filesystem::path& drawn,
                          const Entries& entries)
{
    for (const auto& entry : entries) {
        std::string shippedError, drawnError;
        const platform::gfx::ImagePtr shippedImage = decodeFile(shipped / entry.file, shippedError);
        const platform::gfx::ImagePtr drawnImage = decodeFile(drawn / entry.file, drawnError);
        ASSERT_TRUE(shippedImage) << entry.file << ": " << shippedError;
        ASSERT_TRUE(drawnImage) << entry.file << ": " << drawnError;
        EXPECT_EQ(shippedImage->width(), entry.width) << entry.file;
        EXPECT_EQ(shippedImage->height(), entry.height) << entry.file;
        EXPECT_TRUE(shippedImage->pixels() == drawnImage->pixels()) << entry.file << " differs from its generator";
    }
}

}  // namespace shipped_images
