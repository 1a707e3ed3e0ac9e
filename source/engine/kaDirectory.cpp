/*
 * Collects the matching file names from each folder registered with AddScanDirectory, using the
 * pattern registered with that folder, and walks sub-folders when m_includeSubDirs is set. Scan
 * rebuilds m_results from scratch, so earlier scans do not pile up; Reset also forgets the folders
 * and patterns. Both Scan and the counting pass take their entries from the same kaPlatformFiles
 * listing.
 */
#include "engine/kaDirectory.h"

#include "platform/kaPlatformFiles.h"

#include <fnmatch.h>
#include <string>

namespace
{
struct FolderItem
{
    std::string name;
    bool isFolder;
    bool isLink;
};

kaString JoinPath(const kaString& folder, const char* name)
{
    kaString path(folder);
    path += '/';
    path += name;
    return path;
}

// The folder's entries sorted by name, without "." and "..". A folder that
// cannot be listed gives nothing.
std::vector<FolderItem> ListFolder(const kaString& folder)
{
    std::vector<FolderItem> items;
    std::vector<kaPlatformFiles::sEntry> entries;
    kaPlatformFiles::ListFolder(folder, entries);
    for (const kaPlatformFiles::sEntry& entry : entries)
        items.push_back({entry.name, entry.kind == kaPlatformFiles::KIND_FOLDER, entry.isLink});
    return items;
}

// A null pattern string is matched as empty, which fnmatch matches to no non-empty name.
bool Matches(const kaString& pattern, const std::string& name)
{
    return fnmatch(pattern.GetString() ? pattern.GetString() : "", name.c_str(), 0) == 0;
}
}

kaDirectory::kaDirectory()
    : m_includeSubDirs(false)
{
}

kaDirectory::~kaDirectory() = default;

void kaDirectory::AddScanDirectory(const kaString& folder, const kaString& pattern)
{
    // m_folders and m_patterns are kept in step: the pattern at an index belongs to the folder at
    // that index.
    m_folders.push_back(folder);
    m_patterns.push_back(pattern);
}

void kaDirectory::Scan()
{
    m_results.clear();
    for (size_t i = 0; i < m_folders.size(); ++i)
        ScanForFiles(m_folders[i], kaString(), m_patterns[i], m_includeSubDirs);
}

void kaDirectory::GetFolderFileCount(int& folders, int& files, const kaString& pattern)
{
    folders = 0;
    files = 0;
    for (const kaString& folder : m_folders)
        CountFiles(folder, folders, files, pattern);
}

void kaDirectory::Reset()
{
    m_folders.clear();
    m_patterns.clear();
    m_results.clear();
}

void kaDirectory::ScanForFiles(const kaString& folder, const kaString& subPath, const kaString& pattern,
                               bool recurse)
{
    // Results keep only the bare file name, so the same name found in two folders appears twice.
    const kaString path = subPath.IsEmpty() ? folder : JoinPath(folder, subPath);
    const std::vector<FolderItem> items = ListFolder(path);
    std::vector<kaString> subFolders;
    for (const FolderItem& item : items)
    {
        if (item.isFolder)
        {
            // A linked folder is not entered: a link back up the tree would
            // never end.
            if (item.name[0] != '.' && !item.isLink)
                subFolders.push_back(JoinPath(path, item.name.c_str()));
        }
        else if (Matches(pattern, item.name))
        {
            m_results.push_back(kaString(item.name.c_str()));
        }
    }
    if (!recurse)
        return;
    // Sub-folders are entered only after all of this folder's matches are added, so a folder's own
    // files come before those of its sub-folders. Every sub-folder is scanned with the same
    // pattern.
    for (const kaString& subFolder : subFolders)
        ScanForFiles(subFolder, kaString(), pattern, true);
}

void kaDirectory::CountFiles(const kaString& folder, int& folders, int& files, const kaString& pattern)
{
    for (const FolderItem& item : ListFolder(folder))
    {
        if (item.isFolder)
        {
            // Unlike Scan, this counts a linked folder and only declines to enter it. Folders are
            // counted even when sub-folders are not included.
            if (item.name[0] != '.')
            {
                ++folders;
                if (m_includeSubDirs && !item.isLink)
                    CountFiles(JoinPath(folder, item.name.c_str()), folders, files, pattern);
            }
        }
        else if (Matches(pattern, item.name))
        {
            ++files;
        }
    }
}
