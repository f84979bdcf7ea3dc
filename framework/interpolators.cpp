#include "framework/interpolators.h"

#include "framework/threads/lists.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Core {

namespace {

constexpr float kLog2OfE = 1.442695f;
constexpr std::int32_t kClassListGrowth = 5;

float clampUnit(float x)
{
    return std::clamp(x, 0.0f, 1.0f);
}

float log2Of(float x)
{
    return std::log(x) * kLog2OfE;
}

}  // namespace

void Interpolator::setRange(float min, float max, float shape)
{
    m_min = min;
    m_max = max;
    m_shape = shape;
}

float Interpolator::toValue(float normalized) const
{
    return normalized;
}

float Interpolator::toNormalized(float value) const
{
    return value;
}

float LinearInterpolator::toValue(float normalized) const
{
    if (m_max - m_min <= 0.0f)
        return 0.0f;
    return m_min + (m_max - m_min) * clampUnit(normalized);
}

float LinearInterpolator::toNormalized(float value) const
{
    if (m_max - m_min <= 0.0f)
        return 0.0f;
    return (std::clamp(value, m_min, m_max) - m_min) / (m_max - m_min);
}

float LinearReverseInterpolator::toValue(float normalized) const
{
    if (m_max - m_min <= 0.0f)
        return 0.0f;
    return m_max - (m_max - m_min) * clampUnit(normalized);
}

float LinearReverseInterpolator::toNormalized(float value) const
{
    if (m_max - m_min <= 0.0f)
        return 0.0f;
    return (m_max - std::clamp(value, m_min, m_max)) / (m_max - m_min);
}

float LogInterpolator::toValue(float normalized) const
{
    if (m_max - m_min <= 0.0f || m_min <= 0.0f || m_max <= 0.0f)
        return 0.0f;
    const float low = log2Of(m_min);
    const float exponent = low + (log2Of(m_max) - low) * clampUnit(normalized);
    return std::clamp(std::pow(2.0f, exponent), m_min, m_max);
}

float LogInterpolator::toNormalized(float value) const
{
    if (m_max - m_min <= 0.0f || m_min <= 0.0f || m_max <= 0.0f)
        return 0.0f;
    const float low = log2Of(m_min);
    return (log2Of(std::clamp(value, m_min, m_max)) - low) / (log2Of(m_max) - low);
}

ZoomInterpolator::ZoomInterpolator(float min, float max, float exponent)
    : Interpolator(min, max, exponent), m_reciprocal(1.0f / exponent)
{}

void ZoomInterpolator::setRange(float min, float max, float shape)
{
    Interpolator::setRange(min, max, shape);
    m_reciprocal = 1.0f / shape;
}

float ZoomInterpolator::toValue(float normalized) const
{
    if (m_max - m_min <= 0.0f)
        return 0.0f;
    return m_min + (m_max - m_min) * std::pow(clampUnit(normalized), m_reciprocal);
}

float ZoomInterpolator::toNormalized(float value) const
{
    if (m_max - m_min <= 0.0f)
        return 0.0f;
    return std::pow((std::clamp(value, m_min, m_max) - m_min) / (m_max - m_min), m_shape);
}

SegmentInterpolator::SegmentInterpolator(std::int32_t count, const Point* points) : m_points(nullptr), m_count(0)
{
    setPoints(count, points);
}

void SegmentInterpolator::setPoints(std::int32_t count, const Point* points)
{
    m_points = count > 0 ? points : nullptr;
    m_count = m_points != nullptr ? count : 0;
    if (m_count > 0) {
        m_min = m_points[0].y;
        m_max = m_points[m_count - 1].y;
    }
}

void SegmentInterpolator::setRange(float, float, float) {}

float SegmentInterpolator::toValue(float normalized) const
{
    if (m_max - m_min <= 0.0f)
        return 0.0f;
    const float x = clampUnit(normalized);
    for (std::int32_t i = 0; i + 1 < m_count; ++i) {
        const Point& a = m_points[i];
        const Point& b = m_points[i + 1];
        if (x <= b.x)
            return a.y + (x - a.x) / (b.x - a.x) * (b.y - a.y);
    }
    return m_max;
}

float SegmentInterpolator::toNormalized(float value) const
{
    if (m_max - m_min <= 0.0f)
        return 0.0f;
    const float v = std::clamp(value, m_min, m_max);
    if (m_count < 2)
        return 1.0f;
    for (std::int32_t i = 0; i + 1 < m_count; ++i) {
        const Point& a = m_points[i];
        const Point& b = m_points[i + 1];
        if (v <= b.y)
            return a.x + (v - a.y) / (b.y - a.y) * (b.x - a.x);
    }
    return 1.0f;
}

namespace {

template <class T>
Interpolator* makeUnit()
{
    return new T();
}

// The process-wide class list, with the framework's four classes first.
struct ClassList {
    Vector<InterpolatorClass> classes{kClassListGrowth};

    ClassList()
    {
        classes.append({"linear", &makeUnit<LinearInterpolator>});
        classes.append({"linrev", &makeUnit<LinearReverseInterpolator>});
        classes.append({"log", &makeUnit<LogInterpolator>});
        classes.append({"zoom", &makeUnit<ZoomInterpolator>});
    }
};

Vector<InterpolatorClass>& classList()
{
    static ClassList list;
    return list.classes;
}

}  // namespace

void registerInterpolatorClass(const char* name, InterpolatorFactory factory)
{
    if (name != nullptr && factory != nullptr)
        classList().append({name, factory});
}

const InterpolatorClass* findInterpolatorClass(const char* name)
{
    if (name == nullptr || name[0] == 0)
        return nullptr;
    for (const InterpolatorClass& entry : classList()) {
        if (std::strcmp(entry.name, name) == 0)
            return &entry;
    }
    return nullptr;
}

Interpolator* createInterpolator(const char* name)
{
    const InterpolatorClass* entry = findInterpolatorClass(name);
    if (entry == nullptr)
        return nullptr;
    Interpolator* interpolator = entry->factory();
    if (interpolator != nullptr)
        interpolator->setClassName(entry->name);
    return interpolator;
}

}  // namespace Core
