/*
 * Tests kaLevel: loading a map through Init, drawing layers under and over objects by per-layer
 * priority, finding nearby objects, updates, Quit, and a level-wide particle limit. kaLevelFixture
 * writes a 4 x 1 colour map with four layers, a sprite animation and a one-sprite multi-sprite
 * into the scratch folder. AddObject adds an object, gives up the caller's reference so the level
 * owns it, then updates once so the object is taken in. kaLevelParticles writes multi-sprites
 * whose single effect has a given particle pool.
 */
#include "engine/kaDatabase.h"
#include "engine/kaLevel.h"
#include "engine/kaMapTestSupport.h"
#include "engine/kaMultiSprite.h"
#include "engine/kaObject.h"
#include "engine/kaParticleTestSupport.h"
#include "engine/kaSprite.h"
#include "engine/kaSpriteTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// "order.fmp": four layers of 4 x 1 blocks of 8 x 6 pixels, each cell red,
// green, blue, white or empty (.):
//
//   layer 0   R . . R
//   layer 1   . . B .
//   layer 2   . G G .
//   layer 3   A . . W     A: animation 0, red then green
//
// and objects drawn with "one", a single 8 x 6 sprite over the strip.
class kaLevelFixture : public SpriteScene
{
protected:
    void SetUp() override
    {
        SpriteScene::SetUp();
        kaMapFileBuilder file = ColourMap(4, 1, 0, 8, 6);
        file.anims.push_back({kaMapReader::ANIM_LOOPF, 0, {1, 2}, 0});
        // Rows follow the diagram: 1 is red, 2 green, 3 blue, 4 white, and -1 marks the animation
        // cell in layer 3.
        file.layers = {{1, 0, 0, 1}, {0, 0, 3, 0}, {0, 2, 2, 0}, {-1, 0, 0, 4}};
        WriteDiskFile(scratch / "order.fmp", file.Bytes());
        WriteDiskFile(scratch / "walk.anm", "SPRANIM\nanimations= 1\nbitmap= strip.bmp\ncollision= 1\nalpha= 0\n"
                                            "width= 8\nheight= 6\nname= a\nmode= 8\nframes= 4\nfps= 10\n");
        WriteDiskFile(scratch / "one.ms", "MULTISPR\nsprites= 1\neffects= 0\nsprite= walk\nx= 0\ny= 0\n");
    }

    // An object of the given type, added to the level and taken in.
    kaObject* AddObject(kaLevel& level, const char* name, int x, int y, int type)
    {
        kaObject* object = new kaObject(name, static_cast<float>(x), static_cast<float>(y), kaString("one"));
        object->SetType(type);
        EXPECT_TRUE(level.AddObject(object));
        // After DecRef only the level holds the object; the returned pointer stays valid only
        // while the level keeps it.
        object->DecRef();
        level.Update(1.0f);
        return object;
    }
};
}

