/*
 * Holds a colour either as floats or as bytes and converts implicitly between the two. Arithmetic
 * is done on the floats and may leave 0..1; going to bytes clamps and rounds. The conversions only
 * rescale by 255, with no gamma step.
 */
#pragma once
#include <algorithm>
#include <cstdint>

namespace kv {

struct Color32;

// Linear colour with components 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    // Only declared here, because Color32 is still incomplete; the body follows its definition.
    constexpr Color(const Color32& c);

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1}; }

    constexpr bool operator==(const Color&) const = default;
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }

    // t is clamped, so the result never runs past either end; alpha is blended like the other
    // components.
    static constexpr Color Lerp(Color x, Color y, float t)
    {
        t = std::clamp(t, 0.0f, 1.0f);
        return x + (y - x) * t;
    }
};

// 8-bit colour, as the UI and the themes name their colours.
struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255)
        : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color32(const Color& c)
        : r(toByte(c.r)), g(toByte(c.g)), b(toByte(c.b)), a(toByte(c.a)) {}
    constexpr bool operator==(const Color32&) const = default;

private:
    // Adding 0.5 makes the cast round to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255.5,
    // cut to 255. Clamping first keeps the value within a byte.
    static constexpr std::uint8_t toByte(float v)
    {
        return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
};

constexpr Color::Color(const Color32& c)
    : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

}  // namespace kv
