#pragma once
// Interpolators map between a parameter's normalized value (0 to 1) and its
// value range: linearly, reversed, logarithmically, by a power curve or along
// a polyline. Classes are found by name in a registry of factories; the
// signal-processing classes register theirs at start-up. All arithmetic is
// single precision. An interpolator holds no mutable state after setRange,
// so any thread may use a built one.

#include <cstdint>

namespace Core {

class Interpolator {
public:
    Interpolator() = default;
    Interpolator(float min, float max, float shape) : m_min(min), m_max(max), m_shape(shape) {}
    virtual ~Interpolator() = default;

    // shape is the class's third parameter (the exponent of the zoom class).
    virtual void setRange(float min, float max, float shape);
    // The base maps both ways as the identity.
    virtual float toValue(float normalized) const;
    virtual float toNormalized(float value) const;

    float getMin() const { return m_min; }
    float getMax() const { return m_max; }
    float getShape() const { return m_shape; }
    // The registered name it was created under, or none.
    const char* getClassName() const { return m_className; }
    void setClassName(const char* name) { m_className = name; }

protected:
    float m_min = 0.0f;
    float m_max = 1.0f;
    float m_shape = 1.0f;
    const char* m_className = nullptr;
};

class LinearInterpolator : public Interpolator {
public:
    LinearInterpolator(float min = 0.0f, float max = 1.0f) : Interpolator(min, max, 1.0f) {}
    float toValue(float normalized) const override;
    float toNormalized(float value) const override;
};

class LinearReverseInterpolator : public Interpolator {
public:
    LinearReverseInterpolator(float min = 0.0f, float max = 1.0f) : Interpolator(min, max, 1.0f) {}
    float toValue(float normalized) const override;
    float toNormalized(float value) const override;
};

// Answers 0 both ways when min or max is 0 or less.
class LogInterpolator : public Interpolator {
public:
    LogInterpolator(float min = 0.0f, float max = 1.0f) : Interpolator(min, max, 1.0f) {}
    float toValue(float normalized) const override;
    float toNormalized(float value) const override;
};

// value = min + (max - min) * x^(1 / exponent).
class ZoomInterpolator : public Interpolator {
public:
    ZoomInterpolator(float min = 0.0f, float max = 1.0f, float exponent = 1.0f);
    void setRange(float min, float max, float shape) override;
    float toValue(float normalized) const override;
    float toNormalized(float value) const override;

private:
    float m_reciprocal;  // 1 / shape, kept with the shape
};

// Along a polyline of points in rising x and y, borrowed from the creator
// (the subclasses' static tables). min and max are the first and the last
// point's y; setRange does nothing.
class SegmentInterpolator : public Interpolator {
public:
    struct Point {
        float x;  // normalized
        float y;  // value
    };

    SegmentInterpolator(std::int32_t count, const Point* points);
    void setRange(float min, float max, float shape) override;
    float toValue(float normalized) const override;
    float toNormalized(float value) const override;

protected:
    void setPoints(std::int32_t count, const Point* points);

    const Point* m_points;
    std::int32_t m_count;
};

using InterpolatorFactory = Interpolator* (*)();

struct InterpolatorClass {
    const char* name;  // not copied
    InterpolatorFactory factory;
};

// At start-up, before any look-up: appends a named factory. The name text
// must stay valid.
void registerInterpolatorClass(const char* name, InterpolatorFactory factory);
// The first class of exactly that name, or none.
const InterpolatorClass* findInterpolatorClass(const char* name);
// A new interpolator of the named class (the caller owns it), with the
// class name recorded; none for an empty or unregistered name.
Interpolator* createInterpolator(const char* name);

}  // namespace Core
