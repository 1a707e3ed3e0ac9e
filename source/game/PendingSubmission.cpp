/*
 * Keeps one unsent online round on disk so it survives until a server takes it. ToText and Parse
 * turn the name, points and mode into a small text file and back, and Save and Load add the
 * round's recording in a second file when hasRound is set. Save writes the round file before the
 * first file, and Load accepts the pair only when both read back. Remove deletes both files once
 * the round has been sent.
 */
#include "game/PendingSubmission.h"

#include "engine/kaTessera.h"
#include "game/PercentCode.h"
#include "platform/kaPlatformFiles.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace
{
const char* const HEADER = "marblefall unsent 1";
const char* const ROUND_HEADER = "marblefall unsent 2";
const char* const FILE_NAME = "Marblefall.unsent";
const char* const ROUND_FILE_NAME = "Marblefall.unsent.round";
// Longer than any name the entry takes, in any alphabet.
const size_t MAX_NAME_BYTES = 255;
// The highest mode number Parse accepts.
const long MAX_MODE = 1000;

bool ReadNumber(const std::string& text, long most, int& value)
{
    // Only unsigned digits pass, so a sign or a negative number is refused. Ten digits at most
    // keeps strtol within range of a 64-bit long.
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    errno = 0;
    const long number = std::strtol(text.c_str(), nullptr, 10);
    // errno catches overflow where long is 32 bits. The bound catches the rest: "2147483648" is
    // refused for points, and "1001" for mode.
    if (errno != 0 || number > most)
        return false;
    value = static_cast<int>(number);
    return true;
}
}

std::string PendingSubmission::GetFileName()
{
    // A null save path counts as empty. The file name is appended to the path as it stands, with
    // no separator added.
    std::string path = kaTessera::GetInstance()->GetSavePath().GetString()
                           ? kaTessera::GetInstance()->GetSavePath().GetString()
                           : "";
    return path + FILE_NAME;
}

std::string PendingSubmission::GetRoundFileName()
{
    std::string path = kaTessera::GetInstance()->GetSavePath().GetString()
                           ? kaTessera::GetInstance()->GetSavePath().GetString()
                           : "";
    return path + ROUND_FILE_NAME;
}

std::string PendingSubmission::ToText() const
{
    // For example, name "Ann B", 1200 points and mode 2 give "marblefall unsent 1\nname
    // Ann%20B\npoints 1200\nmode 2\n".
    return std::string(hasRound ? ROUND_HEADER : HEADER) + "\nname " + PercentCode::Encode(name) + "\npoints " + std::to_string(points) + "\nmode " +
           std::to_string(mode) + "\n";
}

bool PendingSubmission::Parse(const std::string& text)
{
    if (text.size() > MAX_FILE_SIZE)
        return false;
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || (line != HEADER && line != ROUND_HEADER))
        return false;
    // Each key once, in this order, and nothing else.
    PendingSubmission read;
    // Any other header line has already been refused, so this flag is the file's only note of
    // whether a round file belongs to it.
    read.hasRound = line == ROUND_HEADER;
    const char* const keys[] = {"name", "points", "mode"};
    for (const char* key : keys)
    {
        // Each line must start with its key and one space. Checking the key by its place in keys
        // works because the loop walks that same array.
        if (!std::getline(lines, line) || line.compare(0, std::strlen(key) + 1, std::string(key) + " ") != 0)
            return false;
        const std::string value = line.substr(std::strlen(key) + 1);
        bool valid = false;
        if (key == keys[0])
            valid = PercentCode::Decode(value, read.name) && !read.name.empty() && read.name.size() <= MAX_NAME_BYTES;
        else if (key == keys[1])
            valid = ReadNumber(value, INT_MAX, read.points);
        else
            valid = ReadNumber(value, MAX_MODE, read.mode);
        if (!valid)
            return false;
    }
    // Any further line is refused, even an empty one: "mode 2\n\n" fails, but the single trailing
    // newline that ToText writes does not.
    if (std::getline(lines, line))
        return false;
    *this = read;
    return true;
}

bool PendingSubmission::Save() const
{
    std::string failedAt;
    // The round first: a first file that names a round always finds it.
    if (hasRound)
    {
        const std::string recording = round.ToText();
        // If the round cannot be written, the first file is left untouched, so it never points to
        // a round that was not saved. Without a round, any old round file stays, but Load reads it
        // only when the header asks for one.
        if (!kaPlatformFiles::ReplaceFile(GetRoundFileName().c_str(), recording.data(), recording.size(), failedAt))
            return false;
    }
    const std::string text = ToText();
    return kaPlatformFiles::ReplaceFile(GetFileName().c_str(), text.data(), text.size(), failedAt);
}

bool PendingSubmission::Load()
{
    std::FILE* file = std::fopen(GetFileName().c_str(), "rb");
    if (!file)
        return false;
    std::string text;
    char chunk[1024];
    size_t count = 0;
    // Reading stops one chunk past MAX_FILE_SIZE at most, so a longer file reaches Parse too long
    // and is refused.
    while ((count = std::fread(chunk, 1, sizeof(chunk), file)) > 0 && text.size() <= MAX_FILE_SIZE)
        text.append(chunk, count);
    std::fclose(file);
    PendingSubmission read;
    // Both parts are read into a copy, and this object changes only once the first file and its
    // round file have both been read.
    if (!read.Parse(text))
        return false;
    std::string error;
    if (read.hasRound && !read.round.Load(GetRoundFileName(), error))
        return false;
    *this = read;
    return true;
}

void PendingSubmission::Remove()
{
    // Both removals ignore their results, so a missing round file does no harm.
    std::remove(GetFileName().c_str());
    std::remove(GetRoundFileName().c_str());
}
