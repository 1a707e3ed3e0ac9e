/*
 * Checks one language's captions against English's and returns each problem as a line of text.
 * Problems checks the language's own name, matching and missing ids, and then each caption by its
 * inventory row. Texts go through TextProblems, which tests UTF-8, the font's glyphs and their
 * height, and the width from Width. Asset captions go through AssetProblems, which reads each file
 * Inventory::Files names. Fonts are opened from m_fontBytes on first use at each size, kept in
 * m_fonts and closed by the destructor.
 */
#include "LanguageCheck.h"

#include "Inventory.h"
#include "game/GameLanguages.h"
#include "game/TextPattern.h"
#include "oldgui/Utf8.h"

#include <cstdio>
#include <sstream>

namespace
{
std::string Code(uint32_t character)
{
    char code[16];
    // %04X pads to at least four hex digits: 0x15A gives "U+015A" and 0x1F600 gives "U+1F600".
    std::snprintf(code, sizeof(code), "U+%04X", static_cast<unsigned>(character));
    return code;
}

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// The bitmap a sprite description names: the word after "bitmap=".
std::string Bitmap(const std::string& description)
{
    const size_t at = description.find("bitmap=");
    if (at == std::string::npos)
        return std::string();
    // The offset 7 skips the seven characters of "bitmap=". The >> operator stops at whitespace,
    // so "bitmap=ball.png frames=3" yields "ball.png".
    std::istringstream rest(description.substr(at + 7));
    std::string bitmap;
    rest >> bitmap;
    return bitmap;
}
}

LanguageCheck::LanguageCheck(std::function<std::string(const std::string&)> read, const std::string& fontBytes)
    : m_read(std::move(read)), m_fontBytes(fontBytes)
{
}

LanguageCheck::~LanguageCheck()
{
    for (auto& font : m_fonts)
        TTF_CloseFont(font.second);
}

TTF_Font* LanguageCheck::FontAt(int size) const
{
    // The map lookup inserts a null entry for a new size, so each size is opened only once. A
    // failed open stays null and is tried again on the next call.
    TTF_Font*& font = m_fonts[size];
    // SDL_RWFromConstMem reads m_fontBytes in place, so those bytes must outlive every font in
    // m_fonts. The argument 1 lets the font close the stream.
    if (!font)
        font = TTF_OpenFontRW(SDL_RWFromConstMem(m_fontBytes.data(), static_cast<int>(m_fontBytes.size())), 1, size);
    return font;
}

int LanguageCheck::Width(const std::string& text, int size) const
{
    int w = 0, h = 0;
    TTF_Font* font = FontAt(size);
    // Returns -1 when the font or the measuring fails. TextProblems then reports no width problem,
    // because -1 never exceeds a width.
    if (!font || TTF_SizeUNICODE(font, GUI_Utf8::ToFontText(text.c_str()).data(), &w, &h) != 0)
        return -1;
    return w;
}

std::vector<std::string> LanguageCheck::TextProblems(const std::string& what, const std::string& text, int size,
                                                     int width) const
{
    std::vector<std::string> problems;
    TTF_Font* font = FontAt(size);
    if (!font)
        return {"the game's font does not open at size " + std::to_string(size)};
    std::vector<uint32_t> characters;
    if (!GUI_Utf8::Decode(text.c_str(), characters))
        problems.push_back(what + " " + Quoted(text) + " is not UTF-8");
    for (const uint32_t character : characters)
    {
        // TTF_GlyphIsProvided takes a 16-bit code, so any character above U+FFFF counts as missing
        // from the font.
        if (character > 0xFFFF || !TTF_GlyphIsProvided(font, static_cast<Uint16>(character)))
        {
            problems.push_back(what + " " + Quoted(text) + " has " + Code(character) +
                               ", which the game's font lacks: it would show a box");
            continue;
        }
        // The font library draws nothing above the font's ascent: an accent
        // there, as on a capital "Ś", would be cut off.
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        if (TTF_GlyphMetrics(font, static_cast<Uint16>(character), &minX, &maxX, &minY, &maxY, &advance) == 0 &&
            maxY > TTF_FontAscent(font))
            problems.push_back(what + " " + Quoted(text) + " has " + Code(character) +
                               ", which rises above the font and would be cut off at size " + std::to_string(size));
    }
    const int measured = Width(text, size);
    if (measured > width)
        problems.push_back(what + " " + Quoted(text) + " is " + std::to_string(measured) + " px wide at size " +
                           std::to_string(size) + ", where its place holds " + std::to_string(width));
    return problems;
}

