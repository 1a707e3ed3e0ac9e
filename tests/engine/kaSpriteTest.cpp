/*
 * Loads kaSprite from text descriptions on disk or in a zip archive, then checks what the loaded
 * sprite holds and how it draws, animates, scales and collides. Every test runs in
 * kaSpriteFixture, which adds the two-animation description walk.anm to SpriteScene's scratch
 * folder, and sprites created by name read it from there. Loaded sprites are kept in the video
 * system's sprite database, so a later sprite of the same name is copied from it. Several tests
 * rely on that copying and others avoid it. Frames are told apart by FrameColour and read back
 * with PixelAt from a MakeTarget surface.
 */
#include "FuzzSeeds.h"
#include "engine/kaMouse.h"
#include "engine/kaSprite.h"
#include "engine/kaSpriteAnim.h"
#include "engine/kaSpriteTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The header SPRANIM comes first, then one key= value per line. A sprite-wide block is followed by
// name, mode, frames and fps for each animation in order. The second animation's frames follow the
// first one's three, so it starts at frame 3.
const char* const DESCRIPTION = "SPRANIM\n"
                                "animations= 2\n"
                                "bitmap= strip.bmp\n"
                                "collision= 1\n"
                                "alpha= 0\n"
                                "width= 8\n"
                                "height= 6\n"
                                "name= walk\n"
                                "mode= 1\n"
                                "frames= 3\n"
                                "fps= 10\n"
                                "name= idle\n"
                                "mode= 8\n"
                                "frames= 1\n"
                                "fps= 1\n";

// The fixture with the two-animation description "walk" over its strip.
class kaSpriteFixture : public SpriteScene
{
protected:
    void SetUp() override
    {
        SpriteScene::SetUp();
        WriteDiskFile(scratch / "walk.anm", DESCRIPTION);
    }
};
}

TEST_F(kaSpriteFixture, LoadsADescriptionWithItsFrames)
{
    kaSprite sprite(kaString("walk"));
    ASSERT_TRUE(sprite.IsLoaded());
    EXPECT_TRUE(sprite.GetActive());
    EXPECT_STREQ(sprite.GetName(), "walk");
    EXPECT_EQ(sprite.GetWidth(), 8);
    EXPECT_EQ(sprite.GetHeight(), 6);
    EXPECT_EQ(sprite.GetAnimCount(), 2);
    EXPECT_EQ(sprite.GetSpriteAnim(1)->GetStartFrame(), 3);
    EXPECT_STREQ(sprite.GetBitmapName().GetString(), "strip.bmp");
    // The draw rectangle ends one past the frame (x2 = width), while the collision rectangle
    // checked later ends on its last pixel (width - 1).
    EXPECT_EQ(sprite.GetDrawRect().x2, 8);
    EXPECT_EQ(sprite.GetDrawRect().y2, 6);
    // Keeps this description as a seed for the sprite fuzz corpus.
    KeepFuzzSeed("sprite", "walk.anm", DESCRIPTION);
}

TEST_F(kaSpriteFixture, DrawsTheCurrentFrameFromItsRowAndColumn)
{
    kaSprite sprite(kaString("walk"));
    kaGuiSurface* target = MakeTarget();
    for (int frame = 0; frame < 4; ++frame)
    {
        sprite.SetAnimFrame(frame);
        sprite.SetPos(4, 10);
        sprite.Draw(target);
        // Both the top-left and bottom-right pixels of the 8 x 6 frame placed at (4, 10) must show
        // that frame's colour.
        EXPECT_EQ(PixelAt(target, 4, 10), FrameColour(target, frame)) << frame;
        EXPECT_EQ(PixelAt(target, 4 + 7, 10 + 5), FrameColour(target, frame)) << frame;
        EXPECT_EQ(PixelAt(target, 4 + 8, 10), 0) << "nothing drawn beside the frame";
        EXPECT_EQ(PixelAt(target, 4, 10 + 6), 0) << "nothing drawn below the frame";
    }
    target->DecRef();
}

