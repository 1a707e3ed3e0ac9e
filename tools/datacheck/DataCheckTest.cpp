// Checks the built data archive the way the game reads it: in every
// language, every language id resolves to an asset of the right kind that
// decodes and fits where the game puts it, and every text is one the game
// can draw in its place. Runs in the game folder, where data.dat is the
// only data.
#include "Inventory.h"
#include "LanguageCheck.h"
#include "engine/kaAssetSource.h"
#include "engine/kaAudioDevice.h"
#include "engine/kaLanguageDatabase.h"
#include "engine/kaMusic.h"
#include "engine/kaSound.h"
#include "engine/kaSprite.h"
#include "engine/kaTessera.h"
#include "engine/kaVideoSystem.h"
#include "game/GameLanguages.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unzip.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Sections:
//   Reading assets from the archive
//   Sprite descriptions
//   Test fixture
//   The archive, the icon, the languages and the ids
//   Pictures, buttons and panels
//   Sprites, sounds, music and the font
//   Planted faults

// ==== Reading assets from the archive ====
namespace
{
// The deleter lets a unique_ptr free surfaces with SDL_FreeSurface. An empty Surface means the
// load failed.
struct SurfaceDeleter
{
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Gives the current language's string for id, or "" when it is empty. For asset ids, this caption
// is the path that the tests load.
std::string Caption(int id)
{
    const kaString& text = kaLanguageDatabase::GetInstance()->GetString(id);
    return text.IsEmpty() ? std::string() : std::string(text.GetString());
}

// Decodes an image member the way the surfaces do: by the type after the last ".".
Surface LoadImage(const std::string& path)
{
    // If the source gives no memory stream, an empty Surface is returned, and CheckedImage reports
    // it as not decoding.
    const kaAssetSource source(path.c_str(), kaAssetSource::KIND_PICTURE);
    SDL_RWops* stream = source.OpenMemoryStream();
    if (!stream)
        return Surface();
    const kaString hint = source.GetTypeHint();
    // With freesrc 1, SDL_image closes the stream itself, so no path here leaks it. An empty hint
    // is passed as "".
    return Surface(IMG_LoadTyped_RW(stream, 1, const_cast<char*>(hint.IsEmpty() ? "" : hint.GetString())));
}

std::string ReadText(const std::string& path)
{
    const kaAssetSource source(path.c_str(), kaAssetSource::KIND_TEXT);
    // An asset that is not in memory reads as "". ParseDescription rejects that as not starting
    // with SPRANIM.
    if (!source.IsInMemory())
        return std::string();
    return std::string(reinterpret_cast<const char*>(source.GetData()), source.GetSize());
}

// Every pixel that a 16-bit display would turn into the colour key must be
// the key itself: anything else would vanish by accident.
int PixelsNearKey(SDL_Surface* image)
{
    // The colour key is exactly 255, 0, 255. A 16-bit 565 display keeps only the top 5 bits of red
    // and blue and the top 6 of green. So red and blue from 248 to 255 both become 31, and green
    // from 0 to 3 becomes 0. For example, 250, 2, 252 would turn into the key and counts here.
    int near = 0;
    SDL_LockSurface(image);
    const int bpp = image->format->BytesPerPixel;
    for (int y = 0; y < image->h; ++y)
        for (int x = 0; x < image->w; ++x)
        {
            // The row is found through pitch, which may be wider than w * bpp. Copying bpp bytes
            // into a zeroed value lets the same loop read 1- to 4-byte pixels.
            const Uint8* p = static_cast<Uint8*>(image->pixels) + y * image->pitch + x * bpp;
            Uint32 value = 0;
            std::memcpy(&value, p, bpp);
            Uint8 r, g, b;
            SDL_GetRGB(value, image->format, &r, &g, &b);
            const bool key = r == 255 && g == 0 && b == 255;
            if (!key && r >= 248 && g <= 3 && b >= 248)
                ++near;
        }
    SDL_UnlockSurface(image);
    return near;
}

// ==== Sprite descriptions ====
// A sprite description read as the archive reader does: the text split at
// every "=", each piece after the first starting with one value.
struct Description
{
    // valid stays false until the whole text has parsed, and problem then says which check stopped
    // it.
    bool valid = false;
    std::string problem;
    int animations = 0;
    std::string bitmap;
    int alpha = 0;
    int width = 0, height = 0;
    // totalFrames is the sum of frames over all animations; for example, animations of 8 and 4
    // frames give 12.
    int totalFrames = 0;
};

bool ReadInt(const std::string& piece, int& value, std::string& problem)
{
    std::istringstream in(piece);
    std::string word;
    in >> word;
    // Only the first word of the piece is read, and it must be all digits. So a sign, "-1" or
    // "+1", is rejected along with anything that is not a number.
    if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos)
    {
        problem = "not a decimal number: " + word;
        return false;
    }
    // "0" alone is accepted, but "07" is rejected.
    if (word.size() > 1 && word[0] == '0')
    {
        problem = "leading 0 would read as octal: " + word;
        return false;
    }
    // Nine digits reach at most 999,999,999, below the int limit of 2,147,483,647, so stoi cannot
    // overflow.
    if (word.size() > 9)
    {
        problem = "number too large: " + word;
        return false;
    }
    value = std::stoi(word);
    return true;
}

// Example: one animation needs 7 + 4 = 11 pieces. Piece 1 is the count, 2 the bitmap, 3 the
// collision value (read, then not kept), 4 alpha, 5 width and 6 height. Each animation a then
// fills pieces 7 + 4a to 10 + 4a. Its first piece is not read, and mode, frames and fps come from
// 8 + 4a, 9 + 4a and 10 + 4a.
Description ParseDescription(const std::string& text)
{
    Description d;
    std::vector<std::string> pieces;
    size_t start = 0;
    // Each "=" closes the piece before it; the text after the last "=" is pushed as the final
    // piece.
    for (size_t eq = text.find('='); eq != std::string::npos; eq = text.find('=', start))
    {
        pieces.push_back(text.substr(start, eq - start));
        start = eq + 1;
    }
    pieces.push_back(text.substr(start));
    // A first piece shorter than seven characters compares unequal, so it is rejected too.
    if (pieces[0].compare(0, 7, "SPRANIM") != 0)
    {
        d.problem = "does not start with SPRANIM";
        return d;
    }
    if (pieces.size() < 7)
    {
        d.problem = "too few values";
        return d;
    }
    int collision = 0;
    std::istringstream bitmap(pieces[2]);
    bitmap >> d.bitmap;
    if (!ReadInt(pieces[1], d.animations, d.problem) || !ReadInt(pieces[3], collision, d.problem) ||
        !ReadInt(pieces[4], d.alpha, d.problem) || !ReadInt(pieces[5], d.width, d.problem) ||
        !ReadInt(pieces[6], d.height, d.problem))
        return d;
    // Example: an animation count of 2 needs exactly 15 pieces, and 14 or 16 are both rejected.
    // The count is checked to be 1 or more before it is used in the size.
    if (d.animations < 1 || pieces.size() != 7 + 4u * d.animations)
    {
        d.problem = "animation count does not match the animations written";
        return d;
    }
    for (int a = 0; a < d.animations; ++a)
    {
        int mode = 0, frames = 0, fps = 0;
        if (!ReadInt(pieces[8 + 4 * a], mode, d.problem) || !ReadInt(pieces[9 + 4 * a], frames, d.problem) ||
            !ReadInt(pieces[10 + 4 * a], fps, d.problem))
            return d;
        // A mode with none of its low four bits set counts as having no play mode.
        if (frames < 1 || fps < 1 || !(mode & 15))
        {
            d.problem = "an animation without frames, speed or play mode";
            return d;
        }
        d.totalFrames += frames;
    }
    d.valid = true;
    return d;
}

// ==== Test fixture ====
using Entry = Inventory::sEntry;

class DataCheck : public testing::Test
{
protected:
    // setenv with overwrite 0 keeps drivers that the caller has already set. English is made
    // current last, because the tests that do not loop over languages read English captions.
    static void SetUpTestSuite()
    {
        // Headless unless the caller chose drivers.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The game's own audio device: 22050 Hz, 16-bit stereo.
        kaAudioDevice::GetInstance()->Open();
        TTF_Init();
        // unzOpen gives null when data.dat is missing; the first test asserts on that.
        kaTessera::g_sDataFile = unzOpen("data.dat");
        GameLanguages::RegisterAll(*kaLanguageDatabase::GetInstance());
        kaLanguageDatabase::GetInstance()->SetLanguage(GameLanguages::ENGLISH);
    }
    static void TearDownTestSuite()
    {
        kaLanguageDatabase::GetInstance()->SetLanguage(GameLanguages::ENGLISH);
        // The archive is closed only if it was opened, and the pointer is cleared either way.
        if (kaTessera::g_sDataFile)
            unzClose(kaTessera::g_sDataFile);
        kaTessera::g_sDataFile = nullptr;
        TTF_Quit();
        kaAudioDevice::GetInstance()->Close();
    }

