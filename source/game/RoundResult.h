#ifndef ROUND_RESULT_H
#define ROUND_RESULT_H

// What a round came to, for the player to see.
struct RoundResult
{
    int score = 0;
    // 0 for the first.
    int level = 0;
    int bestCombo = 0;
    int linesOfFour = 0;
    int linesOfFive = 0;
};

#endif