TEST_F(kaSpriteFixture, NumberReplacesTheHashesOfTheBitmapName)
{
    WriteStrip("item03.bmp");
    WriteStrip("item##.bmp");
    WriteDiskFile(scratch / "item.anm",
                  "SPRANIM\nanimations= 1\nbitmap= item##.bmp\ncollision= 0\nalpha= 0\nwidth= 8\nheight= 6\n"
                  "name= a\nmode= 1\nframes= 4\nfps= 10\n");
    // The two hashes take the number as two digits, so 3 gives item03.bmp, while -1 leaves the
    // hashes as they are.
    kaSprite numbered(kaString("item"), 3);
    EXPECT_STREQ(numbered.GetBitmapName().GetString(), "item03.bmp");
    kaSprite plain(kaString("item"), -1);
    EXPECT_STREQ(plain.GetBitmapName().GetString(), "item##.bmp");
    kaSprite other(kaString("item"), 12);
    EXPECT_STREQ(other.GetBitmapName().GetString(), "item12.bmp") << "each number gets its own bitmap";
    // item12.bmp was never written, and this sprite is not served from the item03 one, so loading
    // fails.
    EXPECT_FALSE(other.IsLoaded());
}

TEST_F(kaSpriteFixture, ArchiveReaderGivesTheSameSpriteAsTheFileReader)
{
    // Stored under the name packed, so this sprite is read and parsed from the archive rather than
    // found under walk.
    DataArchive archive(scratch / "data.zip", {{"packed.anm", ArchiveForm(DESCRIPTION)}});
    kaSprite fromFile(kaString("walk"));
    kaSprite fromArchive(kaString("packed"));
    ASSERT_TRUE(fromArchive.IsLoaded());
    EXPECT_EQ(fromArchive.GetWidth(), fromFile.GetWidth());
    EXPECT_EQ(fromArchive.GetHeight(), fromFile.GetHeight());
    ASSERT_EQ(fromArchive.GetAnimCount(), fromFile.GetAnimCount());
    for (int i = 0; i < fromFile.GetAnimCount(); ++i)
    {
        EXPECT_STREQ(fromArchive.GetSpriteAnim(i)->GetName().GetString(),
                     fromFile.GetSpriteAnim(i)->GetName().GetString());
        EXPECT_EQ(fromArchive.GetSpriteAnim(i)->GetNumFrames(), fromFile.GetSpriteAnim(i)->GetNumFrames());
        EXPECT_EQ(fromArchive.GetSpriteAnim(i)->GetFramesPerSecond(),
                  fromFile.GetSpriteAnim(i)->GetFramesPerSecond());
    }
    EXPECT_EQ(fromArchive.GetCollisionFlag(), fromFile.GetCollisionFlag());
    KeepFuzzSeed("sprite", "compact.anm", ArchiveForm(DESCRIPTION));
    // Both the archive form and the whole zip are kept as fuzz seeds for their own readers.
    KeepFuzzSeed("data_archive", "sprite.zip", ReadDiskFile(scratch / "data.zip"));
}

TEST_F(kaSpriteFixture, SecondSpriteOfANameIsCopiedNotReadAgain)
{
    kaSprite first(kaString("walk"));
    ASSERT_TRUE(first.IsLoaded());
    // Deleting the file shows that the second sprite comes from the sprite database, not from the
    // disk.
    ASSERT_EQ(std::remove((scratch / "walk.anm").c_str()), 0);
    kaSprite second(kaString("walk"));
    EXPECT_TRUE(second.IsLoaded());
    EXPECT_EQ(second.GetAnimCount(), 2);
    EXPECT_EQ(second.GetCollisionRect().x2, 7) << "a copied sprite is updated once like a loaded one";
    EXPECT_EQ(second.GetCollisionRect().y2, 5);
    EXPECT_EQ(second.GetSpriteSurface()->GetSurface(), first.GetSpriteSurface()->GetSurface())
        << "the image is shared too";

    // Once the database is cleared and the file is gone, nothing is left to copy or read, so
    // loading fails.
    kaVideoSystem::GetInstance()->ClearSpriteDatabase();
    kaSprite third(kaString("walk"));
    EXPECT_FALSE(third.IsLoaded());
}

