#ifndef DATACHECK_LANGUAGE_CHECK_H
#define DATACHECK_LANGUAGE_CHECK_H

#include <SDL_ttf.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

// What makes a language right beside English: the same ids; assets that are
// there, pictures with words of its own and the same files as English for
// the others; texts the game's font can draw whole, that keep English's
// placeholders and fit their places at their sizes.
class LanguageCheck
{
public:
    struct sLanguage
    {
        // The file's language attribute.
        std::string name;
        std::map<int, std::string> captions;
    };

    // read gives a data file's bytes, or nothing when there is no such
    // file; fontBytes is the game's font.
    LanguageCheck(std::function<std::string(const std::string&)> read, const std::string& fontBytes);
    ~LanguageCheck();
    LanguageCheck(const LanguageCheck&) = delete;
    LanguageCheck& operator=(const LanguageCheck&) = delete;

    // Every problem of the language beside English, one line each; none
    // when it is right. English is checked beside itself.
    std::vector<std::string> Problems(const sLanguage& english, const sLanguage& language) const;
    // The problems of a text the game draws at size, no wider than width.
    std::vector<std::string> TextProblems(const std::string& what, const std::string& text, int size, int width) const;
    // The text's width in the game's font at size.
    int Width(const std::string& text, int size) const;

private:
    TTF_Font* FontAt(int size) const;
    void AssetProblems(const std::string& where, int id, const std::string& caption,
                       std::vector<std::string>& problems) const;

    std::function<std::string(const std::string&)> m_read;
    std::string m_fontBytes;
    mutable std::map<int, TTF_Font*> m_fonts;
};

#endif
