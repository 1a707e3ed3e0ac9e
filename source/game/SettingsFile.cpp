/*
 * Keeps a settings text as its list of lines, so that reading or changing one setting leaves every
 * other line as it was. Load reads at most one byte past MAX_SIZE and hands the bytes to Parse,
 * which splits them at '\n' and records whether the text had to be cut. Get and Set find a line
 * through NameOf, which skips comment lines and lines without '='. GetText joins the lines again,
 * and Save writes that text through the platform's ReplaceFile unless the text was cut.
 */
#include "game/SettingsFile.h"

#include "platform/kaPlatformFiles.h"

#include <cerrno>
#include <cstdio>

namespace
{
std::string Trim(const std::string& text)
{
    // The set includes '\r', so a line from a file with "\r\n" endings loses its carriage return
    // here: "  scale = 2\r" trims to "scale = 2". A line of blanks only gives an empty string.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}
}

void SettingsFile::Parse(const char* text, size_t size)
{
    m_lines.clear();
    // For example, 65537 bytes sets the flag and keeps the first 65536.
    m_tooLong = size > MAX_SIZE;
    const std::string settings(text, m_tooLong ? MAX_SIZE : size);
    size_t start = 0;
    // A final '\n' adds no empty last line, because start then equals the size. "a\n\nb" gives
    // "a", "" and "b", and empty text gives no lines at all.
    while (start < settings.size())
    {
        size_t end = settings.find('\n', start);
        if (end == std::string::npos)
            end = settings.size();
        m_lines.push_back(settings.substr(start, end - start));
        start = end + 1;
    }
}

bool SettingsFile::Load(const char* path)
{
    FILE* file = std::fopen(path, "rb");
    if (!file)
    {
        Parse("", 0);
        // Any other failure to open returns false, with the settings empty.
        return errno == ENOENT;
    }
    // One byte more than is read, to tell a file that is too long.
    std::string text(MAX_SIZE + 1, '\0');
    // The string shrinks to the count actually read. A full MAX_SIZE + 1 bytes makes Parse mark
    // the text as too long.
    text.resize(std::fread(&text[0], 1, text.size(), file));
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    Parse(text.data(), text.size());
    // Even after a read error, what was read is parsed.
    return !failed;
}

std::string SettingsFile::NameOf(const std::string& line)
{
    const std::string trimmed = Trim(line);
    const size_t equals = trimmed.find('=');
    // The first '=' splits name from value, so "#a = 1" is a comment and "a = b = c" names "a".
    if (trimmed.empty() || trimmed[0] == '#' || equals == std::string::npos)
        return std::string();
    return Trim(trimmed.substr(0, equals));
}

std::string SettingsFile::Get(const char* name) const
{
    for (const std::string& line : m_lines)
    {
        // Only the first line with that name is used; later duplicates are kept but never read.
        // The '=' found in the untrimmed line is the same one NameOf split at, because trimming
        // only removes blanks.
        if (NameOf(line) == name)
            return Trim(line.substr(line.find('=') + 1));
    }
    return std::string();
}

void SettingsFile::Set(const char* name, const std::string& value)
{
    std::string oneLine = value;
    for (char& c : oneLine)
    {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    // Breaks become blanks so that GetText and a later Parse still see one line. Set("scale", "2")
    // writes "scale = 2".
    const std::string line = std::string(name) + " = " + Trim(oneLine);
    for (std::string& existing : m_lines)
    {
        if (NameOf(existing) == name)
        {
            // The line is replaced where it stands, so the order of the file is kept.
            existing = line;
            return;
        }
    }
    m_lines.push_back(line);
}

std::string SettingsFile::GetText() const
{
    std::string text;
    for (const std::string& line : m_lines)
        text += line + "\n";
    return text;
}

bool SettingsFile::Save(const char* path, std::string& failedAt) const
{
    // The file on disk is not touched; failedAt and errno report it as a failed write.
    if (m_tooLong)
    {
        failedAt = path;
        errno = EFBIG;
        return false;
    }
    const std::string text = GetText();
    return kaPlatformFiles::ReplaceFile(path, text.data(), text.size(), failedAt);
}

std::string SettingsFile::Printable(const std::string& value)
{
    std::string shown = value.substr(0, 40);
    for (char& c : shown)
    {
        // This catches bytes of 0x80 and above whether char is signed, where they are negative, or
        // unsigned, where they exceed 0x7E.
        if (c < 0x20 || c > 0x7E)
            c = '?';
    }
    return shown;
}
