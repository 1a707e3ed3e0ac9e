#ifndef MARBLEGEN_LANGUAGE_FILE_H
#define MARBLEGEN_LANGUAGE_FILE_H

#include <map>
#include <string>
#include <vector>

// One language file as the generator reads it: the language's name and the
// caption of every id, from which it takes both the words it letters onto
// pictures and the names the lettered pictures go under.
class LanguageFile
{
public:
    // Throws when the file cannot be read, is no language file, or holds a
    // caption that is not UTF-8.
    static LanguageFile Load(const std::string& path);
    // Every language file of the folder: english.xml first, then the others
    // by name.
    static std::vector<LanguageFile> LoadAll(const std::string& folder);

    // The "language" attribute: "german".
    const std::string& Name() const { return m_name; }
    // The file's name in the folder: "german.xml".
    const std::string& FileName() const { return m_fileName; }
    // The file as read, for the archive.
    const std::string& Bytes() const { return m_bytes; }
    // The caption under id; throws naming the file when there is none.
    const std::string& Caption(int id) const;

private:
    std::string m_name;
    std::string m_fileName;
    std::string m_bytes;
    std::map<int, std::string> m_captions;
};

#endif