    // Makes each language current in turn and calls check with its name;
    // English is current again afterwards.
    template <class Check>
    static void ForEachLanguage(Check check)
    {
        // SCOPED_TRACE adds the language's name to every failure inside check. A failed ASSERT in
        // check returns only from check, so the loop goes on to the next language.
        for (int id = 0; id < GameLanguages::GetCount(); ++id)
        {
            kaLanguageDatabase::GetInstance()->SetLanguage(id);
            SCOPED_TRACE(GameLanguages::FindById(id)->name);
            check(std::string(GameLanguages::FindById(id)->name));
        }
        kaLanguageDatabase::GetInstance()->SetLanguage(GameLanguages::ENGLISH);
    }

    // The language's ids and captions as the game reads them.
    static LanguageCheck::sLanguage LoadLanguage(int id)
    {
        kaLanguageDatabase* database = kaLanguageDatabase::GetInstance();
        database->SetLanguage(id);
        LanguageCheck::sLanguage language;
        kaStringDatabase* strings = database->GetStringDatabase();
        language.name = strings->GetLanguageName().IsEmpty() ? "" : strings->GetLanguageName().GetString();
        for (const int stringId : strings->GetIds())
            language.captions[stringId] = Caption(stringId);
        database->SetLanguage(GameLanguages::ENGLISH);
        return language;
    }

