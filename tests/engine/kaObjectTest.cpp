/*
 * Tests kaObject, a named map object with a float position, a speed and a one-update acceleration,
 * optionally drawn by a multi-sprite at its truncated position. The fixture writes the walk
 * animation and one.ms. TearDown turns off the shared bounding-box outline setting. Cases cover
 * movement under limits, size and pivot, collisions between objects and across a kaDatabaseMulti,
 * and outline drawing.
 */
#include "engine/kaDatabaseMulti.h"
#include "engine/kaMultiSprite.h"
#include "engine/kaObject.h"
#include "engine/kaSpriteTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Objects drawn with "one": a single 8 x 6 sprite with bounding-box
// collisions.
class kaObjectFixture : public SpriteScene
{
protected:
    void SetUp() override
    {
        SpriteScene::SetUp();
        WriteDiskFile(scratch / "walk.anm", "SPRANIM\nanimations= 1\nbitmap= strip.bmp\ncollision= 1\nalpha= 0\n"
                                            "width= 8\nheight= 6\nname= a\nmode= 8\nframes= 4\nfps= 10\n");
        WriteDiskFile(scratch / "one.ms", "MULTISPR\nsprites= 1\neffects= 0\nsprite= walk\nx= 0\ny= 0\n");
    }

    void TearDown() override
    {
        // SetShowBBoxes is static, so it would otherwise stay on for every later test once the
        // outline test sets it.
        kaObject::SetShowBBoxes(false);
        SpriteScene::TearDown();
    }
};
}

TEST_F(kaObjectFixture, VelocityMovesByTheFrameFactorWithinTheMaximum)
{
    // Each case starts at (10, 20), and every update adds the clamped speed times the frame
    // factor. In the third case x is clamped to -1000 and moves 2 * -1000 * 0.5 to -990, while y
    // goes 20 + 2 * 2 * 0.5 = 22.
    const struct
    {
        kaVector2 speed;
        float frameFactor;
        int updates;
        kaVector2 limited;
        kaVector2 position;
    } cases[] = {
        {{0.0f, -1.0f}, 1.0f, 3, {0.0f, -1.0f}, {10.0f, 17.0f}},
        {{5000.0f, 0.0f}, 1.0f, 1, {1000.0f, 0.0f}, {1010.0f, 20.0f}},
        {{-5000.0f, 2.0f}, 0.5f, 2, {-1000.0f, 2.0f}, {-990.0f, 22.0f}},
    };
    for (const auto& c : cases)
    {
        kaObject object("mover", 10.0f, 20.0f, kaString("one"));
        object.SetSpeed(c.speed);
        for (int i = 0; i < c.updates; ++i)
            object.Update(c.frameFactor);
        EXPECT_FLOAT_EQ(object.GetSpeed().GetX(), c.limited.GetX());
        EXPECT_FLOAT_EQ(object.GetSpeed().GetY(), c.limited.GetY());
        EXPECT_FLOAT_EQ(object.GetMapPos().GetX(), c.position.GetX());
        EXPECT_FLOAT_EQ(object.GetMapPos().GetY(), c.position.GetY());
        // The sprite follows the object's integer map position after each update.
        EXPECT_EQ(object.GetSprite()->GetXPos(), object.GetXMapPos());
        EXPECT_EQ(object.GetSprite()->GetYPos(), object.GetYMapPos());
    }
}

TEST_F(kaObjectFixture, AccelerationAppliesForOneUpdateWithinItsMaximum)
{
    kaObject object("mover", 10.0f, 20.0f);
    // Acceleration is added to the speed once and then cleared. A speed of 2 takes x to 12, and
    // the next update moves on to 14 with no further gain.
    object.SetAccel(kaVector2(2.0f, 0.0f));
    object.Update(1.0f);
    EXPECT_FLOAT_EQ(object.GetSpeed().GetX(), 2.0f);
    EXPECT_FLOAT_EQ(object.GetMapPos().GetX(), 12.0f);
    EXPECT_FLOAT_EQ(object.GetAccel().GetX(), 0.0f);
    object.Update(1.0f);
    EXPECT_FLOAT_EQ(object.GetSpeed().GetX(), 2.0f) << "no second push";
    EXPECT_FLOAT_EQ(object.GetMapPos().GetX(), 14.0f);

    // The maximum clamps each component, so (5, -5) adds only (1, -1), giving a speed of (3, -1).
    object.SetMaxAccel(kaVector2(1.0f, 1.0f));
    object.SetAccel(kaVector2(5.0f, -5.0f));
    object.Update(1.0f);
    EXPECT_FLOAT_EQ(object.GetSpeed().GetX(), 3.0f);
    EXPECT_FLOAT_EQ(object.GetSpeed().GetY(), -1.0f);
}

