#ifndef PROFILE_STORE_H
#define PROFILE_STORE_H

#include "engine/kaString.h"
#include "game/GameOptions.h"
#include "game/HighscoreEntry.h"
#include "game/PlayerProfile.h"

#include <vector>

// Everything the game remembers between runs: up to eight player profiles
// and the current one, the options and the local highscore table of ten
// rows, row 0 the best. All of it is kept in the save file
// "Marblefall.dat" in the engine's save folder.
//
// A save file that cannot be read whole (foreign, cut short or damaged) is
// refused as a whole: the store falls back to its defaults and the file is
// moved aside to "Marblefall.dat.bad" (".bad.2", ".bad.3", ... when earlier
// ones are there) before a new one is written, so the player's data is never
// overwritten unseen. Saving writes a temporary file and renames it over the
// old one, so a failed write leaves the old file; the failure is said once on
// standard error and kept for the game to show.
class ProfileStore
{
public:
    static constexpr int TABLE_ROWS = 10;
    static constexpr int MAX_PROFILES = 8;
    // Names in the file are shorter than this.
    static constexpr int MAX_NAME_LENGTH = 256;

    ProfileStore();

    // Reads the save file. A missing file or one that is refused leaves the
    // default table, no profiles and default options, and writes a new
    // file. True only when the file named a current profile.
    bool Load();
    // False when the file could not be written; the old file then stays.
    bool Save();
    // Why the last save failed, naming the file and the reason; empty when
    // it worked.
    const kaString& GetSaveError() const { return m_saveError; }
    // Where the last save failed (the folder or the file) and why; empty
    // once a save worked.
    const kaString& GetSaveFailedAt() const { return m_saveFailedAt; }
    const kaString& GetSaveFailure() const { return m_saveFailure; }

    // The default table; also drops every profile unless keepProfiles is
    // set. Saves.
    void ResetTable(bool keepProfiles);

    bool CanAddProfile() const;
    // Appends a new profile, which becomes the current and selected one.
    // Does nothing when eight profiles exist.
    void AddProfile(const kaString& name);
    // Removes the selected profile; afterwards nothing is selected, and no
    // profile is current when the current one was removed.
    void DeleteSelectedProfile();
    // The profile of that name becomes current and selected; with no such
    // profile, none is.
    void SelectProfile(const kaString& name);
    // True if a profile other than the selected one has that name.
    bool IsNameTaken(const kaString& name) const;
    enum eNameCheck
    {
        NAME_OK,
        // Nothing but blanks.
        NAME_EMPTY,
        NAME_TAKEN
    };
    // Whether the selected profile may take the name the player typed,
    // blanks at either end left out.
    eNameCheck CheckName(const kaString& name) const;
    // Gives the selected profile (the first, when none is selected) the name
    // the player typed, blanks at either end left out. A name CheckName
    // refuses is refused (false). Saves when save is set.
    bool NameSelectedProfile(const kaString& name, bool save);

    // Closes a round of the current profile: raises its best score and
    // enters the round into the table, a round score equal to a row's going
    // above that row. Saves. Returns the row entered, -1 when none.
    int RecordRound();

    // Selects the current profile (the first profile when none is current,
    // which then becomes current).
    void SelectCurrentProfile();

    HighscoreEntry& RowAt(int row);
    const HighscoreEntry& RowAt(int row) const;
    GameOptions& GetOptions() { return m_options; }
    const GameOptions& GetOptions() const { return m_options; }

    int GetProfileCount() const { return static_cast<int>(m_profiles.size()); }
    PlayerProfile& GetProfile(int index);
    // Null when no profile is current.
    PlayerProfile* GetCurrentProfile();
    int GetCurrentIndex() const { return m_current; }
    // The profile whose button is selected, -1 for none.
    int GetSelectedIndex() const { return m_selected; }
    void SetSelectedIndex(int index);

    // The save file's path and the names its replacement and the refused
    // files are written under: the first refused file is number 1.
    static kaString GetSaveFileName();
    static kaString GetTemporaryFileName();
    static kaString GetRefusedFileName(int number);

private:
    // Takes the file's contents only when all of them read; otherwise the
    // store stays as it was.
    bool Parse(const std::vector<unsigned char>& bytes);
    // Renames the save file to the first free refused-file name, given back
    // in keptAs (empty when there was no file left to keep).
    bool MoveRefusedFileAside(kaString& keptAs);
    // Records why saving failed, says it unless the last save failed too,
    // and returns false.
    bool SaveFailed(const kaString& where, const char* reason);
    int FindProfile(const kaString& name) const;

    HighscoreEntry m_rows[TABLE_ROWS];
    GameOptions m_options;
    std::vector<PlayerProfile> m_profiles;
    int m_current;
    int m_selected;
    // A refused file still lies under the save file's name.
    bool m_refusedFilePending;
    kaString m_saveError;
    kaString m_saveFailedAt;
    kaString m_saveFailure;
};

#endif
