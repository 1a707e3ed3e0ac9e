#ifndef STRICT_XML_H
#define STRICT_XML_H

#include <expat.h>

#include <string>
#include <vector>

// Reads a highscore answer with a parser that refuses anything that is
// not well-formed XML 1.0 in valid UTF-8, as a strict client would.
class StrictXml
{
public:
    // True when the text is well-formed; names gets the "name" attribute
    // of every element that has one, in order, and error what is wrong.
    static bool Read(const std::string& text, std::vector<std::string>& names, std::string& error)
    {
        XML_Parser parser = XML_ParserCreate("UTF-8");
        XML_SetUserData(parser, &names);
        XML_SetStartElementHandler(parser, [](void* data, const XML_Char*, const XML_Char** attributes) {
            for (int i = 0; attributes[i]; i += 2)
            {
                if (std::string(attributes[i]) == "name")
                    static_cast<std::vector<std::string>*>(data)->push_back(attributes[i + 1]);
            }
        });
        const bool read = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
        if (!read)
            error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at byte " +
                    std::to_string(XML_GetCurrentByteIndex(parser));
        XML_ParserFree(parser);
        return read;
    }
};

#endif
