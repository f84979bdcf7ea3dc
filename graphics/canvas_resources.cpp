/*
 * Stores the colours, style references, images and pixel memory that an owner's surfaces share,
 * and frees them together. Style references are raw pointers that belong to the map until
 * takeStyleRefs hands them over. An image is kept in three linked places: a holder by id, a record
 * that carries the id, and a name that points to the record. Look-ups of an unknown name, index or
 * record give null or 0 instead of failing.
 */
#include "graphics/canvas_resources.h"

#include <algorithm>

std::uint32_t deviceColorOf(float r, float g, float b, float a)
{
    auto byte = [](float c) {
        c = std::clamp(c, 0.0f, 1.0f);
        return static_cast<std::uint32_t>(c * 255.0f);
    };
    return (byte(a) << 24) | (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

std::uint32_t deviceColorOf(const Canvas_color& c)
{
    return deviceColorOf(c.red, c.green, c.blue, c.alpha);
}

Canvas_resources::Canvas_resources() = default;

Canvas_resources::~Canvas_resources()
{
    release();
}

// The indexed colours, the image folder and the next image id keep their values, so an id is not
// given out again after a release.
void Canvas_resources::release()
{
    m_section = Canvas_section{};
    m_theme_colors.clear();
    m_theme_adjustments = Theme_adjustments{};
    m_theme_name.clear();
    m_device_colors.clear();
    // The map is emptied before the first delete, so it never holds a freed reference.
    for (Canvas_style_ref* ref : takeStyleRefs())
        delete ref;
    // Names point into the records, so they go first.
    m_images_by_name.clear();
    m_image_records.clear();
    m_images_by_id.clear();
}

Canvas_section* Canvas_resources::sectionMapping(std::int32_t size)
{
    if (size <= 0)
        return nullptr;
    if (m_section.m_bytes && m_section.m_size >= size)
        return &m_section;
    // The closing parentheses zero a new block. A reused one keeps what it held: asking for 100
    // bytes after 400 returns the same 400 as they are.
    m_section.m_bytes = std::shared_ptr<std::uint8_t[]>(new std::uint8_t[static_cast<std::size_t>(size)]());
    m_section.m_size = size;
    return &m_section;
}

void Canvas_resources::setIndexedColor(std::int32_t index, std::uint32_t color)
{
    if (index >= 0 && index < kIndexedColorCount)
        m_indexed_colors[index] = color;
}

std::uint32_t Canvas_resources::indexedColor(std::int32_t index) const
{
    return index >= 0 && index < kIndexedColorCount ? m_indexed_colors[index] : 0;
}

void Canvas_resources::setElementDeviceColors(std::int32_t element, std::uint32_t fill, std::uint32_t stroke)
{
    m_device_colors[element] = Canvas_device_colors{fill, stroke};
}

Canvas_device_colors Canvas_resources::elementDeviceColors(std::int32_t element)
{
    return m_device_colors[element];
}

Canvas_theme_colors& Canvas_resources::themeColors(std::int32_t element)
{
    // References into the map stay valid while other elements are added, until release.
    return m_theme_colors[element];
}

const Canvas_theme_colors* Canvas_resources::findThemeColors(std::int32_t element) const
{
    const auto found = m_theme_colors.find(element);
    return found == m_theme_colors.end() ? nullptr : &found->second;
}

void Canvas_resources::setThemeColors(std::int32_t element, const Canvas_color& stroke, const Canvas_color& fill)
{
    m_theme_colors[element] = Canvas_theme_colors{stroke, fill};
}

Canvas_style_ref* Canvas_resources::findStyleRef(const Canvas_fontspec& fontspec) const
{
    auto it = m_style_refs.find(fontspec);
    return it != m_style_refs.end() ? it->second : nullptr;
}

void Canvas_resources::addStyleRef(const Canvas_fontspec& fontspec, Canvas_style_ref* ref)
{
    m_style_refs[fontspec] = ref;
}

std::vector<Canvas_style_ref*> Canvas_resources::takeStyleRefs()
{
    std::vector<Canvas_style_ref*> refs;
    refs.reserve(m_style_refs.size());
    for (auto& [fontspec, ref] : m_style_refs)
        refs.push_back(ref);
    m_style_refs.clear();
    return refs;
}

const Canvas_image_record* Canvas_resources::imageNamed(const ustring& name) const
{
    auto it = m_images_by_name.find(name);
    return it != m_images_by_name.end() ? it->second : nullptr;
}

platform::gfx::Image* Canvas_resources::imageById(const Canvas_image_record* record) const
{
    if (!record)
        return nullptr;
    auto it = m_images_by_id.find(record->m_image_id);
    if (it == m_images_by_id.end())
        return nullptr;
    // A holder of another kind gives null. The pointer returned stays owned by the holder.
    auto* holder = dynamic_cast<const Container_skimage*>(it->second.get());
    return holder ? holder->image().get() : nullptr;
}

const Canvas_image_record* Canvas_resources::addImage(std::unique_ptr<Container_IMAGEREF> holder, float width,
                                                      float height, const ustring& name)
{
    if (!holder)
        return nullptr;
    auto record = std::make_unique<Canvas_image_record>();
    record->m_image_id = m_next_image_id++;
    record->m_name = name;
    record->m_width = width;
    record->m_height = height;
    m_images_by_id[record->m_image_id] = std::move(holder);
    // The record's address is taken before the list takes ownership of it. It does not change when
    // the list grows, since the list moves only the pointers.
    m_images_by_name[name] = record.get();
    m_image_records.push_back(std::move(record));
    return m_image_records.back().get();
}

void Canvas_resources::copyThemeFrom(const Canvas_resources& other)
{
    if (&other == this)
        return;
    m_theme_name = other.m_theme_name;
    m_theme_adjustments = other.m_theme_adjustments;
    // The other's colours win; an element it has none for (or only the
    // stand-in a look-up left) keeps its own.
    for (const auto& [element, colors] : other.m_theme_colors)
        if (!(colors.m_stroke == kMissingThemeColor && colors.m_fill == kMissingThemeColor))
            m_theme_colors[element] = colors;
}