    // Failures are reported with EXPECT so callers can go on. The image is returned even when it
    // has pixels near the key.
    static Surface CheckedImage(const std::string& path)
    {
        Surface image = LoadImage(path);
        EXPECT_TRUE(image) << path << " does not decode";
        if (image)
        {
            EXPECT_EQ(PixelsNearKey(image.get()), 0) << path << " has pixels that turn into the colour key";
        }
        return image;
    }

    // A limit of 0 or less leaves that side unchecked.
    static void ExpectAtMost(const std::string& what, SDL_Surface* image, int w, int h)
    {
        if (w > 0)
        {
            EXPECT_LE(image->w, w) << what;
        }
        if (h > 0)
        {
            EXPECT_LE(image->h, h) << what;
        }
    }
};

// ==== The archive, the icon, the languages and the ids ====
TEST_F(DataCheck, GameFolderHoldsTheArchiveAndNoLooseData)
{
    struct stat info;
    EXPECT_EQ(stat("data.dat", &info), 0);
    // stat gives 0 when the path exists, so no folder named "data" may exist beside the archive.
    EXPECT_NE(stat("data", &info), 0) << "loose data would hide the archive's";
    ASSERT_NE(kaTessera::g_sDataFile, nullptr);
    EXPECT_STREQ(kaLanguageDatabase::GetInstance()->GetStringDatabase()->GetLanguageName(), "english");
}

// The window's icon is a round marble on a see-through square.
TEST_F(DataCheck, WindowIconIsAMarbleWithSeeThroughCorners)
{
    const Surface icon = LoadImage("data/icon.png");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->w, 64);
    EXPECT_EQ(icon->h, 64);
    // Without an alpha mask the corners could not be see-through, so the pixel checks below are
    // skipped.
    ASSERT_NE(icon->format->Amask, 0u);
    const auto alphaAt = [&](int x, int y) {
        Uint32 value = 0;
        // The pixel is read as in PixelsNearKey, and the lambda is called only while the surface
        // is locked.
        std::memcpy(&value, static_cast<Uint8*>(icon->pixels) + y * icon->pitch + x * icon->format->BytesPerPixel,
                    icon->format->BytesPerPixel);
        Uint8 r, g, b, a;
        SDL_GetRGBA(value, icon->format, &r, &g, &b, &a);
        return a;
    };
    SDL_LockSurface(icon.get());
    for (const auto& corner : {std::make_pair(0, 0), std::make_pair(63, 0), std::make_pair(0, 63), std::make_pair(63, 63)})
        EXPECT_EQ(alphaAt(corner.first, corner.second), 0) << corner.first << "," << corner.second;
    EXPECT_EQ(alphaAt(32, 32), 255);
    SDL_UnlockSurface(icon.get());
}

