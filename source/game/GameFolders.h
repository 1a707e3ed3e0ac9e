#ifndef GAME_FOLDERS_H
#define GAME_FOLDERS_H

#include "engine/kaString.h"

#include <vector>

// Where the game finds its data archive and keeps its save file, so that it
// runs alike from its build's run folder, from an unpacked folder and
// installed in a system folder nobody may write to.
class GameFolders
{
public:
    // The places data.dat is looked for, in order, each once: the working
    // folder, the program's own folder, and the installed data folder, which
    // lies at a fixed path relative to the program's folder. A folder that
    // cannot be told is left out.
    static std::vector<kaString> DataArchiveCandidates(const kaString& workingFolder, const kaString& programFolder);
    // The archive asked for when there is one (whether it is there or not),
    // else the first candidate that is a file; empty when none is.
    static kaString FindDataArchive(const kaString& requested, const std::vector<kaString>& candidates);

    // The folder of the save file, ending in "/". The working folder ("./")
    // while a save file is there or the game runs from its build's run
    // folder (its working folder is the program's own, with data.dat beside
    // it); otherwise "marblefall/" in the user's data folder; the working
    // folder again when there is no user data folder to be had.
    static kaString SaveFolderFor(bool saveInWorkingFolder, bool inRunFolder, const kaString& userDataFolder);
    // SaveFolderFor with what this process finds.
    static kaString FindSaveFolder();

    static const char* const DATA_ARCHIVE;
    static const char* const SAVE_FILE;
};

#endif
