/*
 * Keeps the local highscore table, the game options and the player profiles, and reads and writes
 * them as one binary save file. Load reads the whole file and Parse checks it field by field into
 * locals, changing the store only after every field has read. A file that cannot be read is moved
 * aside under a ".bad" name before anything is saved over it. Save builds the same layout and
 * writes it through ReplaceFile. m_current is the profile that plays and m_selected the one that
 * the profile menu edits; adding, deleting, selecting and renaming profiles keep both indices
 * within the list or at -1.
 */
#include "game/ProfileStore.h"

#include "engine/kaError.h"
#include "engine/kaLittleEndian.h"
#include "engine/kaTessera.h"
#include "game/GameFolders.h"
#include "oldgui/Utf8.h"
#include "platform/kaPlatformFiles.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

// Sections:
//   Save file bytes
//   The store and its file names
//   Loading
//   Saving
//   Resetting the table and editing profiles
//   Rounds and the current profile
//   Rows and profiles by number

// ==== Save file bytes ====
namespace
{
// The first three bytes of every save file. Parse refuses a file that starts with anything else.
const char VERSION_TAG[3] = {'0', '0', '1'};
// Far above the largest file the store writes (about 5.4 KB); anything
// longer is not a save file.
const size_t MAX_FILE_SIZE = 65536;
// Refused files are kept under numbered names up to this many.
const int MAX_REFUSED_FILES = 1000;

// Names and highscore scores are stored scrambled; running it twice over
// the same bytes restores them.
void Scramble(unsigned char* bytes, size_t count)
{
    // Each byte is XORed with the key's low byte, and the key rotates left by one bit after each
    // byte. Every call starts again from the same key, so a second call over the same bytes undoes
    // the first.
    uint32_t key = 0x5A3C6E2Bu;
    for (size_t i = 0; i < count; ++i)
    {
        bytes[i] ^= static_cast<unsigned char>(key & 0xFF);
        key = (key << 1) | (key >> 31);
    }
}

void AppendInt(std::vector<unsigned char>& bytes, int value)
{
    // Negative values go out as their two's-complement bits, which DecodeInt32 reads back as the
    // same int.
    kaLittleEndian::Append(bytes, static_cast<uint32_t>(value), 4);
}

void AppendScrambledInt(std::vector<unsigned char>& bytes, int value)
{
    const size_t start = bytes.size();
    AppendInt(bytes, value);
    // Only these four bytes are scrambled, and they start from the key's beginning like any other
    // field.
    Scramble(&bytes[start], 4);
}

// A name takes fewer than 256 bytes, cut after a whole character.
void AppendName(std::vector<unsigned char>& bytes, const kaString& name)
{
    // FitBytes with MAX_NAME_LENGTH - 1 keeps the length below MAX_NAME_LENGTH, which is the bound
    // ReadName checks. An empty name writes only a length of 0.
    const int length =
        name.IsEmpty() ? 0 : static_cast<int>(GUI_Utf8::FitBytes(name.GetString(), ProfileStore::MAX_NAME_LENGTH - 1));
    AppendInt(bytes, length);
    if (length == 0)
        return;
    const size_t start = bytes.size();
    bytes.insert(bytes.end(), name.GetString(), name.GetString() + length);
    Scramble(&bytes[start], static_cast<size_t>(length));
}

kaString TrimBlanks(const kaString& text)
{
    // Only spaces are trimmed, and a null string counts as empty.
    const char* begin = text.GetString() ? text.GetString() : "";
    const char* end = begin + std::strlen(begin);
    while (begin < end && *begin == ' ')
        ++begin;
    while (end > begin && end[-1] == ' ')
        --end;
    return kaString(std::string(begin, end).c_str());
}

// Reads the save file's values from its bytes; every read fails rather than
// run past the end.
class SaveReader
{
public:
    explicit SaveReader(const std::vector<unsigned char>& bytes) : m_bytes(bytes), m_pos(0) {}

    bool ReadBytes(unsigned char* target, size_t count)
    {
        // The bytes left are compared, not m_pos + count, so a huge count cannot wrap around.
        // m_pos never passes the size.
        if (count > m_bytes.size() - m_pos)
            return false;
        if (count > 0)
            std::memcpy(target, &m_bytes[m_pos], count);
        m_pos += count;
        return true;
    }

    bool ReadInt(int& value)
    {
        unsigned char raw[4];
        if (!ReadBytes(raw, 4))
            return false;
        value = kaLittleEndian::DecodeInt32(raw);
        return true;
    }

