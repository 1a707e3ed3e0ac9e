/*
 * Works out where the data archive is read from and where the save file is kept.
 * DataArchiveCandidates builds an ordered list of archive paths with no repeats from the working
 * and program folders, and FindDataArchive takes an explicit request first, then the first
 * candidate that exists as a file. SaveFolderFor chooses the save folder from three facts, and
 * FindSaveFolder gathers those facts from the running process.
 */
#include "game/GameFolders.h"

#include "platform/kaPlatformFiles.h"

#include <algorithm>

const char* const GameFolders::DATA_ARCHIVE = "data.dat";
const char* const GameFolders::SAVE_FILE = "Marblefall.dat";

namespace
{
// Joins with exactly one slash: "saves" or "saves/" with "x" both give "saves/x". An empty folder
// gives the bare name, which is relative to the working folder.
kaString InFolder(const kaString& folder, const char* name)
{
    kaString path(folder);
    if (!path.IsEmpty() && path[path.GetLength() - 1] != '/')
        path += '/';
    path += name;
    return path;
}
}

std::vector<kaString> GameFolders::DataArchiveCandidates(const kaString& workingFolder, const kaString& programFolder)
{
    std::vector<kaString> folders;
    if (!workingFolder.IsEmpty())
        folders.push_back(workingFolder);
    if (!programFolder.IsEmpty())
    {
        folders.push_back(programFolder);
        folders.push_back(InFolder(programFolder, MARBLEFALL_DATA_FROM_PROGRAM));
    }
    std::vector<kaString> candidates;
    for (const kaString& folder : folders)
    {
        const kaString candidate = InFolder(folder, DATA_ARCHIVE);
        // Working folder "./" and program folder "." both give "./data.dat", so only one is kept.
        // The check compares text only, so two spellings of one folder both stay.
        if (std::find_if(candidates.begin(), candidates.end(),
                         [&](const kaString& c) { return c.Compare(candidate) == 0; }) == candidates.end())
            candidates.push_back(candidate);
    }
    return candidates;
}

kaString GameFolders::FindDataArchive(const kaString& requested, const std::vector<kaString>& candidates)
{
    // The request is returned without checking it, so a wrong path only shows up when the archive
    // is opened.
    if (!requested.IsEmpty())
        return requested;
    for (const kaString& candidate : candidates)
    {
        if (kaPlatformFiles::GetKind(candidate) == kaPlatformFiles::KIND_FILE)
            return candidate;
    }
    return kaString();
}

kaString GameFolders::SaveFolderFor(bool saveInWorkingFolder, bool inRunFolder, const kaString& userDataFolder)
{
    // Any one of the three conditions is enough to save in the working folder.
    if (saveInWorkingFolder || inRunFolder || userDataFolder.IsEmpty())
        return kaString("./");
    // A user data folder of "/home/u/.local/share" gives "/home/u/.local/share/marblefall/".
    kaString folder = InFolder(userDataFolder, "marblefall");
    folder += '/';
    return folder;
}

kaString GameFolders::FindSaveFolder()
{
    const std::string program = kaPlatformFiles::GetProgramFolder();
    // Needs a known program folder that is the working folder, with the archive beside it there.
    const bool inRunFolder = !program.empty() && kaPlatformFiles::IsSameFolder(program.c_str(), ".") &&
                             kaPlatformFiles::GetKind(DATA_ARCHIVE) == kaPlatformFiles::KIND_FILE;
    // The save file is looked for relative to the working folder, so an existing one there keeps
    // saves there.
    return SaveFolderFor(kaPlatformFiles::Exists(SAVE_FILE), inRunFolder,
                         kaString(kaPlatformFiles::GetUserDataFolder().c_str()));
}
