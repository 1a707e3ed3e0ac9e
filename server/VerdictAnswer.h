#ifndef VERDICT_ANSWER_H
#define VERDICT_ANSWER_H

#include <string>

// The XML answer to a submitted round, which the game reads and shows:
//   <verdict result="stored" round="17" score="1234" level="2" day="...">text</verdict>
// result is "stored", "practice" (a daily dive of a name that already has
// one that day: checked, but not counted) or "refused"; a refusal names its
// reason in a word a program can go by, and the text says it for a player:
//   <verdict result="refused" reason="rules">this server runs another version of the game</verdict>
// Always well-formed UTF-8.
class VerdictAnswer
{
public:
    struct sVerdict
    {
        // "stored", "practice" or "refused".
        const char* result = "refused";
        // Of a refusal.
        const char* reason = "";
        std::string text;
        // Of a round that was checked: its number once stored, what it
        // came to, and its day when it is a daily dive.
        long long round = 0;
        long long score = -1;
        int level = -1;
        std::string day;
    };

    static std::string Write(const sVerdict& verdict);
};

#endif
