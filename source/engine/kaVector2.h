#ifndef KA_VECTOR2_H
#define KA_VECTOR2_H

// A 2D vector of two floats. Angles given to AngleBetween, Rotate and the
// polar form are in degrees unless a flag says radians.
class kaVector2
{
public:
    kaVector2() : m_x(0.0f), m_y(0.0f) {}
    kaVector2(float x, float y) : m_x(x), m_y(y) {}
    kaVector2(const kaVector2& other) = default;
    kaVector2& operator=(const kaVector2& other) = default;
    virtual ~kaVector2() = default;

    void Set(float x, float y) { m_x = x; m_y = y; }
    void SetX(float x) { m_x = x; }
    void SetY(float y) { m_y = y; }
    void Get(float& x, float& y) const { x = m_x; y = m_y; }
    float GetX() const { return m_x; }
    float GetY() const { return m_y; }
    void Clear() { m_x = 0.0f; m_y = 0.0f; }

    kaVector2 operator-() const { return kaVector2(-m_x, -m_y); }
    kaVector2 operator+(const kaVector2& v) const { return kaVector2(m_x + v.m_x, m_y + v.m_y); }
    kaVector2 operator-(const kaVector2& v) const { return kaVector2(m_x - v.m_x, m_y - v.m_y); }
    kaVector2& operator+=(const kaVector2& v);
    kaVector2& operator-=(const kaVector2& v);
    kaVector2 operator*(float s) const { return kaVector2(m_x * s, m_y * s); }
    kaVector2& operator*=(float s);
    kaVector2 operator/(float s) const;
    kaVector2& operator/=(float s);
    // 1 is x, 2 is y; any other index reads as 0.
    float operator[](int index) const;

    float DotProduct(const kaVector2& v) const { return m_x * v.m_x + m_y * v.m_y; }
    float operator%(const kaVector2& v) const { return DotProduct(v); }
    float SquareLength() const { return m_x * m_x + m_y * m_y; }
    float Length() const;
    float Distance(const kaVector2& v) const { return (*this - v).Length(); }
    bool operator==(const kaVector2& v) const { return Compare(v, 0.000001f); }
    bool Compare(const kaVector2& v, float epsilon) const;

    kaVector2 Normal(bool counterClockwise) const;
    bool Normalize();
    bool SetLength(float length);
    void ReduceToMaxVector(const kaVector2& max);
    // Degrees when inRadians is false, radians (0 to pi) when true.
    float AngleBetween(const kaVector2& v, bool inRadians) const;
    void Rotate(float angle, bool inRadians, bool counterClockwise);
    // Polar form is (angle in degrees, length); ToCartesian reads the same.
    void ToPolar();
    void ToCartesian();

private:
    float m_x;
    float m_y;
};

#endif
