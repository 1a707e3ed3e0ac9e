#ifndef KA_STRING_DATABASE_H
#define KA_STRING_DATABASE_H

#include "engine/kaGuiObject.h"
#include "engine/kaString.h"

#include <map>
#include <vector>

// One language's numbered texts, read from an XML file: every text the
// player sees and every asset file name lives under a number here.
class kaStringDatabase : public kaGuiObject
{
public:
    struct sStringRecord
    {
        kaString descriptor;
        kaString caption;
    };

    kaStringDatabase();
    ~kaStringDatabase() override;

    void SetLanguage(int id, const kaString& file);
    // Reads the loose file, else the data archive member of that name, as
    // UTF-8 whatever its XML declaration says. A file
    // that cannot be read or parsed, is over 1 MB or nested more than sixteen
    // levels deep, or has no "stringdb" element, leaves the database empty and
    // returns false. Entries whose id is not one of 0 to 65535 are skipped
    // with a warning.
    bool Load(const kaString& file);

    // The caption under id, else the one under id 0; an empty entry for id 0
    // is made when even that is missing, so the result is always a valid
    // reference that lives as long as this database.
    const kaString& GetString(int id);
    // The descriptor under id; empty when the id is absent.
    kaString GetDescriptor(int id) const;
    bool HasString(int id) const { return m_strings.count(id) != 0; }
    // Every id read, ascending.
    std::vector<int> GetIds() const;

    int GetLanguageId() const { return m_languageId; }
    const kaString& GetLanguageName() const { return m_languageName; }
    // The highest id read plus 1; 0 before a successful load.
    int GetCount() const { return m_count; }

private:
    kaStringDatabase(const kaStringDatabase&) = delete;
    kaStringDatabase& operator=(const kaStringDatabase&) = delete;

    int m_languageId;
    kaString m_languageName;
    std::map<int, sStringRecord> m_strings;
    int m_count;
};

#endif