// The archive's language files are the table's, no more and no fewer.
TEST_F(DataCheck, TheArchiveHoldsTheFileOfEveryLanguageAndNoOther)
{
    std::set<std::string> files;
    ASSERT_EQ(unzGoToFirstFile(kaTessera::g_sDataFile), UNZ_OK);
    do
    {
        char name[256];
        unz_file_info info;
        // Names of 256 characters or more do not fit the buffer; only names ending in ".xml" and
        // longer than ".xml" itself are kept.
        ASSERT_EQ(unzGetCurrentFileInfo(kaTessera::g_sDataFile, &info, name, sizeof(name), nullptr, 0, nullptr, 0),
                  UNZ_OK);
        const std::string member = name;
        if (member.size() > 4 && member.compare(member.size() - 4, 4, ".xml") == 0)
            files.insert(member);
    } while (unzGoToNextFile(kaTessera::g_sDataFile) == UNZ_OK);
    std::set<std::string> table;
    for (int id = 0; id < GameLanguages::GetCount(); ++id)
        table.insert(GameLanguages::FindById(id)->file);
    // Both are sets, so the comparison ignores order, and a file named twice in the table counts
    // once.
    EXPECT_EQ(files, table);
}

// Every language has English's ids and no others, names assets that are
// there (its own pictures where they carry words), and has texts that the
// game's font draws in their places.
TEST_F(DataCheck, EveryLanguageIsRightBesideEnglish)
{
    // The id 0 caption names the font, which the font test also opens. Its bytes and a reader for
    // asset text are what LanguageCheck checks paths and text widths with.
    const LanguageCheck check([](const std::string& path) { return ReadText(path); }, ReadText(Caption(0)));
    // English is loaded once and compared with every language, itself included, which must show no
    // problems.
    const LanguageCheck::sLanguage english = LoadLanguage(GameLanguages::ENGLISH);
    for (int id = 0; id < GameLanguages::GetCount(); ++id)
    {
        const LanguageCheck::sLanguage language = LoadLanguage(id);
        EXPECT_EQ(language.name, GameLanguages::FindById(id)->name);
        // All problems are joined into one string so that one failure shows every one of them.
        std::string problems;
        for (const std::string& problem : check.Problems(english, language))
            problems += problem + "\n";
        EXPECT_EQ(problems, "") << GameLanguages::FindById(id)->name;
    }
}

TEST_F(DataCheck, EveryIdHasItsOwnEntryWithADescriptor)
{
    ForEachLanguage([](const std::string&) {
        kaStringDatabase* db = kaLanguageDatabase::GetInstance()->GetStringDatabase();
        ASSERT_NE(db, nullptr);
        for (const Entry& e : Inventory::All())
        {
            EXPECT_TRUE(db->HasString(e.id)) << "id " << e.id << " would fall back to the font";
            EXPECT_FALSE(db->GetDescriptor(e.id).IsEmpty()) << "id " << e.id;
            const std::string caption = Caption(e.id);
            EXPECT_FALSE(caption.empty()) << "id " << e.id;
            // Captions of kinds other than TXT and BAKED are asset paths. They must start with
            // "data/" and hold no space, "=" or backslash.
            if (e.kind != Inventory::TXT && e.kind != Inventory::BAKED)
            {
                EXPECT_EQ(caption.find_first_of(" =\\"), std::string::npos) << "id " << e.id << ": " << caption;
                EXPECT_EQ(caption.compare(0, 5, "data/"), 0) << "id " << e.id << ": " << caption;
            }
        }
    });
}

