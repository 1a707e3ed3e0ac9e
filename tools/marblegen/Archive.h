#ifndef MARBLEGEN_ARCHIVE_H
#define MARBLEGEN_ARCHIVE_H

#include <string>

// Writes the zip data archive. Every member carries the same fixed time
// stamp, so the same members in the same order give the same bytes.
// Pictures and music are stored as they are: they are compressed already,
// and deflating them again costs time and saves nothing.
class Archive
{
public:
    explicit Archive(const std::string& path);
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    void Add(const std::string& name, const std::string& bytes);
    void Close();

private:
    void* m_zip;
    std::string m_path;
};

#endif
