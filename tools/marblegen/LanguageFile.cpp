/*
 * Reads the generator's language files. Load keeps the raw bytes and parses them with TinyXML. It
 * requires a stringdb root carrying a language attribute, and string entries that each have a
 * numeric stringid and a UTF-8 caption, with no id repeated. LoadAll lists a folder's .xml files,
 * puts english.xml first and loads each. Caption looks a text up by id and throws naming the file
 * when the id is absent.
 */
#include "LanguageFile.h"

#include "oldgui/Utf8.h"

#include <tinyxml.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

LanguageFile LanguageFile::Load(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    bytes << file.rdbuf();

    LanguageFile language;
    language.m_bytes = bytes.str();
    // With no slash, find_last_of returns npos, and npos + 1 wraps to 0, so the whole path is
    // kept.
    language.m_fileName = path.substr(path.find_last_of('/') + 1);
    TiXmlDocument document;
    document.Parse(language.m_bytes.c_str(), nullptr, TIXML_ENCODING_UTF8);
    // The parse error is checked before looking for the root, so a broken file reports TinyXML's
    // own description.
    const TiXmlElement* root = document.Error() ? nullptr : document.FirstChildElement("stringdb");
    if (!root || !root->Attribute("language"))
        throw std::runtime_error(path + " is no language file: " +
                                 (document.Error() ? document.ErrorDesc() : "no stringdb element with a language"));
    language.m_name = root->Attribute("language");
    // Iteration starts at the first string element, then takes every following sibling element,
    // whatever its name, as an entry.
    for (const TiXmlElement* entry = root->FirstChildElement("string"); entry; entry = entry->NextSiblingElement())
    {
        int id = 0;
        const char* caption = entry->Attribute("caption");
        if (entry->QueryIntAttribute("stringid", &id) != TIXML_SUCCESS || !caption)
            throw std::runtime_error(path + ": an entry without a number or a caption on line " +
                                     std::to_string(entry->Row()));
        std::vector<uint32_t> characters;
        // The decoded characters are discarded; only the validity check matters here.
        if (!GUI_Utf8::Decode(caption, characters))
            throw std::runtime_error(path + ": id " + std::to_string(id) + " is not UTF-8");
        // emplace fails on an id already present, so a duplicate id stops loading instead of
        // replacing the earlier caption.
        if (!language.m_captions.emplace(id, caption).second)
            throw std::runtime_error(path + ": id " + std::to_string(id) + " twice");
    }
    return language;
}

std::vector<LanguageFile> LanguageFile::LoadAll(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // The error_code form stops the listing from throwing; a failure is reported after the loop.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    {
        if (entry.path().extension() == ".xml")
            names.push_back(entry.path().filename().string());
    }
    if (error)
        throw std::runtime_error("cannot list " + folder + ": " + error.message());
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        // When exactly one name is english.xml, it sorts first; otherwise names sort in plain
        // order. german, english and dutch come out as english, dutch, german.
        return (a == "english.xml") != (b == "english.xml") ? a == "english.xml" : a < b;
    });
    // After the sort, english.xml is at the front exactly when it exists.
    if (names.empty() || names.front() != "english.xml")
        throw std::runtime_error(folder + " has no english.xml");
    std::vector<LanguageFile> languages;
    for (const std::string& name : names)
        languages.push_back(Load(folder + "/" + name));
    return languages;
}

const std::string& LanguageFile::Caption(int id) const
{
    const auto found = m_captions.find(id);
    if (found == m_captions.end())
        throw std::runtime_error(m_fileName + " has no id " + std::to_string(id));
    return found->second;
}
