/*
 * Builds the verdict element, leaving out each attribute whose field still holds its default; day
 * and text pass through TableAnswer::Escape.
 */
#include "VerdictAnswer.h"

#include "TableAnswer.h"

std::string VerdictAnswer::Write(const sVerdict& verdict)
{
    std::string answer = "<?xml version=\"1.0\"?>\n<verdict result=\"" + std::string(verdict.result) + "\"";
    if (*verdict.reason)
        answer += " reason=\"" + std::string(verdict.reason) + "\"";
    if (verdict.round > 0)
        answer += " round=\"" + std::to_string(verdict.round) + "\"";
    // A score of 0 or more marks a checked round, and its level is written with it.
    if (verdict.score >= 0)
        answer += " score=\"" + std::to_string(verdict.score) + "\" level=\"" + std::to_string(verdict.level) + "\"";
    if (!verdict.day.empty())
        answer += " day=\"" + TableAnswer::Escape(verdict.day) + "\"";
    return answer + ">" + TableAnswer::Escape(verdict.text) + "</verdict>\n";
}