TEST_F(kaSpriteFixture, FinishedLoopsHandOverToTheDefaultAnimation)
{
    kaSprite sprite(kaString("walk"));
    sprite.SetDefaultAnim(1);
    // Plays animation 0 for one loop. Frames 1, 2, 0 use it up, the next step ends it, and the
    // sprite switches to animation 1, whose single frame is 3.
    sprite.PlayAnim(0, 1);
    std::vector<int> frames;
    for (int i = 0; i < 5; ++i)
    {
        clock.Advance(100);
        sprite.Update(1.0f);
        frames.push_back(sprite.GetAnimFrame());
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 0, 3, 3}));
    EXPECT_EQ(sprite.GetCurrentAnim(), 1);

    // PlayAnim restarts animation 0 at frame 0 with endless loops, and StopAnim then keeps the 500
    // ms from moving it.
    sprite.PlayAnim(0, -1);
    sprite.StopAnim();
    clock.Advance(500);
    sprite.Update(1.0f);
    EXPECT_EQ(sprite.GetAnimFrame(), 0) << "a stopped animation holds its frame";
}

TEST_F(kaSpriteFixture, ScaledSpriteHasScaledFramesAndComesBack)
{
    kaSprite sprite(kaString("walk"));
    sprite.SetScale(2.0f);
    // Update is called before reading the size so that the new scale has been applied.
    sprite.Update(1.0f);
    EXPECT_EQ(sprite.GetWidth(), 16);
    EXPECT_EQ(sprite.GetHeight(), 12);
    EXPECT_NE(sprite.GetSpriteSurface(), nullptr);
    kaGuiSurface* target = MakeTarget();
    sprite.SetAnimFrame(3);
    sprite.Draw(target);
    // Drawn at (0, 0), so the scaled frame covers columns 0 to 15 and rows 0 to 11.
    EXPECT_EQ(PixelAt(target, 8, 6), FrameColour(target, 3));
    EXPECT_EQ(PixelAt(target, 16, 6), 0) << "the frame ends at twice its width";
    EXPECT_EQ(PixelAt(target, 15, 11), FrameColour(target, 3));
    target->DecRef();

    sprite.SetScale(1.0f);
    sprite.Update(1.0f);
    EXPECT_EQ(sprite.GetWidth(), 8);
    EXPECT_EQ(sprite.GetHeight(), 6);
}

TEST_F(kaSpriteFixture, BoundingBoxesCollideInclusively)
{
    kaSprite a(kaString("walk"));
    kaSprite b(kaString("walk"));
    a.SetPos(0, 0);
    b.SetPos(7, 5); // shares the pixel (7, 5)
    a.Update(1.0f);
    b.Update(1.0f);
    int x = -1;
    int y = -1;
    EXPECT_TRUE(a.CheckCollisionSprite(&b, x, y));
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 3);
    EXPECT_FALSE(a.CheckCollisionSprite(&a, x, y));

    // At x = 8, b starts one pixel past a's last column, 7, so the boxes no longer meet.
    b.SetPos(8, 0);
    b.Update(1.0f);
    EXPECT_FALSE(a.CheckCollisionSprite(&b, x, y));
    b.SetPos(0, 0);
    b.Update(1.0f);
    // An inactive sprite reports no collision even though both sit at the same place.
    a.SetActive(false);
    EXPECT_FALSE(a.CheckCollisionSprite(&b, x, y));
}