void LanguageCheck::AssetProblems(const std::string& where, int id, const std::string& caption,
                                  std::vector<std::string>& problems) const
{
    // Find returns null for an id outside the inventory; Problems only calls this after it has
    // found the row.
    const Inventory::sEntry* entry = Inventory::Find(id);
    for (const std::string& file : Inventory::Files(*entry, caption))
    {
        const std::string bytes = m_read(file);
        if (bytes.empty())
        {
            problems.push_back(where + " names " + file + ", which the data lacks");
            continue;
        }
        // A sprite description is read a second time here to check the bitmap it names.
        if (entry->kind == Inventory::SPR && m_read(Bitmap(bytes)).empty())
            problems.push_back(where + " names " + file + ", whose bitmap " + Bitmap(bytes) + " the data lacks");
    }
}

std::vector<std::string> LanguageCheck::Problems(const sLanguage& english, const sLanguage& language) const
{
    std::vector<std::string> problems;
    const std::string& name = language.name;
    const GameLanguages::sLanguage* own = GameLanguages::FindByName(name);
    if (!own)
        problems.push_back(name + " is no language of the game's table");
    else
        for (const std::string& problem : TextProblems(name + "'s own name", own->nativeName, 20, 196))
            problems.push_back(problem);

    // When English is checked beside itself, only English's captions are tested against the
    // inventory, in both directions.
    const bool isEnglish = &language == &english || language.name == english.name;
    for (const auto& entry : english.captions)
    {
        if (!language.captions.count(entry.first))
            problems.push_back(name + " lacks id " + std::to_string(entry.first) + ", which english has");
        if (isEnglish && !Inventory::Find(entry.first))
            problems.push_back("english id " + std::to_string(entry.first) + " is in no row of the inventory");
    }
    for (const Inventory::sEntry& row : Inventory::All())
    {
        if (isEnglish && !english.captions.count(row.id))
            problems.push_back("english lacks id " + std::to_string(row.id) + ", which the game looks up");
    }
    for (const auto& entry : language.captions)
    {
        const int id = entry.first;
        const std::string& caption = entry.second;
        const std::string where = name + " id " + std::to_string(id);
        const auto original = english.captions.find(id);
        if (original == english.captions.end())
        {
            problems.push_back(name + " has id " + std::to_string(id) + ", which english lacks");
            continue;
        }
        const Inventory::sEntry* row = Inventory::Find(id);
        // Ids the game does not look up were already reported for English and are skipped for the
        // others.
        if (!row)
            continue;
        // Only encoding is checked here, because the generator checks whether these texts fit.
        if (row->kind == Inventory::BAKED)
        {
            std::vector<uint32_t> characters;
            if (!GUI_Utf8::Decode(caption.c_str(), characters))
                problems.push_back(where + " " + Quoted(caption) + " is not UTF-8");
            continue;
        }
        if (row->kind == Inventory::TXT)
        {
            if (TextPattern::Placeholders(caption) != TextPattern::Placeholders(original->second))
                problems.push_back(where + " " + Quoted(caption) + " does not have the placeholders of english's " +
                                   Quoted(original->second));
            // A pattern is measured with its sample values in place. For example, id 315 is filled
            // with "12", "45" and "06" before its width is compared with 70.
            const std::string shown = row->sample.empty() ? caption : TextPattern::Fill(caption, row->sample);
            for (const std::string& problem : TextProblems(where, shown, row->size, row->width))
                problems.push_back(problem);
            continue;
        }
        AssetProblems(where, id, caption, problems);
        // English would always name its own file, so the worded comparison is skipped for it.
        if (isEnglish)
            continue;
        // A worded picture, such as id 2, must name a file different from English's. Every other
        // asset must name the same file.
        if (row->worded && caption == original->second)
            problems.push_back(where + " names english's " + caption + ", but its words need a picture of its own");
        else if (!row->worded && caption != original->second)
            problems.push_back(where + " names " + caption + ", not english's " + original->second +
                               ", for an asset without words");
    }
    return problems;
}
