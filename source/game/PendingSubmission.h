#ifndef PENDING_SUBMISSION_H
#define PENDING_SUBMISSION_H

#include "board/RoundRecording.h"

#include <string>

// A round sent to the online table that no server has taken yet. It is kept
// in a small file beside the save file until it has been sent, so that no
// score is lost to a bad connection or to the game ending meanwhile.
//
// The file is text, one line each:
//   marblefall unsent 1
//   name <the name, percent-encoded>
//   points <decimal>
//   mode <decimal>
// A round to be checked by replay has "marblefall unsent 2" on its first
// line and its recording, as the game writes it, in a second file beside.
class PendingSubmission
{
public:
    // Beyond anything the game writes; a longer file is not one of ours.
    static constexpr size_t MAX_FILE_SIZE = 4096;

    std::string name;
    int points = 0;
    int mode = 0;
    // The round's recording, sent for the server to check; without one
    // the points go to the old, unchecked table.
    bool hasRound = false;
    RoundRecording round;

    // The file beside the save file.
    static std::string GetFileName();
    static std::string GetRoundFileName();
    // False when the file cannot be written; the player is told.
    bool Save() const;
    // False, with nothing read, when there is no such file or it is not one
    // of ours, or its round's file is missing or damaged.
    bool Load();
    static void Remove();

    // The first file's text; Parse reads it and says whether a round's
    // file goes with it.
    std::string ToText() const;
    bool Parse(const std::string& text);
};

#endif