// ==== Pictures, buttons and panels ====
TEST_F(DataCheck, PicturesDecodeAtTheirSizes)
{
    // seen is shared across languages, so a path used by several languages is decoded and reported
    // once.
    std::set<std::string> seen;
    ForEachLanguage([&seen](const std::string&) {
        for (const Entry& e : Inventory::All())
        {
            if (e.kind != Inventory::IMG || !seen.insert(Caption(e.id)).second)
                continue;
            const Surface image = CheckedImage(Caption(e.id));
            // An entry with w above 0 must decode at exactly w by h.
            if (image && e.w > 0)
            {
                EXPECT_EQ(image->w, e.w) << "id " << e.id << ": " << Caption(e.id);
                EXPECT_EQ(image->h, e.h) << "id " << e.id << ": " << Caption(e.id);
            }
        }
    });
}

TEST_F(DataCheck, ButtonsHaveFacesOfOneSize)
{
    std::set<std::string> seen;
    ForEachLanguage([&seen](const std::string&) {
        for (const Entry& e : Inventory::All())
        {
            if (e.kind != Inventory::BTN || !seen.insert(Caption(e.id)).second)
                continue;
            std::vector<Surface> faces;
            for (const std::string& file : Inventory::Files(e, Caption(e.id)))
                faces.push_back(CheckedImage(file));
            // If the first face does not decode, CheckedImage has already reported it, and there
            // is no size to compare the other faces with.
            if (!faces[0])
                continue;
            for (const Surface& face : faces)
            {
                if (!face)
                    continue;
                EXPECT_EQ(face->w, faces[0]->w) << Caption(e.id);
                EXPECT_EQ(face->h, faces[0]->h) << Caption(e.id);
            }
            ExpectAtMost("button " + Caption(e.id), faces[0].get(), e.w, e.h);
        }
    });
}

TEST_F(DataCheck, TogglesHaveFourFacesAndSlidersTheirKnob)
{
    // For ids 14 and 47, files[3] gives the size that the first three faces must each have.
    for (int id : {14, 47})
    {
        const std::vector<std::string> files = Inventory::Files(*Inventory::Find(id), Caption(id));
        const Surface size = CheckedImage(files[3]);
        for (int face = 0; face < 3; ++face)
        {
            const Surface image = CheckedImage(files[face]);
            if (image && size)
            {
                EXPECT_EQ(image->w, size->w) << files[face];
                EXPECT_EQ(image->h, size->h) << files[face];
            }
        }
    }
    // For ids 20 and 21, files[0] is the track and files[1] is the knob.
    for (int id : {20, 21})
    {
        const std::vector<std::string> files = Inventory::Files(*Inventory::Find(id), Caption(id));
        const Surface track = CheckedImage(files[0]);
        const Surface knob = CheckedImage(files[1]);
        if (track && knob)
        {
            EXPECT_EQ(knob->h, track->h) << "the knob is drawn top-aligned on the track";
            EXPECT_LT(knob->w, track->w);
        }
    }
}