TEST_F(kaSpriteFixture, UnusableDescriptionsLeaveAnEmptyInactiveSprite)
{
    const std::string longWord(200, 'w');
    struct Case
    {
        const char* what;
        std::string text;
    };
    const std::string tail = "name= a\nmode= 1\nframes= 4\nfps= 10\n";
    // Each case fails at a different point: the header, the counts, the frame size against the
    // bitmap, the bitmap file, word length, number parsing, a missing animation block or an empty
    // file.
    const Case cases[] = {
        {"wrong magic", "SPRITE\nanimations= 1\nbitmap= strip.bmp\ncollision= 0\nalpha= 0\nwidth= 8\nheight= 6\n" + tail},
        {"no animation", "SPRANIM\nanimations= 0\nbitmap= strip.bmp\ncollision= 0\nalpha= 0\nwidth= 8\nheight= 6\n"},
        {"absurd count", "SPRANIM\nanimations= 99999999\nbitmap= strip.bmp\ncollision= 0\nalpha= 0\nwidth= 8\n"
                         "height= 6\n" + tail},
        {"zero width", "SPRANIM\nanimations= 1\nbitmap= strip.bmp\ncollision= 0\nalpha= 0\nwidth= 0\nheight= 6\n" + tail},
        {"negative height", "SPRANIM\nanimations= 1\nbitmap= strip.bmp\ncollision= 0\nalpha= 0\nwidth= 8\n"
                            "height= -6\n" + tail},
        {"wider than the bitmap", "SPRANIM\nanimations= 1\nbitmap= strip.bmp\ncollision= 0\nalpha= 0\n"
                                  "width= 99\nheight= 6\n" + tail},
        {"taller than the bitmap", "SPRANIM\nanimations= 1\nbitmap= strip.bmp\ncollision= 4\nalpha= 0\n"
                                   "width= 8\nheight= 13\n" + tail},
        {"missing bitmap", "SPRANIM\nanimations= 1\nbitmap= none.bmp\ncollision= 0\nalpha= 0\nwidth= 8\nheight= 6\n" +
                               tail},
        {"bitmap that is no image", "SPRANIM\nanimations= 1\nbitmap= walk.anm\ncollision= 0\nalpha= 0\nwidth= 8\n"
                                    "height= 6\n" + tail},
        {"overlong word", "SPRANIM\nanimations= 1\nbitmap= " + longWord + "\ncollision= 0\nalpha= 0\nwidth= 8\n"
                          "height= 6\n" + tail},
        {"cut short", "SPRANIM\nanimations= 2\nbitmap= strip.bmp\ncollision= 0\nalpha= 0\nwidth= 8\nheight= 6\n" +
                          tail},
        {"not a number", "SPRANIM\nanimations= one\nbitmap= strip.bmp\ncollision= 0\nalpha= 0\nwidth= 8\n"
                         "height= 6\n" + tail},
        {"no frames", "SPRANIM\nanimations= 1\nbitmap= strip.bmp\ncollision= 0\nalpha= 0\nwidth= 8\nheight= 6\n"
                      "name= a\nmode= 1\nframes= 0\nfps= 10\n"},
        {"empty file", ""},
    };
    kaGuiSurface* target = MakeTarget();
    int index = 0;
    for (const Case& c : cases)
    {
        // A fresh name per case keeps any case from being served from the sprite database under an
        // earlier case's name.
        const std::string name = "bad" + std::to_string(index++);
        WriteDiskFile(scratch / (name + ".anm"), c.text);
        kaSprite sprite;
        EXPECT_FALSE(sprite.Create(kaString(name.c_str()))) << c.what;
        EXPECT_FALSE(sprite.IsLoaded()) << c.what;
        EXPECT_FALSE(sprite.GetActive()) << c.what;
        EXPECT_EQ(sprite.GetAnimCount(), 0) << c.what;
        // PlayAnim, Update and Draw still run on the failed sprite, and it draws nothing at (3,
        // 3).
        sprite.PlayAnim(0, -1);
        sprite.Update(1.0f);
        sprite.Draw(target);
        EXPECT_EQ(PixelAt(target, 3, 3), 0) << c.what;
    }
    kaSprite missing;
    // A name with no description file fails the same way.
    EXPECT_FALSE(missing.Create(kaString("nowhere")));
    target->DecRef();
}