    bool ReadScrambledInt(int& value)
    {
        unsigned char raw[4];
        if (!ReadBytes(raw, 4))
            return false;
        Scramble(raw, 4);
        value = kaLittleEndian::DecodeInt32(raw);
        return true;
    }

    bool ReadByte(unsigned char& value) { return ReadBytes(&value, 1); }

    bool ReadDouble(double& value)
    {
        unsigned char raw[8];
        if (!ReadBytes(raw, 8))
            return false;
        value = kaLittleEndian::DecodeDouble(raw);
        return true;
    }

    // A length below 256, then the scrambled bytes of the name.
    bool ReadName(kaString& name)
    {
        int length = 0;
        // A length of at most MAX_NAME_LENGTH - 1 leaves room in text for the terminator written
        // below.
        if (!ReadInt(length) || length < 0 || length >= ProfileStore::MAX_NAME_LENGTH)
            return false;
        char text[ProfileStore::MAX_NAME_LENGTH];
        if (!ReadBytes(reinterpret_cast<unsigned char*>(text), static_cast<size_t>(length)))
            return false;
        Scramble(reinterpret_cast<unsigned char*>(text), static_cast<size_t>(length));
        text[length] = '\0';
        // Files from before names were UTF-8 hold Latin-1.
        name = GUI_Utf8::FromUtf8OrLatin1(text).c_str();
        return true;
    }

private:
    const std::vector<unsigned char>& m_bytes;
    size_t m_pos;
};

bool ReadProfile(SaveReader& reader, PlayerProfile& profile)
{
    kaString name;
    int bestCombo = 0, bestScore = 0, bestLevel = 0, bombs = 0, jokers = 0, reserved = 0;
    unsigned char help = 0;
    double playTime = 0.0;
    if (!reader.ReadName(name) || !reader.ReadInt(bestCombo) || !reader.ReadInt(bestScore) ||
        !reader.ReadInt(bestLevel) || !reader.ReadInt(bombs) || !reader.ReadInt(jokers) || !reader.ReadByte(help) ||
        !reader.ReadInt(reserved) || !reader.ReadDouble(playTime))
        return false;
    // The game only ever adds positive seconds, and stops at the most it shows.
    if (!std::isfinite(playTime) || playTime < 0.0)
        return false;
    // The play time is clamped instead of refused, so a file saved with more seconds still loads.
    // The other counters are taken as they are.
    playTime = std::min(playTime, PlayerProfile::MAX_PLAY_TIME);
    profile.SetName(name);
    profile.SetBestCombo(bestCombo);
    profile.SetBestScore(bestScore);
    profile.SetBestLevel(bestLevel);
    profile.SetBombsMade(bombs);
    profile.SetJokersMade(jokers);
    profile.SetHelpFlag(help != 0);
    profile.SetReserved(reserved);
    profile.SetPlayTime(playTime);
    return true;
}

// The whole file, or false when it cannot be read or is too long to be a
// save file.
bool ReadWholeFile(FILE* file, std::vector<unsigned char>& bytes)
{
    unsigned char chunk[4096];
    size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
    {
        bytes.insert(bytes.end(), chunk, chunk + count);
        // Reading stops as soon as the bytes pass MAX_FILE_SIZE, so a huge file is never read in
        // whole.
        if (bytes.size() > MAX_FILE_SIZE)
            return false;
    }
    // A read error counts as failure even after some bytes came in.
    return !std::ferror(file);
}
}

// ==== The store and its file names ====
ProfileStore::ProfileStore()
    : m_current(-1), m_selected(-1), m_refusedFilePending(false)
{
}

kaString ProfileStore::GetSaveFileName()
{
    kaString path = kaTessera::GetInstance()->GetSavePath();
    path += GameFolders::SAVE_FILE;
    return path;
}

kaString ProfileStore::GetTemporaryFileName()
{
    return kaString(kaPlatformFiles::GetTemporaryName(GetSaveFileName()).c_str());
}

kaString ProfileStore::GetRefusedFileName(int number)
{
    kaString path = GetSaveFileName();
    path += ".bad";
    // Number 1 gives "<save>.bad", and number 2 gives "<save>.bad.2".
    if (number > 1)
    {
        kaString suffix;
        suffix.Format(".%d", number);
        path += suffix;
    }
    return path;
}