// Where the widgets sit on the panels, so each panel must hold them.
TEST_F(DataCheck, PanelsHoldTheirWidgets)
{
    // Decodes the first file that an entry's caption expands to.
    const auto face = [](int id) { return CheckedImage(Inventory::Files(*Inventory::Find(id), Caption(id)).front()); };
    ForEachLanguage([&face](const std::string&) {
        const Surface options = CheckedImage(Caption(10));
        const Surface players = CheckedImage(Caption(11));
        const Surface name = CheckedImage(Caption(15));
        const Surface result = CheckedImage(Caption(400));
        const Surface track = face(20);
        const Surface check = CheckedImage(Inventory::Files(*Inventory::Find(47), Caption(47)).back());
        const Surface row = CheckedImage(Inventory::Files(*Inventory::Find(14), Caption(14)).back());
        const Surface value = face(406);
        const Surface close = face(46);
        const Surface cancel = face(45);
        const Surface nameCancel = face(103);
        const Surface badge = CheckedImage(Caption(401));
        // A failed ASSERT here ends the checks for this language only; ForEachLanguage goes on to
        // the next.
        ASSERT_TRUE(options && players && name && result && track && check && row && value && close && cancel &&
                    nameCancel && badge);
        // Options: sliders at (284, 85) and (284, 149), the full-screen box
        // at (284, 206), value buttons at (284, 262) and (284, 318), Close
        // at (195, 406).
        EXPECT_GE(options->w, 284 + track->w);
        EXPECT_GE(options->w, 284 + value->w);
        // With value buttons at y 262, a check box placed at y 206 may be at most 56 px high.
        EXPECT_LE(206 + check->h, 262) << "the full-screen box runs into the window size";
        EXPECT_LE(262 + value->h, 318);
        EXPECT_LE(318 + value->h, 406);
        EXPECT_GE(options->h, 406 + close->h);
        // 64 + 9 * 30 is 334, which fits under 338; a 31 px row would reach 343.
        EXPECT_LE(64 + 9 * row->h, 338) << "nine player rows run into the buttons";
        EXPECT_GE(players->w, 64 + row->w);
        EXPECT_GE(players->w, 316 + cancel->w);
        EXPECT_GE(players->h, 464) << "no room for the message strip under the buttons";
        // The name panel must be at least 429 px wide.
        EXPECT_GE(name->w, 56 + 373);
        EXPECT_GE(name->h, 214) << "no room for the message strip under the buttons";
        EXPECT_GE(name->h, 134 + nameCancel->h);
        // The end of a round: buttons at x 20, 182 and 344 from y 380, the
        // badge at (160, 326) between the captions and the buttons.
        for (int id : {402, 403, 404})
        {
            const Surface button = face(id);
            ASSERT_TRUE(button);
            // Buttons 156 px wide at x 20, 182 and 344 end at 176, 338 and 500, so none overlaps
            // the next, and the panel must be at least 500 wide.
            EXPECT_LE(button->w, 156) << id;
            EXPECT_GE(result->h, 380 + button->h) << id;
        }
        EXPECT_LE(326 + badge->h, 380);
        EXPECT_GE(result->w, 344 + 156);
        // Every panel must fit the 800 by 600 screen.
        for (SDL_Surface* panel : {options.get(), players.get(), name.get(), result.get()})
            ExpectAtMost("panel", panel, 800, 600);
    });
}

// ==== Sprites, sounds, music and the font ====
TEST_F(DataCheck, SpriteDescriptionsParseAndTheirBitmapsHoldEveryFrame)
{
    std::vector<Entry> sprites;
    for (const Entry& e : Inventory::All())
        if (e.kind == Inventory::SPR)
            sprites.push_back(e);
    // The mouse cursor is named in code, not through an id.
    Entry cursor;
    cursor.id = -1;
    cursor.kind = Inventory::SPR;
    sprites.push_back(cursor);
    // Maps each bitmap to the alpha of the first sprite seen using it.
    std::map<std::string, int> alphaOfBitmap;
    std::set<std::string> seen;
    ForEachLanguage([&](const std::string&) {
        for (const Entry& e : sprites)
        {
            // The caption, or the cursor's path, is the base name of the sprite; its description
            // is that path plus ".anm".
            const std::string path =
                (e.id < 0 ? std::string("data/common/sprites/tf_cursor") : Caption(e.id)) + ".anm";
            if (!seen.insert(path).second)
                continue;
            SCOPED_TRACE(path);
            const Description d = ParseDescription(ReadText(path));
            // Without a valid description nothing below can be checked, so the rest of this
            // language's sprites are skipped.
            ASSERT_TRUE(d.valid) << d.problem;
            EXPECT_EQ(d.bitmap.find("##"), std::string::npos);
            EXPECT_GE(d.totalFrames, e.frames);
            EXPECT_GE(d.animations, e.animations);
            // An alpha below 0 means any alpha is allowed.
            if (e.alpha >= 0)
            {
                EXPECT_EQ(d.alpha, e.alpha);
            }
            // A 64 by 64 entry must be exactly that size; otherwise the entry's w and h, where
            // above 0, are upper limits.
            if (e.w == 64 && e.h == 64)
            {
                EXPECT_EQ(d.width, 64);
                EXPECT_EQ(d.height, 64);
            }
            else
            {
                if (e.w > 0)
                {
                    EXPECT_LE(d.width, e.w);
                }
                if (e.h > 0)
                {
                    EXPECT_LE(d.height, e.h);
                }
            }
            // emplace keeps the first alpha recorded for a bitmap, so a later sprite naming the
            // same bitmap with another alpha fails here.
            const auto shared = alphaOfBitmap.emplace(d.bitmap, d.alpha);
            EXPECT_EQ(shared.first->second, d.alpha) << d.bitmap << " is shared by alpha and plain sprites";

            const Surface bitmap = CheckedImage(d.bitmap);
            if (!bitmap)
                continue;
            // These guard the % and / below against division by zero.
            ASSERT_GT(d.width, 0);
            ASSERT_GT(d.height, 0);
            EXPECT_EQ(bitmap->w % d.width, 0);
            EXPECT_EQ(bitmap->h % d.height, 0);
            const int perRow = bitmap->w / d.width;
            // Example: a 256 by 128 bitmap with 64 by 64 frames holds 4 per row in 2 rows, which
            // is 8 cells, and they must cover totalFrames.
            EXPECT_GE(perRow * (bitmap->h / d.height), d.totalFrames);
            if (e.id == 5)
            {
                // The text entry draws the whole bitmap as its cursor.
                EXPECT_EQ(bitmap->w, d.width);
                EXPECT_EQ(bitmap->h, d.height);
            }
        }
    });
}

