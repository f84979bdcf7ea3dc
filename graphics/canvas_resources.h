#pragma once
// Canvas_resources: what the surfaces of one owner (a view, a print job, a
// PDF export, a text dump) share: the theme colours of the output elements
// and their device colours, 64 indexed colours, the style references, the
// decoded images and the pixel store behind raster surfaces. No locks: a
// cache belongs to one thread at a time.

#include "core/core_packet.h"
#include "graphics/canvas_fontspec.h"
#include "graphics/canvas_output.h"
#include "graphics/theme_record.h"
#include "text/ustring.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace platform::gfx {
class Image;
}

// Output elements run from 1 "Default" to 131 "Debug poslist2".
inline constexpr std::int32_t kOutputElementCount = 131;
inline constexpr std::int32_t kIndexedColorCount = 64;
// The colours of an element that no theme gave any.
inline constexpr Canvas_color kMissingThemeColor{1.0f, 0.4f, 0.4f, 1.0f};

// 0xAARRGGBB; channels clamped to 0..1, then truncated after * 255.
std::uint32_t deviceColorOf(const Canvas_color& color);
std::uint32_t deviceColorOf(float r, float g, float b, float a);

// Base of image holders; the cache owns them.
class Container_IMAGEREF {
public:
    virtual ~Container_IMAGEREF() = default;
};

// Holds one decoded image.
class Container_skimage : public Container_IMAGEREF {
public:
    explicit Container_skimage(std::shared_ptr<platform::gfx::Image> image) : m_image(std::move(image)) {}
    const std::shared_ptr<platform::gfx::Image>& image() const { return m_image; }

private:
    std::shared_ptr<platform::gfx::Image> m_image;
};

// The memory that backs raster surfaces (in place of a page-file mapping).
// Shared, so a raster surface keeps its pixels when the cache replaces the
// section for a larger surface.
struct Canvas_section {
    std::shared_ptr<std::uint8_t[]> m_bytes;
    std::int32_t m_size = 0;
};

struct Canvas_theme_colors {
    Canvas_color m_stroke = kMissingThemeColor;
    Canvas_color m_fill = kMissingThemeColor;
};

struct Canvas_device_colors {
    std::uint32_t m_fill = 0;
    std::uint32_t m_stroke = 0;
};

struct Fontspec_less {
    bool operator()(const Canvas_fontspec& a, const Canvas_fontspec& b) const { return fontspecLess(a, b); }
};

class Canvas_resources {
public:
    Canvas_resources();
    // Frees what release frees.
    ~Canvas_resources();
    Canvas_resources(const Canvas_resources&) = delete;
    Canvas_resources& operator=(const Canvas_resources&) = delete;

    // Empties everything. Style references still here (a surface should have
    // taken them with releaseStyleRefs) are freed too.
    void release();

    // Reuses the section when it holds at least size bytes, else replaces it.
    // Null for a size that is not positive.
    Canvas_section* sectionMapping(std::int32_t size);

    void setIndexedColor(std::int32_t index, std::uint32_t color);
    std::uint32_t indexedColor(std::int32_t index) const;

    void setElementDeviceColors(std::int32_t element, std::uint32_t fill, std::uint32_t stroke);
    // Inserts zero colours for an element not set.
    Canvas_device_colors elementDeviceColors(std::int32_t element);

    // The theme pair of an element; a missing entry is created with
    // kMissingThemeColor for both.
    Canvas_theme_colors& themeColors(std::int32_t element);
    // Null when no theme named the element.
    const Canvas_theme_colors* findThemeColors(std::int32_t element) const;
    void setThemeColors(std::int32_t element, const Canvas_color& stroke, const Canvas_color& fill);
    // Image and button brightness and contrast, -1..1 each.
    Theme_adjustments& themeAdjustments() { return m_theme_adjustments; }
    const Theme_adjustments& themeAdjustments() const { return m_theme_adjustments; }
    const ustring& themeName() const { return m_theme_name; }
    void setThemeName(ustring name) { m_theme_name = std::move(name); }
    // Takes the other record's theme: its name, adjustments and colours (an
    // element the other has no colours for keeps its own).
    void copyThemeFrom(const Canvas_resources& other);

    const ustring& imageFolder() const { return m_image_folder; }
    void setImageFolder(ustring folder) { m_image_folder = std::move(folder); }

    Canvas_style_ref* findStyleRef(const Canvas_fontspec& fontspec) const;
    // Inserts or replaces (a replaced reference is not freed).
    void addStyleRef(const Canvas_fontspec& fontspec, Canvas_style_ref* ref);
    // Every reference, leaving the map empty; the caller frees them.
    std::vector<Canvas_style_ref*> takeStyleRefs();
    std::size_t styleRefCount() const { return m_style_refs.size(); }

    const Canvas_image_record* imageNamed(const ustring& name) const;
    // The decoded image of a record; null for none.
    platform::gfx::Image* imageById(const Canvas_image_record* record) const;
    // Stores the holder under the next id; a name already present now finds
    // the new record. Null (nothing stored) for a null holder.
    const Canvas_image_record* addImage(std::unique_ptr<Container_IMAGEREF> holder, float width, float height,
                                        const ustring& name);

private:
    std::map<std::int32_t, Canvas_theme_colors> m_theme_colors;
    Theme_adjustments m_theme_adjustments;
    ustring m_theme_name;
    ustring m_image_folder;
    std::map<std::int32_t, Canvas_device_colors> m_device_colors;
    std::uint32_t m_indexed_colors[kIndexedColorCount] = {};
    std::map<Canvas_fontspec, Canvas_style_ref*, Fontspec_less> m_style_refs;
    // Records live in the list so their addresses stay valid when a name is
    // given to a newer image.
    std::vector<std::unique_ptr<Canvas_image_record>> m_image_records;
    std::map<ustring, const Canvas_image_record*> m_images_by_name;
    std::map<std::int32_t, std::unique_ptr<Container_IMAGEREF>> m_images_by_id;
    std::int32_t m_next_image_id = 0;
    Canvas_section m_section;
};
