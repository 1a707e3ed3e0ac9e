#ifndef TEXT_PATTERN_H
#define TEXT_PATTERN_H

#include <string>
#include <vector>

// A language's pattern for a text made of values, such as "The game could
// not be saved in {1}: {2}". {1} to {9} stand for the values in the order
// the code gives them, so that a translation puts them where its grammar
// wants them; unlike a printf format, no pattern can make the game read
// what it was not given.
class TextPattern
{
public:
    // The pattern with each {n} replaced by the n-th value, once: a value
    // that itself holds "{1}" stays as it is. A placeholder without a value,
    // and any other brace, stays as written.
    static std::string Fill(const std::string& pattern, const std::vector<std::string>& values);
    // The numbers of the placeholders in the pattern, sorted, once for each
    // time it appears: a translation must use the same ones.
    static std::vector<int> Placeholders(const std::string& pattern);
};

#endif
