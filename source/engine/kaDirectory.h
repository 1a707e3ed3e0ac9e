#ifndef KA_DIRECTORY_H
#define KA_DIRECTORY_H

#include "engine/kaString.h"

#include <vector>

// Lists the files on disk that match a shell-style pattern ("*.png") in a
// set of folders, optionally descending into sub-folders. Folders whose names
// begin with "." are never entered; results are bare file names.
class kaDirectory
{
public:
    kaDirectory();
    virtual ~kaDirectory();

    void AddScanDirectory(const kaString& folder, const kaString& pattern);
    void SetIncludeSubDirs(bool include) { m_includeSubDirs = include; }
    void Scan();
    int GetNumFilesScanned() const { return static_cast<int>(m_results.size()); }
    const kaString& GetFileScanned(int index) const { return m_results[index]; }
    // Counts, over all scan folders, the sub-folders (not beginning with ".")
    // and the files matching the pattern, descending like Scan does.
    void GetFolderFileCount(int& folders, int& files, const kaString& pattern);
    void Reset();

protected:
    void ScanForFiles(const kaString& folder, const kaString& subPath, const kaString& pattern, bool recurse);
    void CountFiles(const kaString& folder, int& folders, int& files, const kaString& pattern);

private:
    bool m_includeSubDirs;
    std::vector<kaString> m_folders;
    std::vector<kaString> m_patterns;
    std::vector<kaString> m_results;
};

#endif
