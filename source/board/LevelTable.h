#ifndef LEVEL_TABLE_H
#define LEVEL_TABLE_H

// How one level of an arcade round plays.
struct sLevelData
{
    // Multiplies the passing of the round's time and of the combo timer.
    float speedFactor;
    // Percent chance that a refill item is a blocker.
    int blockerChance;
    float scoreFactor;
    // Bit k allows plain kind k.
    unsigned int kindMask;
};

// The fixed per-level table; every level beyond the last row plays as the
// last row.
class LevelTable
{
public:
    static const int ROW_COUNT = 40;

    static const sLevelData& GetRow(int level);
};

#endif
