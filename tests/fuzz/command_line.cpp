// The command line: the bytes split at each zero into words after the
// program's name. Whatever the words, the parser answers with settings or
// a reason, never both.
#include "game/CommandLine.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> words(1, "marblefall");
    words.emplace_back();
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] == 0)
            words.emplace_back();
        else
            words.back().push_back(static_cast<char>(data[i]));
    }
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);

    CommandLine commandLine;
    const bool parsed = commandLine.Parse(static_cast<int>(words.size()), argv.data());
    if (parsed != commandLine.GetError().empty())
        std::abort();
    return 0;
}
