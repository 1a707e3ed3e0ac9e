// Checks the built data archive the way the game reads it: every language
// id resolves to an asset of the right kind that decodes and fits where the
// game puts it. Runs in the game folder, where data.dat is the only data.
#include "engine/kaAssetSource.h"
#include "engine/kaAudioDevice.h"
#include "engine/kaLanguageDatabase.h"
#include "engine/kaMusic.h"
#include "engine/kaSound.h"
#include "engine/kaSprite.h"
#include "engine/kaTessera.h"
#include "engine/kaVideoSystem.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unzip.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Sections:
//   Reading assets from the archive
//   Sprite descriptions
//   What every id must be
//   Test fixture
//   The archive, the icon and the ids
//   Pictures, buttons and panels
//   Sprites, sounds, music and the font

// ==== Reading assets from the archive ====
namespace
{
struct SurfaceDeleter
{
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

std::string Caption(int id)
{
    const kaString& text = kaLanguageDatabase::GetInstance()->GetString(id);
    return text.IsEmpty() ? std::string() : std::string(text.GetString());
}

// Decodes an image member the way the surfaces do: by the type after the last ".".
Surface LoadImage(const std::string& path)
{
    const kaAssetSource source(path.c_str(), kaAssetSource::KIND_PICTURE);
    SDL_RWops* stream = source.OpenMemoryStream();
    if (!stream)
        return Surface();
    const kaString hint = source.GetTypeHint();
    return Surface(IMG_LoadTyped_RW(stream, 1, const_cast<char*>(hint.IsEmpty() ? "" : hint.GetString())));
}

std::string ReadText(const std::string& path)
{
    const kaAssetSource source(path.c_str(), kaAssetSource::KIND_TEXT);
    if (!source.IsInMemory())
        return std::string();
    return std::string(reinterpret_cast<const char*>(source.GetData()), source.GetSize());
}

// Every pixel that a 16-bit display would turn into the colour key must be
// the key itself: anything else would vanish by accident.
int PixelsNearKey(SDL_Surface* image)
{
    int near = 0;
    SDL_LockSurface(image);
    const int bpp = image->format->BytesPerPixel;
    for (int y = 0; y < image->h; ++y)
        for (int x = 0; x < image->w; ++x)
        {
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
    bool valid = false;
    std::string problem;
    int animations = 0;
    std::string bitmap;
    int alpha = 0;
    int width = 0, height = 0;
    int totalFrames = 0;
};

bool ReadInt(const std::string& piece, int& value, std::string& problem)
{
    std::istringstream in(piece);
    std::string word;
    in >> word;
    if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos)
    {
        problem = "not a decimal number: " + word;
        return false;
    }
    if (word.size() > 1 && word[0] == '0')
    {
        problem = "leading 0 would read as octal: " + word;
        return false;
    }
    if (word.size() > 9)
    {
        problem = "number too large: " + word;
        return false;
    }
    value = std::stoi(word);
    return true;
}

Description ParseDescription(const std::string& text)
{
    Description d;
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t eq = text.find('='); eq != std::string::npos; eq = text.find('=', start))
    {
        pieces.push_back(text.substr(start, eq - start));
        start = eq + 1;
    }
    pieces.push_back(text.substr(start));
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

// ==== What every id must be ====
enum Kind
{
    IMG, // a picture of an exact size (0: sized by its panel)
    BTN, // button faces _N and _H, at most the given size (0: no limit)
    TGL, // four toggle faces
    SLD, // slider track and knob
    SPR, // sprite description: frame size (0: any), least frame count, animations, alpha flag
    SND,
    MUS,
    TTF,
    TXT
};

struct Entry
{
    int id;
    Kind kind;
    int w = 0, h = 0;    // exact (IMG) or largest (BTN, TGL, SPR frame) size; 0 = free
    int frames = 1;      // SPR: least number of frames
    int animations = 1;  // SPR: least number of animations
    int alpha = -1;      // SPR: required alpha flag, -1 = either
};

Entry Img(int id, int w, int h) { return Entry{id, IMG, w, h}; }
Entry Btn(int id, int w = 0, int h = 0) { return Entry{id, BTN, w, h}; }
Entry Spr(int id, int w, int h, int frames = 1, int animations = 1, int alpha = -1)
{
    return Entry{id, SPR, w, h, frames, animations, alpha};
}
Entry Of(int id, Kind kind) { return Entry{id, kind}; }

// Every id the game looks up, with what each one must be.
std::vector<Entry> Inventory()
{
    std::vector<Entry> all = {
        Of(0, TTF), Btn(2, 0, 90), Spr(5, 4, 26, 1), Img(8, 293, 394), Img(9, 389, 583), Img(10, 0, 0), Img(11, 0, 0),
        Img(12, 800, 600), Img(13, 467, 126), Of(14, TGL), Img(15, 0, 0), Btn(16, 204), Img(17, 373, 28),
        Img(18, 373, 28), Img(19, 373, 28), Of(20, SLD), Of(21, SLD), Img(22, 688, 520), Btn(23, 138),
        Img(24, 800, 600), Btn(25, 286, 58), Btn(26, 0, 59), Spr(29, 212, 0), Spr(30, 212, 0, 5), Btn(31, 228, 78),
        Btn(32, 228, 78), Btn(33, 228, 78), Of(47, TGL), Img(48, 479, 178), Btn(49, 204, 39), Btn(50, 230, 40),
        Img(51, 479, 178), Spr(52, 64, 64), Spr(53, 64, 64), Spr(54, 64, 64), Spr(65, 0, 0, 3), Spr(71, 0, 27),
        Spr(72, 0, 27), Spr(74, 514, 0, 1, 1, 1), Spr(75, 514, 0, 1, 1, 1), Of(86, MUS), Of(87, MUS), Btn(89),
        Btn(90, 190), Btn(91, 190), Btn(92, 128), Img(93, 479, 178), Spr(94, 0, 33, 10, 1, 1), Spr(97, 512, 512),
        Spr(99, 514, 0, 1, 1, 1), Spr(100, 514, 0, 1, 1, 1), Spr(101, 514, 0, 1, 1, 1), Spr(102, 514, 0, 1, 1, 1),
        Btn(103, 204), Spr(140, 64, 64, 3, 3), Spr(141, 64, 64, 3, 3), Spr(142, 64, 64, 3, 3),
        Spr(145, 514, 0, 1, 1, 1), Spr(153, 212, 70), Spr(198, 0, 33, 10), Spr(199, 0, 33, 10), Spr(200, 0, 33, 10),
        Spr(201, 0, 33, 10), Of(202, SND), Img(205, 800, 600), Of(232, TXT), Of(235, TXT), Of(236, TXT),
        Of(237, TXT), Of(238, TXT)};
    for (int id = 35; id <= 41; ++id)
        all.push_back(Btn(id, 320, 58));
    for (int id = 42; id <= 45; ++id)
        all.push_back(Btn(id, 258, 44));
    all.push_back(Btn(46));
    for (int id = 55; id <= 59; ++id)
        all.push_back(Img(id, 800, 600));
    for (int id = 66; id <= 70; ++id)
        all.push_back(Spr(id, 0, 134, 2));
    for (int id : {77, 78, 79, 80, 81, 82, 83, 84, 85, 95, 96, 104, 105})
        all.push_back(Of(id, SND));
    for (int id = 116; id <= 123; ++id)
        all.push_back(Spr(id, 64, 64, 3, 3));
    for (int id = 250; id <= 268; ++id)
        all.push_back(Of(id, TXT));
    return all;
}

// ==== Test fixture ====
class DataCheck : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Headless unless the caller chose drivers.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The game's own audio device: 22050 Hz, 16-bit stereo.
        kaAudioDevice::GetInstance()->Open();
        TTF_Init();
        kaTessera::g_sDataFile = unzOpen("data.dat");
        kaLanguageDatabase::GetInstance()->AddLanguage(0, "data/english.xml");
        kaLanguageDatabase::GetInstance()->SetLanguage(0);
    }
    static void TearDownTestSuite()
    {
        if (kaTessera::g_sDataFile)
            unzClose(kaTessera::g_sDataFile);
        kaTessera::g_sDataFile = nullptr;
        TTF_Quit();
        kaAudioDevice::GetInstance()->Close();
    }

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

// ==== The archive, the icon and the ids ====
TEST_F(DataCheck, GameFolderHoldsTheArchiveAndNoLooseData)
{
    struct stat info;
    EXPECT_EQ(stat("data.dat", &info), 0);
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
    ASSERT_NE(icon->format->Amask, 0u);
    const auto alphaAt = [&](int x, int y) {
        Uint32 value = 0;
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

TEST_F(DataCheck, EveryIdHasItsOwnEntryWithADescriptor)
{
    kaStringDatabase* db = kaLanguageDatabase::GetInstance()->GetStringDatabase();
    ASSERT_NE(db, nullptr);
    for (const Entry& e : Inventory())
    {
        EXPECT_TRUE(db->HasString(e.id)) << "id " << e.id << " would fall back to the font";
        EXPECT_FALSE(db->GetDescriptor(e.id).IsEmpty()) << "id " << e.id;
        const std::string caption = Caption(e.id);
        for (char c : caption)
            EXPECT_TRUE(c >= 32 && c <= 126) << "id " << e.id << " is not plain ASCII";
        if (e.kind != TXT)
        {
            EXPECT_EQ(caption.find_first_of(" =\\"), std::string::npos) << "id " << e.id << ": " << caption;
            EXPECT_EQ(caption.compare(0, 5, "data/"), 0) << "id " << e.id << ": " << caption;
        }
    }
}

// ==== Pictures, buttons and panels ====
TEST_F(DataCheck, PicturesDecodeAtTheirSizes)
{
    for (const Entry& e : Inventory())
    {
        if (e.kind != IMG)
            continue;
        const Surface image = CheckedImage(Caption(e.id));
        if (image && e.w > 0)
        {
            EXPECT_EQ(image->w, e.w) << "id " << e.id;
            EXPECT_EQ(image->h, e.h) << "id " << e.id;
        }
    }
}

// The face files a toggle or slider caption leads to: the caption without
// its 4-character extension, a suffix, and the extension again.
std::string Derived(int id, const char* suffix)
{
    const std::string caption = Caption(id);
    if (caption.size() < 4)
        return caption;
    return caption.substr(0, caption.size() - 4) + suffix + caption.substr(caption.size() - 4);
}

TEST_F(DataCheck, ButtonsHaveNormalAndHighlightFacesOfOneSize)
{
    for (const Entry& e : Inventory())
    {
        if (e.kind != BTN)
            continue;
        const Surface normal = CheckedImage(Caption(e.id) + "_N.png");
        const Surface highlight = CheckedImage(Caption(e.id) + "_H.png");
        if (!normal || !highlight)
            continue;
        EXPECT_EQ(normal->w, highlight->w) << "id " << e.id;
        EXPECT_EQ(normal->h, highlight->h) << "id " << e.id;
        ExpectAtMost("button " + std::to_string(e.id), normal.get(), e.w, e.h);
    }
}

TEST_F(DataCheck, TogglesHaveFourFacesAndSlidersTheirKnob)
{
    for (int id : {14, 47})
    {
        const Surface size = CheckedImage(Derived(id, "_hf"));
        for (const char* face : {"_no", "_ho", "_nf"})
        {
            const Surface image = CheckedImage(Derived(id, face));
            if (image && size)
            {
                EXPECT_EQ(image->w, size->w) << id << face;
                EXPECT_EQ(image->h, size->h) << id << face;
            }
        }
    }
    for (int id : {20, 21})
    {
        const Surface track = CheckedImage(Caption(id));
        const Surface knob = CheckedImage(Derived(id, "_button"));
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
    const Surface options = CheckedImage(Caption(10));
    const Surface players = CheckedImage(Caption(11));
    const Surface name = CheckedImage(Caption(15));
    const Surface track = CheckedImage(Caption(20));
    const Surface check = CheckedImage(Derived(47, "_hf"));
    const Surface row = CheckedImage(Derived(14, "_hf"));
    const Surface close = CheckedImage(Caption(46) + "_N.png");
    const Surface cancel = CheckedImage(Caption(45) + "_N.png");
    const Surface nameCancel = CheckedImage(Caption(103) + "_N.png");
    ASSERT_TRUE(options && players && name && track && check && row && close && cancel && nameCancel);
    EXPECT_GE(options->w, 282 + track->w);
    EXPECT_GE(options->w, 412 + check->w);
    EXPECT_GE(options->h, 386 + close->h);
    EXPECT_LE(64 + 9 * row->h, 338) << "nine player rows run into the buttons";
    EXPECT_GE(players->w, 64 + row->w);
    EXPECT_GE(players->w, 316 + cancel->w);
    EXPECT_GE(players->h, 384 + cancel->h);
    EXPECT_GE(name->w, 56 + 373);
    EXPECT_GE(name->h, 134 + nameCancel->h);
    for (SDL_Surface* panel : {options.get(), players.get(), name.get()})
        ExpectAtMost("panel", panel, 800, 600);
}

// ==== Sprites, sounds, music and the font ====
TEST_F(DataCheck, SpriteDescriptionsParseAndTheirBitmapsHoldEveryFrame)
{
    std::vector<Entry> sprites;
    for (const Entry& e : Inventory())
        if (e.kind == SPR)
            sprites.push_back(e);
    // The mouse cursor is named in code, not through an id.
    sprites.push_back(Spr(-1, 0, 0));
    std::map<std::string, int> alphaOfBitmap;
    for (const Entry& e : sprites)
    {
        const std::string path = (e.id < 0 ? std::string("data/common/sprites/tf_cursor") : Caption(e.id)) + ".anm";
        SCOPED_TRACE(path);
        const Description d = ParseDescription(ReadText(path));
        ASSERT_TRUE(d.valid) << d.problem;
        EXPECT_EQ(d.bitmap.find("##"), std::string::npos);
        EXPECT_GE(d.totalFrames, e.frames);
        EXPECT_GE(d.animations, e.animations);
        if (e.alpha >= 0)
        {
            EXPECT_EQ(d.alpha, e.alpha);
        }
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
        const auto shared = alphaOfBitmap.emplace(d.bitmap, d.alpha);
        EXPECT_EQ(shared.first->second, d.alpha) << d.bitmap << " is shared by alpha and plain sprites";

        const Surface bitmap = CheckedImage(d.bitmap);
        if (!bitmap)
            continue;
        ASSERT_GT(d.width, 0);
        ASSERT_GT(d.height, 0);
        EXPECT_EQ(bitmap->w % d.width, 0);
        EXPECT_EQ(bitmap->h % d.height, 0);
        const int perRow = bitmap->w / d.width;
        EXPECT_GE(perRow * (bitmap->h / d.height), d.totalFrames);
        if (e.id == 5)
        {
            // The text entry draws the whole bitmap as its cursor.
            EXPECT_EQ(bitmap->w, d.width);
            EXPECT_EQ(bitmap->h, d.height);
        }
    }
}

TEST_F(DataCheck, SoundsAndMusicDecode)
{
    for (const Entry& e : Inventory())
    {
        if (e.kind != SND && e.kind != MUS)
            continue;
        const std::string path = Caption(e.id);
        const kaAssetSource source(path.c_str(), e.kind == SND ? kaAssetSource::KIND_SOUND : kaAssetSource::KIND_MUSIC);
        SDL_RWops* stream = source.OpenMemoryStream();
        ASSERT_NE(stream, nullptr) << path << ": " << source.GetFailure();
        if (e.kind == SND)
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
    EXPECT_LE(h, 22) << "ten table rows from y 160 would reach the statistics at y 390";
    // The credits lines are drawn at 24 and must fit the 800-pixel screen.
    for (int id = 250; id <= 268; ++id)
    {
        ASSERT_EQ(TTF_SizeText(fonts[24], Caption(id).empty() ? " " : Caption(id).c_str(), &w, &h), 0);
        EXPECT_LE(w, 800) << "credits line " << id;
    }
    for (int id : {232, 235, 236, 237, 238})
        EXPECT_FALSE(Caption(id).empty()) << id;
    for (auto& font : fonts)
        TTF_CloseFont(font.second);
}

// The engine's own loaders on a headless 16-bit display, as the game calls them.
TEST_F(DataCheck, EngineLoadsEverySpriteSoundAndMusic)
{
    ASSERT_NE(kaVideoSystem::GetInstance()->Init(800, 600, false, 16), nullptr);
    for (const Entry& e : Inventory())
    {
        const std::string path = Caption(e.id);
        if (e.kind == SPR)
        {
            kaSprite sprite;
            EXPECT_TRUE(sprite.Create(path.c_str())) << path;
            EXPECT_NE(sprite.GetSpriteSurface(), nullptr) << path;
            EXPECT_GE(sprite.GetAnimCount(), e.animations) << path;
            EXPECT_GT(sprite.GetWidth(), 0) << path;
            EXPECT_GT(sprite.GetHeight(), 0) << path;
        }
        else if (e.kind == SND)
        {
            kaSound sound;
            EXPECT_TRUE(sound.Load(path.c_str())) << path;
        }
        else if (e.kind == MUS)
        {
            kaMusic music;
            EXPECT_TRUE(music.Init(path.c_str())) << path;
        }
    }
    kaSprite cursor;
    EXPECT_TRUE(cursor.Create("data/common/sprites/tf_cursor"));
    kaVideoSystem::GetInstance()->Quit();
}
}