// ==== Loading ====
bool ProfileStore::Load()
{
    const kaString path = GetSaveFileName();
    FILE* file = std::fopen(path, "rb");
    bool refused = false;
    if (file)
    {
        std::vector<unsigned char> bytes;
        const bool read = ReadWholeFile(file, bytes);
        std::fclose(file);
        if (read && Parse(bytes))
        {
            m_refusedFilePending = false;
            // A file that reads without a current profile still replaces the store, but Load
            // reports false.
            return m_current >= 0;
        }
        refused = true;
    }
    else
    {
        // A file that is there but cannot be opened is kept like a damaged
        // one.
        refused = errno != ENOENT;
    }

    if (refused)
    {
        // Moved aside before anything is saved over it, and said only once
        // it is done.
        kaString keptAs;
        // If moving the file fails, the flag stays set, and Save tries the move again before it
        // writes anything.
        m_refusedFilePending = !MoveRefusedFileAside(keptAs);
        if (m_refusedFilePending)
            kaError::Warning("The save file %s could not be read and could not be moved aside (%s); it stays as it "
                             "is and the game will not save over it\n",
                             path.GetString(), std::strerror(errno));
        else if (!keptAs.IsEmpty())
            kaError::Warning("The save file %s could not be read; it is kept as %s and the defaults are used\n",
                             path.GetString(), keptAs.GetString());
    }
    m_options = GameOptions();
    // ResetTable calls Save, so the defaults reach the disk at once unless a refused file still
    // blocks the save.
    ResetTable(false);
    return false;
}

bool ProfileStore::Parse(const std::vector<unsigned char>& bytes)
{
    SaveReader reader(bytes);
    unsigned char tag[sizeof(VERSION_TAG)];
    // Every value below goes into locals. On any failure the method returns false and leaves the
    // store as it was.
    if (!reader.ReadBytes(tag, sizeof(tag)) || std::memcmp(tag, VERSION_TAG, sizeof(tag)) != 0)
        return false;

    HighscoreEntry rows[TABLE_ROWS];
    for (HighscoreEntry& row : rows)
    {
        kaString name;
        int reserved = 0, score = 0, level = 0;
        if (!reader.ReadName(name) || !reader.ReadInt(reserved) || !reader.ReadScrambledInt(score) ||
            !reader.ReadInt(level))
            return false;
        row = HighscoreEntry(name, score, level, reserved);
    }

    unsigned char block[GameOptions::BLOCK_SIZE];
    if (!reader.ReadBytes(block, sizeof(block)))
        return false;
    GameOptions options;
    options.ReadBlock(block);

    int count = 0;
    // The count is checked before any profile is read, so a damaged count cannot make the loop run
    // past MAX_PROFILES.
    if (!reader.ReadInt(count) || count < 0 || count > MAX_PROFILES)
        return false;
    std::vector<PlayerProfile> profiles;
    for (int i = 0; i < count; ++i)
    {
        PlayerProfile profile("");
        if (!ReadProfile(reader, profile))
            return false;
        profiles.push_back(profile);
    }

    kaString currentName;
    if (!reader.ReadName(currentName))
        return false;
    int current = -1;
    // An empty name means no current profile. A name that no profile of the list carries makes the
    // whole file refused.
    if (!currentName.IsEmpty())
    {
        for (size_t i = 0; i < profiles.size() && current < 0; ++i)
        {
            if (profiles[i].GetName().Compare(currentName) == 0)
                current = static_cast<int>(i);
        }
        // The writer only ever names a profile of the list.
        if (current < 0)
            return false;
    }

    for (int i = 0; i < TABLE_ROWS; ++i)
        m_rows[i] = rows[i];
    m_options = options;
    m_profiles = profiles;
    m_current = current;
    // After loading, the profile that plays is also the one selected in the menu.
    m_selected = current;
    return true;
}

