/*
 * Implements the vector operations longer than one line: arithmetic in place, lengths, angles,
 * rotation and a polar form that reuses the two fields as angle in degrees and length. Lengths
 * under EPSILON count as zero, and such vectors are cleared rather than divided by.
 */
#include "engine/kaVector2.h"

#include "engine/kaMath.h"

#include <cmath>

namespace
{
const float EPSILON = 0.000001f;
const float DEGREES_PER_RADIAN = 57.295776f;
}

kaVector2& kaVector2::operator+=(const kaVector2& v)
{
    m_x += v.m_x;
    m_y += v.m_y;
    return *this;
}

kaVector2& kaVector2::operator-=(const kaVector2& v)
{
    m_x -= v.m_x;
    m_y -= v.m_y;
    return *this;
}

kaVector2& kaVector2::operator*=(float s)
{
    m_x *= s;
    m_y *= s;
    return *this;
}

kaVector2 kaVector2::operator/(float s) const
{
    const float inverse = 1.0f / s;
    return kaVector2(m_x * inverse, m_y * inverse);
}

kaVector2& kaVector2::operator/=(float s)
{
    return *this = *this / s;
}

float kaVector2::operator[](int index) const
{
    if (index == 1)
        return m_x;
    if (index == 2)
        return m_y;
    return 0.0f;
}

float kaVector2::Length() const
{
    return std::sqrt(SquareLength());
}

bool kaVector2::Compare(const kaVector2& v, float epsilon) const
{
    return std::fabs(m_x - v.m_x) < epsilon && std::fabs(m_y - v.m_y) < epsilon;
}

kaVector2 kaVector2::Normal(bool counterClockwise) const
{
    return counterClockwise ? kaVector2(-m_y, m_x) : kaVector2(m_y, -m_x);
}

bool kaVector2::Normalize()
{
    return SetLength(1.0f);
}

bool kaVector2::SetLength(float length)
{
    const float current = Length();
    // With no direction to keep, a near-zero vector becomes zero and false is returned. Otherwise
    // it is scaled: (3, 4) set to length 10 is multiplied by 10 / 5 = 2, giving (6, 8).
    if (std::fabs(current) < EPSILON)
    {
        Clear();
        return false;
    }
    *this *= length / current;
    return true;
}

void kaVector2::ReduceToMaxVector(const kaVector2& max)
{
    // Each axis is clamped on its own and keeps its sign: (-5, 2) with max (3, 3) becomes (-3, 2).
    if (std::fabs(m_x) > max.m_x)
        m_x = std::copysign(max.m_x, m_x);
    if (std::fabs(m_y) > max.m_y)
        m_y = std::copysign(max.m_y, m_y);
}

float kaVector2::AngleBetween(const kaVector2& v, bool inRadians) const
{
    const float lengths = Length() * v.Length();
    if (lengths == 0.0f)
        return 0.0f;
    const float c = DotProduct(v) / lengths;
    // Rounding can push the cosine just past 1 or -1, where acos would give NaN, so those ends
    // return their angles directly.
    if (c >= 1.0f)
        return 0.0f;
    if (c <= -1.0f)
        return inRadians ? kaMath::PI_FLOAT : 180.0f;
    const float angle = std::acos(c);
    return inRadians ? angle : angle * DEGREES_PER_RADIAN;
}

void kaVector2::Rotate(float angle, bool inRadians, bool counterClockwise)
{
    // (1, 0) rotated counterclockwise by 90 degrees gives (0, 1); clockwise gives (0, -1).
    const float a = inRadians ? angle : angle / DEGREES_PER_RADIAN;
    const float s = std::sin(a);
    const float k = std::cos(a);
    const float x = m_x;
    const float y = m_y;
    if (counterClockwise)
        Set(k * x - s * y, k * y + s * x);
    else
        Set(k * x + s * y, k * y - s * x);
}

void kaVector2::ToPolar()
{
    const float length = Length();
    if (std::fabs(length) < EPSILON)
    {
        Clear();
        return;
    }
    // The angle to the x axis only reaches 180 degrees, so a vector below the axis takes 360 minus
    // it: (0, -1) gives 90, stored as 270.
    const float angle = AngleBetween(kaVector2(1.0f, 0.0f), false);
    Set(m_y > 0.0f ? angle : 360.0f - angle, length);
}

void kaVector2::ToCartesian()
{
    // Reads m_x as degrees and m_y as length: (90, 2) becomes about (0, 2).
    const float a = m_x / DEGREES_PER_RADIAN;
    const float length = m_y;
    Set(std::cos(a) * length, std::sin(a) * length);
}