TEST_F(DataCheck, SoundsAndMusicDecode)
{
    for (const Entry& e : Inventory::All())
    {
        if (e.kind != Inventory::SND && e.kind != Inventory::MUS)
            continue;
        const std::string path = Caption(e.id);
        const kaAssetSource source(path.c_str(), e.kind == Inventory::SND ? kaAssetSource::KIND_SOUND : kaAssetSource::KIND_MUSIC);
        SDL_RWops* stream = source.OpenMemoryStream();
        ASSERT_NE(stream, nullptr) << path << ": " << source.GetFailure();
        // The sound loader is given freesrc 1 and closes its stream. The music's stream is closed
        // at the end of the else branch, after the music is freed.
        if (e.kind == Inventory::SND)
        {
            EXPECT_EQ(path.substr(path.size() - 4), ".wav");
            Mix_Chunk* chunk = Mix_LoadWAV_RW(stream, 1);
            EXPECT_NE(chunk, nullptr) << path << ": " << Mix_GetError();
            if (chunk)
            {
                EXPECT_GT(chunk->alen, 0u) << path;
                Mix_FreeChunk(chunk);
            }
        }
        else
        {
            EXPECT_EQ(path.substr(path.size() - 4), ".ogg");
            Mix_Music* music = Mix_LoadMUS_RW(stream);
            EXPECT_NE(music, nullptr) << path << ": " << Mix_GetError();
            if (music)
                Mix_FreeMusic(music);
            SDL_RWclose(stream);
        }
    }
}

TEST_F(DataCheck, FontOpensAtEverySizeAndKeepsTheTableClearOfTheStatistics)
{
    // One memory source is opened three times. Each TTF_OpenFontRW gets a stream of its own, with
    // freesrc 1.
    const kaAssetSource source(Caption(0).c_str(), kaAssetSource::KIND_FONT);
    ASSERT_TRUE(source.IsInMemory());
    std::map<int, TTF_Font*> fonts;
    for (int size : {24, 20, 16})
    {
        fonts[size] = TTF_OpenFontRW(source.OpenMemoryStream(), 1, size);
        ASSERT_NE(fonts[size], nullptr) << size;
    }
    int w = 0, h = 0;
    ASSERT_EQ(TTF_SizeText(fonts[20], "TEST", &w, &h), 0);
    // Ten rows of 22 px from y 160 end at 380, within 390; at 23 px they would reach 390.
    EXPECT_LE(h, 22) << "ten table rows from y 160 would reach the statistics at y 390";
    for (auto& font : fonts)
        TTF_CloseFont(font.second);
}