TEST_F(kaLevelFixture, InitLoadsTheLevelsMapWithAViewTheSizeOfTheScreen)
{
    kaLevel level(4);
    level.Init(kaString("order"));
    ASSERT_TRUE(level.IsLoaded());
    ASSERT_NE(level.GetObjectDatabase(), nullptr);
    EXPECT_STREQ(level.GetObjectDatabase()->GetName().GetString(), "order");
    EXPECT_EQ(level.GetWidthInBlocks(), 4);
    // The level's own name is "map", while its object database is named after the level.
    EXPECT_STREQ(level.GetName(), "map");

    kaLevel nowhere(1);
    testing::internal::CaptureStderr();
    // A level whose map is missing loads nothing, prints nothing, and still gets an object
    // database.
    nowhere.Init(kaString("nowhere"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a level without a map is no fault";
    EXPECT_FALSE(nowhere.IsLoaded());
    EXPECT_NE(nowhere.GetObjectDatabase(), nullptr);
}

// With priorities (1, 3, 2) layer 0 lies under the objects, layer 2 over
// them and layer 1 over everything; layer 3 (priority 0) is not drawn.
TEST_F(kaLevelFixture, LayersAreDrawnUnderAndOverTheObjectsByPriority)
{
    kaLevel level(4);
    level.Init(kaString("order"));
    ASSERT_TRUE(level.IsLoaded());
    const int priorities[] = {1, 3, 2, 0};
    for (int layer = 0; layer < 4; ++layer)
        level.SetLayerDrawPriority(layer, priorities[layer]);
    EXPECT_EQ(level.GetLayerDrawPriority(1), 3);
    // A layer the map lacks reports priority 0.
    EXPECT_EQ(level.GetLayerDrawPriority(4), 0) << "no such layer";
    // A negative layer is expected to be ignored without harm.
    level.SetLayerDrawPriority(-1, 1);

    // The object's sprite shows frame 3 (yellow) from x 4 to 11.
    kaObject* object = AddObject(level, "ball", 4, 0, 0);
    object->GetSprite()->GetSprite(0)->SetAnimFrame(3);
    // Pixels still at 0x123456 show where nothing was drawn.
    auto target = MakeRgbTarget(32, 6, 0x123456);
    level.Draw(target.get());
    // Trace: x 1 is column 0 (layer 0 red); x 5 is the object over it; x 10 is column 1, where
    // layer 2 green covers the object (4 to 11); x 20 is column 2, blue over green; x 28 is column
    // 3, where layer 3 white is skipped.
    EXPECT_EQ(RgbAt(target.get(), 1, 2), 0xFF0000u) << "layer 0 alone";
    EXPECT_EQ(RgbAt(target.get(), 5, 2), 0xFFFF00u) << "the object over layer 0";
    EXPECT_EQ(RgbAt(target.get(), 10, 2), 0x00FF00u) << "layer 2 over the object";
    EXPECT_EQ(RgbAt(target.get(), 20, 2), 0x0000FFu) << "layer 1 over layer 2";
    EXPECT_EQ(RgbAt(target.get(), 28, 2), 0xFF0000u) << "layer 3 not drawn";
    // Draw switches layers as it goes but must end on the layer that was current.
    EXPECT_EQ(level.GetLayer(), 0) << "drawing leaves the current layer";
}

TEST_F(kaLevelFixture, DrawingALayerTheMapLacksDrawsNothing)
{
    kaLevel level(6);
    level.Init(kaString("order"));
    ASSERT_EQ(level.ChangeLayer(2), 2);
    // Layer 5 has a priority but does not exist in the map; with the other layers at 0, nothing is
    // drawn.
    level.SetLayerDrawPriority(5, 1);
    auto target = MakeRgbTarget(32, 6, 0x123456);
    level.DrawLayer(target.get(), 5);
    level.Draw(target.get());
    EXPECT_EQ(RgbAt(target.get(), 10, 2), 0x123456u);
    // Drawing left the current layer at 2, as chosen before.
    EXPECT_EQ(level.GetLayer(), 2);
}

TEST_F(kaLevelFixture, ObjectsNearbyAreThoseOfTheTypeWhoseRectangleMeetsTheSquare)
{
    kaLevel level(1);
    level.Init(kaString("order"));
    // Each object's rectangle is 8 x 6 pixels from its position.
    AddObject(level, "near", 0, 0, 1);
    AddObject(level, "far", 100, 100, 1);
    AddObject(level, "other", 0, 0, 2);
    // Trace for (10, 3): radius 3 spans x 7 to 13 and meets x 7; radius 2 starts at 8 and misses.
    // For (3, 9): radius 4 reaches y 5, radius 3 only y 6.
    const struct
    {
        int x, y, radius, type;
        std::vector<std::string> found;
    } cases[] = {
        {10, 3, 3, 1, {"near"}},
        {10, 3, 2, 1, {}},
        {3, 9, 4, 1, {"near"}},
        {3, 9, 3, 1, {}},
        {50, 50, 60, 1, {"near", "far"}},
        {3, 3, 0, 2, {"other"}},
        {3, 3, 100, 7, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " radius " << c.radius << " type " << c.type);
        // One null entry in advance checks that results are appended after it, not written over
        // it.
        std::vector<kaObject*> hits(1, nullptr);
        level.GetObjectsNearby(c.x, c.y, hits, c.radius, c.type);
        ASSERT_EQ(hits.size(), c.found.size() + 1) << "found objects are appended";
        for (size_t i = 0; i < c.found.size(); ++i)
            EXPECT_STREQ(hits[i + 1]->GetName(), c.found[i].c_str());
    }

    // Objects collide with the other objects of the level's database.
    kaObject* near = dynamic_cast<kaObject*>(level.GetObjectDatabase()->GetObject("near"));
    ASSERT_NE(near, nullptr);
    std::vector<kaObject*> hits;
    int x = 0;
    int y = 0;
    // near overlaps other at the same spot; far is out of reach and near does not report itself.
    EXPECT_TRUE(near->CheckObjectCollision(&level, hits, x, y, false));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_STREQ(hits[0]->GetName(), "other");
}

TEST_F(kaLevelFixture, ALevelUpdatesItsObjectsButNotItsBlocks)
{
    kaLevel level(4);
    level.Init(kaString("order"));
    kaObject* object = AddObject(level, "mover", 0, 0, 0);
    object->SetSpeed(2.0f, 0.0f);
    // Layer 3 holds the animated cell at 0, 0.
    ASSERT_EQ(level.ChangeLayer(3), 3);
    ASSERT_NE(level.GetBlock(0, 0), nullptr);
    EXPECT_EQ(level.GetBlock(0, 0)->bgGraphic, 1);
    // Update moves the object 2 pixels but leaves the block on graphic 1.
    level.Update(1.0f);
    EXPECT_EQ(object->GetXMapPos(), 2);
    EXPECT_EQ(level.GetBlock(0, 0)->bgGraphic, 1);
    // Only the kaMap base Update advances the animation, here to graphic 2.
    level.kaMap::Update(1.0f);
    EXPECT_EQ(level.GetBlock(0, 0)->bgGraphic, 2);
}

TEST_F(kaLevelFixture, QuitDropsTheObjectsAndThePriorities)
{
    kaLevel level(4);
    level.Init(kaString("order"));
    level.SetLayerDrawPriority(0, 1);
    kaObject* object = AddObject(level, "ball", 0, 0, 0);
    // An extra reference keeps the object alive through Quit; the count dropping from 2 to 1 shows
    // Quit released the level's reference.
    object->IncRef();
    EXPECT_EQ(object->GetRefCount(), 2);
    level.Quit();
    EXPECT_EQ(object->GetRefCount(), 1);
    object->DecRef();
    EXPECT_EQ(level.GetObjectDatabase(), nullptr);
    // After Quit there is no database, priorities read 0, lookups find nothing, and Update and
    // Draw change nothing.
    EXPECT_EQ(level.GetLayerDrawPriority(0), 0);
    std::vector<kaObject*> hits;
    level.GetObjectsNearby(0, 0, hits, 100, 0);
    EXPECT_TRUE(hits.empty());
    level.Update(1.0f);
    auto target = MakeRgbTarget(32, 6, 0x123456);
    level.Draw(target.get());
    EXPECT_EQ(RgbAt(target.get(), 1, 2), 0x123456u);
}

namespace
{
// Objects whose multi-sprite "m<pool>" has one effect of that many particles.
class kaLevelParticles : public ParticleScene
{
protected:
    void SetUp() override
    {
        ParticleScene::SetUp();
        for (const char* pool : {"1", "40000", "60000"})
        {
            // WithValue sets lNumParticles to the pool size.
            WriteDiskFile(scratch / (std::string("p") + pool + ".pef"), WithValue("lNumParticles", pool));
            WriteDiskFile(scratch / (std::string("m") + pool + ".ms"),
                          std::string("MULTISPR\nsprites= 0\neffects= 1\neffect= p") + pool + "\nx= 0\ny= 0\n");
        }
    }
};
}

// Each multi-sprite keeps its effects within one effect's pool, but a level
// takes any number of objects: their effects together get no more, and what
// leaves the level makes room again.
TEST_F(kaLevelParticles, ObjectsWhoseEffectsWouldPassTheLevelsPoolAreLeftOut)
{
    kaLevel level(1);
    level.Init(kaString("nowhere"));
    kaObject* first = nullptr;
    // Trace with a 100000 limit: a 60000 plus b 40000 reach 100000; c would pass it; once a is
    // gone 40000 remain; d brings 40001; e would reach 100001; f brings 80001.
    const struct
    {
        const char* name;
        const char* multiSprite;
        bool added;
    } steps[] = {
        {"a", "m60000", true}, {"b", "m40000", true}, {"c", "m1", false},
        // After the update that drops "a", marked for deletion below.
        {"d", "m1", true}, {"e", "m60000", false}, {"f", "m40000", true},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.name);
        if (std::string(step.name) == "d")
        {
            // first is still valid here because the level holds its reference.
            first->MarkForDeletion(true);
            // The deletion takes effect on this Update, which frees a's particles from the level's
            // total.
            level.Update(1.0f);
        }
        kaObject* object = new kaObject(step.name, 0.0f, 0.0f, kaString(step.multiSprite));
        testing::internal::CaptureStderr();
        EXPECT_EQ(level.AddObject(object), step.added);
        const std::string warnings = testing::internal::GetCapturedStderr();
        // A refused object gets one warning naming the level, the object and the 100000 limit.
        EXPECT_EQ(warnings, step.added ? std::string()
                                       : std::string("level nowhere: object ") + step.name +
                                             " left out, for the effects of all its objects may hold at most "
                                             "100000 particles\n");
        if (!first)
            first = object;
        object->DecRef();
    }
    level.Update(1.0f);
    EXPECT_EQ(level.GetObjectDatabase()->GetCount(), 3) << "b, d and f";
}