// ==== Saving ====
bool ProfileStore::Save()
{
    if (m_refusedFilePending)
    {
        kaString keptAs;
        if (!MoveRefusedFileAside(keptAs))
            return SaveFailed(GetSaveFileName(), "an unreadable file is in the way and could not be moved aside");
        m_refusedFilePending = false;
        if (!keptAs.IsEmpty())
            kaError::Warning("The unreadable save file %s is now kept as %s\n", GetSaveFileName().GetString(),
                             keptAs.GetString());
    }

    std::vector<unsigned char> bytes(VERSION_TAG, VERSION_TAG + sizeof(VERSION_TAG));
    for (const HighscoreEntry& row : m_rows)
    {
        AppendName(bytes, row.GetName());
        AppendInt(bytes, row.GetReserved());
        AppendScrambledInt(bytes, row.GetScore());
        AppendInt(bytes, row.GetLevel());
    }
    unsigned char block[GameOptions::BLOCK_SIZE];
    m_options.WriteBlock(block);
    bytes.insert(bytes.end(), block, block + sizeof(block));

    // A lone unnamed profile is the one the main menu makes by itself; it
    // is not kept.
    const bool loneUnnamed = m_profiles.size() == 1 && m_profiles[0].GetName().IsEmpty();
    // The count and the loop both honour loneUnnamed. The current name then comes out empty, with
    // length 0, and Parse reads that as no current profile.
    AppendInt(bytes, loneUnnamed ? 0 : GetProfileCount());
    for (size_t i = 0; i < m_profiles.size() && !loneUnnamed; ++i)
    {
        const PlayerProfile& profile = m_profiles[i];
        AppendName(bytes, profile.GetName());
        AppendInt(bytes, profile.GetBestCombo());
        AppendInt(bytes, profile.GetBestScore());
        AppendInt(bytes, profile.GetBestLevel());
        AppendInt(bytes, profile.GetBombsMade());
        AppendInt(bytes, profile.GetJokersMade());
        bytes.push_back(profile.GetHelpFlag() ? 1 : 0);
        AppendInt(bytes, profile.GetReserved());
        kaLittleEndian::AppendDouble(bytes, profile.GetPlayTime());
    }
    AppendName(bytes, m_current >= 0 ? m_profiles[m_current].GetName() : kaString(""));

    // The save folder is made on the first save; the new file is complete on
    // disk before it takes the old one's place.
    const kaString folder = kaTessera::GetInstance()->GetSavePath();
    // 0700 lets only the owner into the folder. An empty save path means the current folder, which
    // is not made.
    if (!folder.IsEmpty() && !kaPlatformFiles::MakeFolders(folder, 0700))
        return SaveFailed(folder, std::strerror(errno));
    std::string failedAt;
    if (!kaPlatformFiles::ReplaceFile(GetSaveFileName(), bytes.data(), bytes.size(), failedAt))
        return SaveFailed(failedAt.c_str(), std::strerror(errno));
    // Clearing the error lets the next failure be warned about again.
    m_saveError.Empty();
    m_saveFailedAt.Empty();
    m_saveFailure.Empty();
    return true;
}

bool ProfileStore::SaveFailed(const kaString& where, const char* reason)
{
    // Only the first failure in a run of failed saves is warned about. Each later one just updates
    // the message. The function returns false so that callers can return its result.
    const bool alreadySaid = !m_saveError.IsEmpty();
    m_saveFailedAt = where;
    m_saveFailure = reason;
    m_saveError.Format("The game could not be saved to %s (%s: %s); the file there stays as it was",
                       GetSaveFileName().GetString(), where.GetString(), reason);
    if (!alreadySaid)
        kaError::Warning("%s\n", m_saveError.GetString());
    return false;
}

bool ProfileStore::MoveRefusedFileAside(kaString& keptAs)
{
    // A name of its own for every refused file, so none replaces another.
    keptAs.Empty();
    for (int number = 1; number <= MAX_REFUSED_FILES; ++number)
    {
        const kaString name = GetRefusedFileName(number);
        if (kaPlatformFiles::Exists(name))
            continue;
        // When the free name was found for some reason other than the file not existing, the
        // search stops, since a rename could not be trusted to succeed.
        if (errno != ENOENT)
            return false;
        if (kaPlatformFiles::Rename(GetSaveFileName(), name))
        {
            keptAs = name;
            return true;
        }
        // Nothing left to keep.
        return errno == ENOENT;
    }
    // All MAX_REFUSED_FILES names are taken.
    errno = EEXIST;
    return false;
}

// ==== Resetting the table and editing profiles ====
void ProfileStore::ResetTable(bool keepProfiles)
{
    static const char* const NAMES[TABLE_ROWS] = {"Quillon", "Osric",  "Tarvo",        "Nyla",    "Kestrel",
                                                  "Oriane",  "Lysander", "Fenna", "Rusty Lantern", "Kip Nova"};
    for (int i = 0; i < TABLE_ROWS; ++i)
        m_rows[i] = HighscoreEntry(NAMES[i], 50000 - 5000 * i, 10 - i, 0);
    if (!keepProfiles)
    {
        m_profiles.clear();
        m_current = -1;
        m_selected = -1;
    }
    Save();
}

bool ProfileStore::CanAddProfile() const
{
    return GetProfileCount() < MAX_PROFILES;
}

