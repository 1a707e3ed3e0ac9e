#ifndef ONLINE_HIGHSCORES_H
#define ONLINE_HIGHSCORES_H

#include "engine/kaString.h"

#include <atomic>
#include <cstddef>

class HighscoreEntry;
class TiXmlDocument;

// Talks to the highscore server: sends a round to its table and reads its
// best rows back, each as one GET request that the game waits for. The
// server's address comes from the environment, else the settings file next
// to the save file, else the reference server on this machine.
class OnlineHighscores
{
public:
    static constexpr int MAX_ENTRIES = 10;
    static const char* const GAME_NAME;
    static const char* const GAME_VERSION;
    static const char* const COMPANY;
    static const char* const AGENT;
    static const char* const SUBMIT_PATH;
    static const char* const FETCH_PATH;
    static const char* const DEFAULT_SERVER;
    static const char* const SERVER_VARIABLE;
    static const char* const SERVER_SETTING;
    // Answers nested deeper than this, or with an element of more
    // attributes, are refused unread: the parser's time and stack grow
    // faster than either.
    static constexpr int MAX_ANSWER_DEPTH = 32;
    static constexpr int MAX_ANSWER_ATTRIBUTES = 32;

    // The server at that address: scheme, host and port, as
    // "http://127.0.0.1:8090".
    explicit OnlineHighscores(const kaString& server);

    // The server's address as used: without slashes at its end.
    const kaString& GetServer() const { return m_server; }
    // Once the flag is set, from any thread, an exchange gives up within
    // about a second; null for none.
    void SetCancel(const std::atomic<bool>* cancel) { m_cancel = cancel; }

    // The address the player set, or the default.
    static kaString FindServerAddress();
    static kaString GetSettingsFileName();
    // The server line's value in the text of a settings file; empty when
    // there is none.
    static kaString ReadServerSetting(const char* text, size_t size);

    // The queries, every value percent-encoded.
    static kaString SubmitQuery(const char* name, int points, int mode);
    static kaString FetchQuery(int mode);
    kaString SubmitUrl(const char* name, int points, int mode) const;
    kaString FetchUrl(int mode) const;

    // Sends a round; the server's answer is not looked at. False when no
    // answer came.
    bool Submit(const char* name, int points, int mode) const;
    // Reads the online table into the ten rows; false, with the rows
    // unchanged, when no usable answer came. count, when given, receives
    // how many rows the server had.
    bool Fetch(int mode, HighscoreEntry* rows, int* count = nullptr) const;

    // Fills the ten rows from the server's answer: the first "entry"
    // element holds the rows, the first "player" child and its following
    // siblings, ten at most; rows without an answer row become " " with 0.
    // False, with the rows unchanged, for an answer that is not XML, is
    // nested too deep, has an element of too many attributes or has no
    // "entry" element.
    static bool ReadAnswer(const char* data, size_t size, HighscoreEntry* rows, int* count = nullptr);
    // Parses a server's XML answer into the document; false for one that
    // is not XML, is nested too deep or has an element of too many
    // attributes, which are refused unread.
    static bool ParseAnswer(const char* data, size_t size, TiXmlDocument& document);
    // A row's score: the leading number of its text as atoi reads it, held
    // within the range of a score; 0 for none.
    static int ReadScore(const char* text);
    // A row's name, cut to what a name in the save file may hold.
    static kaString ReadName(const char* name);

private:
    kaString m_server;
    const std::atomic<bool>* m_cancel = nullptr;
};

#endif
