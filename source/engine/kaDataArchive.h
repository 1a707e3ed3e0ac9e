#ifndef KA_DATA_ARCHIVE_H
#define KA_DATA_ARCHIVE_H

// The zip data archive that kaFile's static helpers read assets from. One
// archive is open at a time for the whole process; the engine object opens
// "data.dat" from the working folder when it is made and closes it when it
// goes.
class kaDataArchive
{
public:
    // Closes the open archive and opens the zip archive at path in its
    // place; false (and no archive) when it cannot be opened or path is null.
    static bool Open(const char* path);
    static void Close();
    // The open archive as minizip's unzFile; null when there is none.
    static void* Get();
    // Makes the open archive's first member of that name, compared without
    // case, its current one; false when it has none. minizip would walk its
    // whole directory for each name, and the archive holds thousands (every
    // language's pictures), so the names are read once into an index.
    static bool Locate(const char* name);
    // Puts archive in the place of the open one without closing either, and
    // returns the one it replaced: for code that lends the process its own
    // archive for a while and puts the old one back after.
    static void* Exchange(void* archive);
};

#endif