TEST_F(kaObjectFixture, MultiSpriteSitsAtTheTruncatedPosition)
{
    // The sprite takes the truncated position (10, 5). Width and height are 7 and 5 because the
    // bounds are inclusive. The pivot adds half of each to the float position before truncating.
    kaObject object("thing", 10.7f, 5.2f, kaString("one"));
    object.Update(1.0f);
    EXPECT_EQ(object.GetSprite()->GetXPos(), 10);
    EXPECT_EQ(object.GetSprite()->GetYPos(), 5);
    EXPECT_EQ(object.GetWidth(), 7);
    EXPECT_EQ(object.GetHeight(), 5);
    EXPECT_EQ(object.GetXMapPivotPos(), 14) << "10.7 + 3.5";
    EXPECT_EQ(object.GetYMapPivotPos(), 7) << "5.2 + 2.5";
    EXPECT_EQ(object.GetCollisionRect().x2, 17);

    // Without a multi-sprite, the object reports a size of -1 and the empty bounds, and its pivot
    // truncates 3.5 to 3.
    kaObject bare("bare", 3.5f, 4.0f);
    bare.Update(1.0f);
    EXPECT_EQ(bare.GetWidth(), -1);
    EXPECT_EQ(bare.GetHeight(), -1);
    EXPECT_EQ(bare.GetCollisionRect().x1, kaRect::EmptyBounds().x1);
    EXPECT_EQ(bare.GetXMapPivotPos(), 3);
}

TEST_F(kaObjectFixture, ObjectsCollideOnlyWhileBothAreActiveWithAPicture)
{
    kaObject a("a", 0.0f, 0.0f, kaString("one"));
    kaObject b("b", 5.0f, 3.0f, kaString("one"));
    kaObject bare("bare", 0.0f, 0.0f);
    int x = 0;
    int y = 0;
    // The box test and the exact test must both follow every rule below.
    for (bool exact : {false, true})
    {
        EXPECT_TRUE(a.CheckObjectCollision(&b, x, y, exact));
        EXPECT_FALSE(a.CheckObjectCollision(&bare, x, y, exact));
        EXPECT_FALSE(bare.CheckObjectCollision(&a, x, y, exact));
        // b is made inactive and then active again, so the next pass starts from the same state.
        b.SetActive(false);
        EXPECT_FALSE(a.CheckObjectCollision(&b, x, y, exact));
        EXPECT_FALSE(b.CheckObjectCollision(&a, x, y, exact));
        b.SetActive(true);
    }
}

TEST_F(kaObjectFixture, DatabaseWalkListsEveryOtherObjectHit)
{
    kaDatabaseMulti objects("level");
    kaObject* self = new kaObject("self", 0.0f, 0.0f, kaString("one"));
    kaObject* near = new kaObject("near", 4.0f, 4.0f, kaString("one"));
    kaObject* far = new kaObject("far", 40.0f, 40.0f, kaString("one"));
    kaGuiObject* scenery = new kaGuiObject("scenery");
    // Each object is handed to the database and the test's own reference dropped, so the database
    // keeps them alive. scenery is a plain kaGuiObject, not a kaObject.
    for (kaGuiObject* object : std::vector<kaGuiObject*>{self, near, far, scenery})
    {
        objects.AddObject(object);
        object->DecRef();
    }
    // hits starts out holding far, which the call replaces. Only near is listed, and self is left
    // out.
    std::vector<kaObject*> hits{far};
    int x = 0;
    int y = 0;
    EXPECT_TRUE(self->CheckObjectCollision(&objects, hits, x, y, true));
    EXPECT_EQ(hits, std::vector<kaObject*>{near});

    // Moving far onto self makes it a second hit, listed after near in the database's order.
    far->SetMapPos(2, 2);
    far->Update(1.0f);
    EXPECT_TRUE(self->CheckObjectCollision(&objects, hits, x, y, false));
    EXPECT_EQ(hits, (std::vector<kaObject*>{near, far}));

    // An inactive object finds no hits at all.
    self->SetActive(false);
    EXPECT_FALSE(self->CheckObjectCollision(&objects, hits, x, y, true));
}

TEST_F(kaObjectFixture, BoundingBoxOutlineFramesTheSprites)
{
    kaObject object("framed", 4.0f, 4.0f, kaString("one"));
    object.Update(1.0f);
    kaGuiSurface* target = MakeTarget();
    // White mapped to the surface's 16-bit format, the outline colour checked below.
    const Uint16 white = static_cast<Uint16>(target->MapRGB(255, 255, 255));
    object.Draw(target);
    EXPECT_EQ(PixelAt(target, 4, 4), FrameColour(target, 0)) << "no outline unless asked for";

    kaObject::SetShowBBoxes(true);
    object.Draw(target);
    // The outline runs along the inclusive bounds, with corners at (4, 4) and (11, 9), while inner
    // pixels such as (5, 5) keep the sprite's colour.
    EXPECT_EQ(PixelAt(target, 4, 4), white);
    EXPECT_EQ(PixelAt(target, 11, 9), white);
    EXPECT_EQ(PixelAt(target, 5, 5), FrameColour(target, 0));
    target->DecRef();

    object.SetActive(false);
    target = MakeTarget();
    object.Draw(target);
    EXPECT_EQ(PixelAt(target, 4, 4), 0) << "an inactive object is not drawn";
    target->DecRef();
}
