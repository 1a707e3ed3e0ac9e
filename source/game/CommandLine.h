#ifndef COMMAND_LINE_H
#define COMMAND_LINE_H

#include <string>

// The program's options. Each option is one row of the table in
// CommandLine.cpp that says where its value goes in sSettings; a new option
// is a row there and a field here.
class CommandLine
{
public:
    enum eAction
    {
        ACTION_RUN,
        ACTION_HELP,
        ACTION_VERSION
    };

    enum eDisplay
    {
        // The choice saved in the options.
        DISPLAY_SAVED,
        DISPLAY_WINDOWED,
        DISPLAY_FULL_SCREEN
    };

    struct sSettings
    {
        int action = ACTION_RUN;
        int display = DISPLAY_SAVED;
        // 1: outline on screen what each frame shows anew.
        int debugRedraw = 0;
        // Another data archive; empty for the usual places.
        std::string dataPath;
        // The window size as WindowScale writes it; empty for the saved one.
        std::string windowScale;
        // Where rounds are recorded, and a recording to replay; empty for none.
        std::string recordPath;
        std::string replayPath;
        // A language's name (GameLanguages); empty for the saved choice,
        // else the desktop's.
        std::string language;
    };

    // Reads the arguments; false, with the reason in GetError, for an
    // unknown option, a missing argument, a stray word or a language the
    // game does not speak. Where an option is given twice, the last one
    // counts.
    bool Parse(int argc, char* const* argv);

    const sSettings& GetSettings() const { return m_settings; }
    const std::string& GetError() const { return m_error; }
    // The usage text, one line per option, then the languages and the keys.
    static std::string Usage(const char* program);

private:
    sSettings m_settings;
    std::string m_error;
};

#endif