// The engine's own loaders on a headless 16-bit display, as the game calls them.
TEST_F(DataCheck, EngineLoadsEverySpriteSoundAndMusic)
{
    // The display is 800 by 600, windowed, at 16 bits, and must open before the engine's loaders
    // run; Quit at the end closes it.
    ASSERT_NE(kaVideoSystem::GetInstance()->Init(800, 600, false, 16), nullptr);
    std::set<std::string> seen;
    ForEachLanguage([&seen](const std::string&) {
        for (const Entry& e : Inventory::All())
        {
            const std::string path = Caption(e.id);
            if (!seen.insert(path).second)
                continue;
            if (e.kind == Inventory::SPR)
            {
                kaSprite sprite;
                EXPECT_TRUE(sprite.Create(path.c_str())) << path;
                EXPECT_NE(sprite.GetSpriteSurface(), nullptr) << path;
                EXPECT_GE(sprite.GetAnimCount(), e.animations) << path;
                EXPECT_GT(sprite.GetWidth(), 0) << path;
                EXPECT_GT(sprite.GetHeight(), 0) << path;
            }
            else if (e.kind == Inventory::SND)
            {
                kaSound sound;
                EXPECT_TRUE(sound.Load(path.c_str())) << path;
            }
            else if (e.kind == Inventory::MUS)
            {
                kaMusic music;
                EXPECT_TRUE(music.Init(path.c_str())) << path;
            }
        }
    });
    kaSprite cursor;
    // The cursor has no id, so it is loaded by its base path, without ".anm", as the captions are.
    EXPECT_TRUE(cursor.Create("data/common/sprites/tf_cursor"));
    kaVideoSystem::GetInstance()->Quit();
}

// ==== Planted faults ====
// The language check on the archive's own German, with one fault planted
// at a time: each must be found, and be the only thing found.
TEST_F(DataCheck, EachFaultPlantedInALanguageIsFoundAndNothingElse)
{
    using Language = LanguageCheck::sLanguage;
    const Language english = LoadLanguage(GameLanguages::ENGLISH);
    const Language german = LoadLanguage(GameLanguages::FindByName("german")->id);
    const LanguageCheck check(ReadText, ReadText(Caption(0)));
    // German as shipped must show no problems, so the single message expected in each case below
    // comes from the planted fault alone.
    ASSERT_EQ(check.Problems(english, german), std::vector<std::string>{}) << "the German file as shipped";

    // The expected message for this text takes its width from check.Width, so no pixel count is
    // written into the test.
    const std::string wide = "Der allerbeste Punktestand aller Zeiten:";
    struct Case
    {
        const char* fault;
        std::function<void(Language&)> plant;
        std::string found;
    };
    // Each case gives a label for failures, a change to make to a copy of German, and the one
    // problem that must be reported.
    const Case cases[] = {
        {"an id English has is missing", [](Language& l) { l.captions.erase(35); },
         "german lacks id 35, which english has"},
        {"an id English lacks", [](Language& l) { l.captions[999] = "Rest"; }, "german has id 999, which english lacks"},
        {"a missing asset", [](Language& l) { l.captions[24] = "data/gui/german/nowhere.png"; },
         "german id 24 names data/gui/german/nowhere.png, which the data lacks"},
        {"a text wider than its place", [&wide](Language& l) { l.captions[235] = wide; },
         "german id 235 \"" + wide + "\" is " + std::to_string(check.Width(wide, 16)) +
             " px wide at size 16, where its place holds 130"},
        {"a character the font lacks", [](Language& l) { l.captions[232] = "Neuer Spieler \xE4\xB8\xAD"; },
         "german id 232 \"Neuer Spieler \xE4\xB8\xAD\" has U+4E2D, which the game's font lacks: it would show a box"},
        {"an accent the font library cuts off", [](Language& l) { l.captions[232] = "\xC3\x96" "de"; },
         "german id 232 \"\xC3\x96" "de\" has U+00D6, which rises above the font and would be cut off at size 24"},
        {"a lost placeholder", [](Language& l) { l.captions[311] = "Speichern ging nicht: {2}"; },
         "german id 311 \"Speichern ging nicht: {2}\" does not have the placeholders of english's \"The game "
         "could not be saved in {1}: {2}\""},
        {"English's picture where words are", [](Language& l) { l.captions[35] = "data/gui/btn_play"; },
         "german id 35 names english's data/gui/btn_play, but its words need a picture of its own"},
        {"its own file where no words are", [](Language& l) { l.captions[9] = "data/gui/german/main_left.png"; },
         "german id 9 names data/gui/german/main_left.png, not english's data/gui/main_right.png, for an asset "
         "without words"},
    };
    for (const Case& c : cases)
    {
        // Each case plants its fault in a fresh copy, so faults never add up from case to case.
        Language planted = german;
        c.plant(planted);
        EXPECT_EQ(check.Problems(english, planted), std::vector<std::string>{c.found}) << c.fault;
    }
}
}
