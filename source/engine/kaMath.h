#ifndef KA_MATH_H
#define KA_MATH_H

// The one value of pi for the engine, the game, the tests and the asset
// generator.
class kaMath
{
public:
    static constexpr double PI = 3.14159265358979323846;
    static constexpr float PI_FLOAT = static_cast<float>(PI);
};

#endif