TEST_F(kaSpriteFixture, AFrameFarTallerThanItsBitmapIsRefusedAtOnce)
{
    // Two billion rows of collision masks over a 64-pixel-wide bitmap once
    // took 16 GB and minutes.
    ASSERT_EQ(mkdir((scratch / "data").c_str(), 0777), 0);
    ASSERT_EQ(mkdir((scratch / "data/sprites").c_str(), 0777), 0);
    SDL_Surface* bomb = SDL_CreateRGBSurface(SDL_SWSURFACE, 64, 64, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_NE(bomb, nullptr);
    // SDL_SaveBMP writes BMP data whatever the extension, so this is a 64 x 64 image under a .png
    // name.
    ASSERT_EQ(SDL_SaveBMP(bomb, (scratch / "data/sprites/bomb.png").c_str()), 0);
    SDL_FreeSurface(bomb);
    // The description comes from the fuzz corpus seed tall-frame.anm.
    WriteDiskFile(scratch / "tall.anm", ReadDiskFile(FuzzSeedPath("sprite", "tall-frame.anm")));

    kaSprite sprite;
    // Create must return false for the oversized frame rather than build its masks.
    EXPECT_FALSE(sprite.Create(kaString("tall")));
    EXPECT_FALSE(sprite.IsLoaded());
    EXPECT_FALSE(sprite.GetActive());
    EXPECT_EQ(sprite.GetAnimCount(), 0);
}

TEST_F(kaSpriteFixture, CollisionMasksExistOnlyForFramesInTheBitmap)
{
    // Six frames described over a strip that holds four.
    WriteDiskFile(scratch / "six.anm", "SPRANIM\nanimations= 1\nbitmap= strip.bmp\ncollision= 4\nalpha= 0\n"
                                       "width= 8\nheight= 6\nname= a\nmode= 1\nframes= 6\nfps= 10\n");
    // Six frames are described, but the list holds four masks, one per frame in the strip, and
    // GetCollBitmask past them gives null.
    kaSprite sprite(kaString("six"));
    ASSERT_TRUE(sprite.IsLoaded());
    ASSERT_NE(sprite.GetCollBitmaskList(), nullptr);
    EXPECT_EQ(sprite.GetCollBitmaskList()->size(), 4u);
    EXPECT_NE(sprite.GetCollBitmask(3), nullptr);
    EXPECT_EQ(sprite.GetCollBitmask(4), nullptr);
}

TEST_F(kaSpriteFixture, MouseCursorSpriteFollowsThePointerAndHidesWithTheCursor)
{
    kaMouse mouse(new kaSprite(kaString("walk")));
    kaGuiSurface* target = MakeTarget();
    mouse.WarpToPosition(5, 7);
    // SDL_PumpEvents lets SDL take in the warp before Update reads the pointer position.
    SDL_PumpEvents();
    mouse.Update(1.0f);
    EXPECT_EQ(mouse.GetCursor()->GetXPos(), 5);
    EXPECT_EQ(mouse.GetCursor()->GetYPos(), 7);

    mouse.HideCursor();
    mouse.Draw(target);
    EXPECT_EQ(PixelAt(target, 5, 7), 0);
    mouse.ShowCursor();
    mouse.Draw(target);
    // The cursor's top-left sits on the pointer, so (5, 7) shows frame 0's colour.
    EXPECT_EQ(PixelAt(target, 5, 7), FrameColour(target, 0));
    target->DecRef();
}

TEST_F(kaSpriteFixture, ExactCollisionLooksAtSolidPixelsOnly)
{
    WriteSquareSprite("square", 5);
    kaSprite a(kaString("square"));
    kaSprite b(kaString("square"));
    ASSERT_NE(a.GetCollBitmask(0), nullptr);

    int x = -1;
    int y = -1;
    a.SetPos(0, 0);
    b.SetPos(4, 4); // the boxes overlap, the squares do not
    a.Update(1.0f);
    b.Update(1.0f);
    EXPECT_FALSE(a.CheckCollisionSprite(&b, x, y));

    b.SetPos(3, 3); // the squares share the pixel (5, 5)
    b.Update(1.0f);
    EXPECT_TRUE(a.CheckCollisionSprite(&b, x, y));
    // The reported contact point is the shared solid pixel, not a corner of either box.
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 5);
}