void ProfileStore::AddProfile(const kaString& name)
{
    if (!CanAddProfile())
        return;
    m_profiles.push_back(PlayerProfile(name));
    // The new profile is the one the name entry names next, so it is the
    // current one too: renaming the current profile then names it alone.
    m_current = GetProfileCount() - 1;
    m_selected = m_current;
}

void ProfileStore::DeleteSelectedProfile()
{
    if (m_selected < 0)
        return;
    // m_selected must be a valid index here. The checks above only rule out -1.
    m_profiles.erase(m_profiles.begin() + m_selected);
    // Another player stays current, under its new number.
    if (m_current == m_selected)
        m_current = -1;
    else if (m_current > m_selected)
        --m_current;
    m_selected = -1;
}

void ProfileStore::SelectProfile(const kaString& name)
{
    m_current = FindProfile(name);
    m_selected = m_current;
}

bool ProfileStore::IsNameTaken(const kaString& name) const
{
    for (int i = 0; i < GetProfileCount(); ++i)
    {
        // The selected profile is skipped, so it can keep its own name when renamed.
        if (i != m_selected && m_profiles[i].GetName().Compare(name) == 0)
            return true;
    }
    return false;
}

ProfileStore::eNameCheck ProfileStore::CheckName(const kaString& name) const
{
    const kaString trimmed = TrimBlanks(name);
    if (trimmed.IsEmpty())
        return NAME_EMPTY;
    return IsNameTaken(trimmed) ? NAME_TAKEN : NAME_OK;
}

bool ProfileStore::NameSelectedProfile(const kaString& typed, bool save)
{
    const kaString name = TrimBlanks(typed);
    // The name is trimmed before it is checked and stored, so " Ann " is saved as "Ann".
    if (CheckName(name) != NAME_OK || m_profiles.empty())
        return false;
    if (m_selected < 0)
    {
        // With no profile selected, the first profile takes the name.
        m_selected = 0;
        if (save)
            Save();
    }
    m_profiles[m_selected].SetName(name);
    if (save)
        Save();
    return true;
}

// ==== Rounds and the current profile ====
int ProfileStore::RecordRound()
{
    int entered = -1;
    if (PlayerProfile* profile = GetCurrentProfile())
    {
        const int score = profile->GetRoundScore();
        if (score > profile->GetBestScore())
            profile->SetBestScore(score);
        for (int i = 0; i < TABLE_ROWS && entered < 0; ++i)
        {
            // The new round goes into the first row whose score is not above its own, so it sits
            // above older equal scores. A round of 45000 points against the default table enters
            // row 1. The rows below shift down by one, and the last row drops off.
            if (m_rows[i].GetScore() <= score)
                entered = i;
        }
        if (entered >= 0)
        {
            for (int i = TABLE_ROWS - 1; i > entered; --i)
                m_rows[i] = m_rows[i - 1];
            m_rows[entered] =
                HighscoreEntry(profile->GetName(), score, profile->GetBestLevel(), profile->GetReserved());
        }
    }
    // The save happens even when there is no current profile. The function then returns -1.
    Save();
    return entered;
}

void ProfileStore::SelectCurrentProfile()
{
    // With no current profile, the first one takes its place, and the menu selects the same
    // profile.
    if (m_current < 0 && !m_profiles.empty())
        m_current = 0;
    m_selected = m_current;
}

// ==== Rows and profiles by number ====
HighscoreEntry& ProfileStore::RowAt(int row)
{
    KA_VERIFY(row >= 0 && row < TABLE_ROWS);
    return m_rows[row];
}

const HighscoreEntry& ProfileStore::RowAt(int row) const
{
    KA_VERIFY(row >= 0 && row < TABLE_ROWS);
    return m_rows[row];
}

PlayerProfile& ProfileStore::GetProfile(int index)
{
    KA_VERIFY(index >= 0 && index < GetProfileCount());
    return m_profiles[index];
}

PlayerProfile* ProfileStore::GetCurrentProfile()
{
    // The pointer points into m_profiles, so adding or deleting a profile can leave it dangling.
    return m_current >= 0 ? &m_profiles[m_current] : nullptr;
}

void ProfileStore::SetSelectedIndex(int index)
{
    // An out-of-range index clears the selection instead of keeping a stale one.
    m_selected = index >= 0 && index < GetProfileCount() ? index : -1;
}

int ProfileStore::FindProfile(const kaString& name) const
{
    for (int i = 0; i < GetProfileCount(); ++i)
    {
        if (m_profiles[i].GetName().Compare(name) == 0)
            return i;
    }
    // -1 is also what SelectProfile stores for a name that no profile carries.
    return -1;
}
