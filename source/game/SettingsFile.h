#ifndef SETTINGS_FILE_H
#define SETTINGS_FILE_H

#include <cstddef>
#include <string>
#include <vector>

// Marblefall.cfg: lines of "name = value", blanks around either ignored,
// and comment lines starting with "#". The player may write it by hand, so
// the game changes only the lines it sets and keeps every other line, byte
// for byte, in its place.
class SettingsFile
{
public:
    // A settings file is a few lines; a longer one is read only this far
    // and never written back, which would cut it.
    static constexpr size_t MAX_SIZE = 65536;

    // Takes the text of a settings file; what lies past MAX_SIZE is left
    // out and the file counts as too long.
    void Parse(const char* text, size_t size);
    // Reads the file; a missing one reads as empty. False, with the reason
    // in errno, when it is there but cannot be read.
    bool Load(const char* path);
    // The value of the first line that sets name; empty when none does.
    std::string Get(const char* name) const;
    // Gives the first line that sets name this value, or adds such a line
    // at the end. A value is one line: line breaks in it become blanks.
    void Set(const char* name, const std::string& value);
    std::string GetText() const;
    bool IsTooLong() const { return m_tooLong; }
    // Writes the text to path as a whole or not at all; false, leaving the
    // file as it was, when the file was too long to be read whole or
    // writing failed (failedAt names the file, errno says why).
    bool Save(const char* path, std::string& failedAt) const;
    // A value as a line on the terminal can show it: at most 40 bytes,
    // each control or non-ASCII byte as "?".
    static std::string Printable(const std::string& value);

private:
    // The line's setting name, or empty for a comment or another line.
    static std::string NameOf(const std::string& line);

    std::vector<std::string> m_lines;
    bool m_tooLong = false;
};

#endif
