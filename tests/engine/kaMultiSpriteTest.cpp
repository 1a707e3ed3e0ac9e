/*
 * Tests kaMultiSprite, which loads a MULTISPR description of sprites and particle effects and
 * places each part at an offset from the group's position. It then updates, draws and collides
 * those parts as one object. The fixture writes the walk animation and the pair description to the
 * scratch directory and keeps the description as a fuzz seed. Tests build multi-sprites from disk,
 * from a data archive or by hand. Cases cover placement and bounds, inactivity, damaged
 * descriptions, the shared particle limit, priority, sprite reference counts and exact collisions.
 */
#include "FuzzSeeds.h"
#include "engine/kaMultiSprite.h"
#include "engine/kaParticleEffect.h"
#include "engine/kaParticleTestSupport.h"
#include "engine/kaSprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Two sprites "walk" (8 x 6, bounding-box collisions) and the effect
// "spark" out to the right and below them.
const char* const PAIR = "MULTISPR\n"
                         "sprites= 2\n"
                         "effects= 1\n"
                         "sprite= walk\n"
                         "x= 0\n"
                         "y= 0\n"
                         "sprite= walk\n"
                         "x= 10\n"
                         "y= 4\n"
                         "effect= spark\n"
                         "x= 30\n"
                         "y= 20\n";

// Every test starts from a scratch directory holding walk.anm and pair.ms, so a name such as
// "pair" passed to kaMultiSprite resolves to these files.
class kaMultiSpriteFixture : public ParticleScene
{
protected:
    void SetUp() override
    {
        ParticleScene::SetUp();
        // An 8 x 6 animation with collision= 1, which the comment on PAIR describes as
        // bounding-box collisions.
        WriteDiskFile(scratch / "walk.anm", "SPRANIM\nanimations= 1\nbitmap= strip.bmp\ncollision= 1\nalpha= 0\n"
                                            "width= 8\nheight= 6\nname= a\nmode= 8\nframes= 4\nfps= 10\n");
        WriteDiskFile(scratch / "pair.ms", PAIR);
        // The same text is also kept under the multi_sprite fuzz seeds as pair.ms.
        KeepFuzzSeed("multi_sprite", "pair.ms", PAIR);
    }

    // Each corner is compared on its own, so a failure names the edge that differs. These bounds
    // are inclusive, so an 8-pixel sprite at x 5 ends at 12.
    static void ExpectBounds(const kaRect& bounds, int x1, int y1, int x2, int y2)
    {
        EXPECT_EQ(bounds.x1, x1);
        EXPECT_EQ(bounds.y1, y1);
        EXPECT_EQ(bounds.x2, x2);
        EXPECT_EQ(bounds.y2, y2);
    }
};
}

TEST_F(kaMultiSpriteFixture, PlacesSpritesAndEffectsAtTheirOffsets)
{
    kaMultiSprite multi;
    // Create places the group at (5, 6), so sprite 1 at offset (10, 4) lands at (15, 10). Its
    // right edge 15 + 7 = 22 and bottom 10 + 5 = 15 set the far corner of the collision rect.
    ASSERT_TRUE(multi.Create(kaString("pair"), 5, 6));
    ASSERT_EQ(multi.GetSpriteCount(), 2);
    ASSERT_EQ(multi.GetEffectCount(), 1);
    EXPECT_EQ(multi.GetSprite(1)->GetXPos(), 15);
    EXPECT_EQ(multi.GetSprite(1)->GetYPos(), 10);
    ExpectBounds(multi.GetCollisionRect(), 5, 6, 22, 15);
    // Width and height are the differences of the bounds, 22 - 5 = 17 and 15 - 6 = 9. The centre
    // adds half of each with integer division: 5 + 8 = 13 and 6 + 4 = 10.
    EXPECT_EQ(multi.GetWidth(), 17);
    EXPECT_EQ(multi.GetHeight(), 9);
    EXPECT_EQ(multi.GetCentreX(), 13);
    EXPECT_EQ(multi.GetCentreY(), 10);
    EXPECT_FALSE(multi.GetEffect(0)->IsRunning()) << "effects wait to be started";

    // The effect is loaded but idle. Setting animation type 0 and restarting it lets one update
    // emit particles at its offset (30, 20) from (5, 6), that is (35, 26).
    kaParticleEffect* effect = multi.GetEffect(0);
    effect->SetAnimType(0);
    effect->Restart();
    multi.Update(1.0f);
    EXPECT_FLOAT_EQ(effect->GetEmitPosX(), 35.0f);
    EXPECT_FLOAT_EQ(effect->GetEmitPosY(), 26.0f);
    // Running particles widen the group's collision rect beyond the sprites, here to (43, 32).
    ExpectBounds(multi.GetCollisionRect(), 5, 6, 43, 32);

    kaGuiSurface* target = MakeTarget(64, 48);
    // Drawn without offsets, each part sits at its absolute position, while the pixels just left
    // of sprite 0 and of the emitter stay cleared.
    multi.Draw(target);
    EXPECT_EQ(PixelAt(target, 5, 6), FrameColour(target, 0));
    EXPECT_EQ(PixelAt(target, 15, 10), FrameColour(target, 0));
    EXPECT_EQ(PixelAt(target, 35, 26), FrameColour(target, 0)) << "the particles";
    EXPECT_EQ(PixelAt(target, 4, 6), 0);
    EXPECT_EQ(PixelAt(target, 34, 26), 0);
    target->DecRef();

    target = MakeTarget(64, 48);
    // Draw with (2, 3) subtracts the offsets from every part, so sprite 0's corner (5, 6) appears
    // at (3, 3) and the emitter's (35, 26) at (33, 23).
    multi.Draw(target, 2, 3);
    EXPECT_EQ(PixelAt(target, 3, 3), FrameColour(target, 0));
    EXPECT_EQ(PixelAt(target, 33, 23), FrameColour(target, 0));
    EXPECT_EQ(PixelAt(target, 40, 28), FrameColour(target, 0));
    EXPECT_EQ(PixelAt(target, 41, 28), 0);
    target->DecRef();
}

TEST_F(kaMultiSpriteFixture, ArchiveDescriptionGivesTheSameParts)
{
    // The archive holds only packed.ms, so the constructor taking a name finds the description
    // inside data.zip.
    DataArchive archive(scratch / "data.zip", {{"packed.ms", ArchiveForm(PAIR)}});
    kaMultiSprite multi(kaString("packed"));
    EXPECT_STREQ(multi.GetName(), "packed");
    ASSERT_EQ(multi.GetSpriteCount(), 2);
    ASSERT_EQ(multi.GetEffectCount(), 1);
    // The multi offsets are the ones written in the description, relative to the group, unlike
    // GetXPos, which gives the placed position.
    EXPECT_EQ(multi.GetSprite(1)->GetMultiXOffset(), 10);
    EXPECT_EQ(multi.GetSprite(1)->GetMultiYOffset(), 4);
    EXPECT_EQ(multi.GetEffect(0)->GetMultiXOffset(), 30);
    EXPECT_EQ(multi.GetEffect(0)->GetMultiYOffset(), 20);
    // An effect from a good description is active, even though it does not run until it is
    // restarted.
    EXPECT_TRUE(multi.GetEffect(0)->GetActive());
}

TEST_F(kaMultiSpriteFixture, NothingInItLeavesTheEmptyBounds)
{
    // A default-constructed multi-sprite has no parts. After an update, its width and height come
    // from the empty bounds, which give these negative values.
    kaMultiSprite empty;
    empty.Update(1.0f);
    EXPECT_EQ(empty.GetWidth(), -10999998);
    EXPECT_EQ(empty.GetHeight(), -19999998);

    // An effect that is not running adds nothing either.
    WriteDiskFile(scratch / "still.ms", "MULTISPR\nsprites= 0\neffects= 1\neffect= spark\nx= 0\ny= 0\n");
    // still.ms gives one effect that was never restarted, so the bounds stay as empty as those of
    // a multi-sprite with no parts.
    kaMultiSprite still(kaString("still"));
    still.Update(1.0f);
    EXPECT_EQ(still.GetWidth(), -10999998);
    EXPECT_EQ(still.GetHeight(), -19999998);
}

TEST_F(kaMultiSpriteFixture, InactiveMultiSpriteNeitherUpdatesDrawsNorCollides)
{
    // Two copies of pair at the same place overlap, which shows that the false results further
    // down come from inactivity alone.
    kaMultiSprite a(kaString("pair"));
    kaMultiSprite b(kaString("pair"));
    int x = 0;
    int y = 0;
    ASSERT_TRUE(a.CheckCollisionSprite(&b, x, y));

    // SetPos and Update are both ignored while the multi-sprite is inactive, so sprite 0 stays at
    // x 0 and nothing is drawn at its corner.
    a.SetActive(false);
    a.SetPos(20, 20);
    a.Update(1.0f);
    EXPECT_EQ(a.GetSprite(0)->GetXPos(), 0) << "not moved";
    kaGuiSurface* target = MakeTarget();
    a.Draw(target);
    EXPECT_EQ(PixelAt(target, 0, 0), 0);
    target->DecRef();
    // Collision is refused from either side, and by both the box test and the exact test, once one
    // of the pair is inactive.
    EXPECT_FALSE(a.CheckCollisionSprite(&b, x, y));
    EXPECT_FALSE(b.CheckCollisionSprite(&a, x, y));
    EXPECT_FALSE(a.CheckCollisionSpriteExact(&b, x, y));
    EXPECT_FALSE(b.CheckCollisionSpriteExact(&a, x, y));
}

TEST_F(kaMultiSpriteFixture, DamagedDescriptionsLoadTheWholePartsOrNothing)
{
    // Each case gives the damaged text, the part counts expected to survive loading, the sprite
    // index that should be inactive (-1 for none) and whether the remains collide with a whole
    // pair at the origin.
    const struct
    {
        const char* what;
        std::string text;
        int sprites;
        int effects;
        int inactiveSprite;
        // "cut short" keeps its complete first sprite at (0, 0), which overlaps the pair. In
        // "missing sprite", the ghost entry stays as an inactive sprite, and walk at (40, 40) lies
        // outside the pair's box, which ends at (17, 9).
        bool collides;
    } cases[] = {
        {"wrong magic", "MULTISPRITE\nsprites= 1\neffects= 0\nsprite= walk\nx= 0\ny= 0\n", 0, 0, -1, false},
        {"empty", "", 0, 0, -1, false},
        {"no counts", "MULTISPR\n", 0, 0, -1, false},
        {"absurd count", "MULTISPR\nsprites= 99999999\neffects= 0\nsprite= walk\nx= 0\ny= 0\n", 0, 0, -1, false},
        {"negative count", "MULTISPR\nsprites= -1\neffects= 0\n", 0, 0, -1, false},
        {"a word for a count", "MULTISPR\nsprites= two\neffects= 0\n", 0, 0, -1, false},
        {"cut short", "MULTISPR\nsprites= 2\neffects= 1\nsprite= walk\nx= 0\ny= 0\nsprite= walk\nx= 3\n", 1, 0, -1,
         true},
        {"a word for an offset", std::string(PAIR).replace(std::string(PAIR).find("x= 30"), 5, "x= far"), 2, 0, -1,
         true},
        // The walking sprite stands clear; the empty one would be hit.
        {"missing sprite", "MULTISPR\nsprites= 2\neffects= 0\nsprite= ghost\nx= 0\ny= 0\nsprite= walk\nx= 40\ny= 40\n",
         2, 0, 0, false},
        {"missing effect", "MULTISPR\nsprites= 0\neffects= 1\neffect= fizzle\nx= 0\ny= 0\n", 0, 1, -1, false},
    };
    kaGuiSurface* target = MakeTarget();
    // A correctly loaded pair at the origin, against which every damaged result is tested.
    kaMultiSprite whole(kaString("pair"));
    for (const auto& c : cases)
    {
        // Each case overwrites the same bad.ms and loads it into a fresh kaMultiSprite, so no
        // parts carry over between cases.
        WriteDiskFile(scratch / "bad.ms", c.text);
        kaMultiSprite multi;
        testing::internal::CaptureStderr();
        // Create reports failure in every case, even when some parts load, and the warning must
        // name the file.
        EXPECT_FALSE(multi.Create(kaString("bad"), 0, 0)) << c.what;
        const std::string warnings = testing::internal::GetCapturedStderr();
        EXPECT_NE(warnings.find("multi-sprite bad.ms"), std::string::npos) << c.what;
        ASSERT_EQ(multi.GetSpriteCount(), c.sprites) << c.what;
        ASSERT_EQ(multi.GetEffectCount(), c.effects) << c.what;
        // Only the sprite named by inactiveSprite may be inactive, and every effect that did load
        // is inactive.
        for (int i = 0; i < c.sprites; ++i)
            EXPECT_EQ(multi.GetSprite(i)->GetActive(), i != c.inactiveSprite) << c.what << " sprite " << i;
        for (int i = 0; i < c.effects; ++i)
            EXPECT_FALSE(multi.GetEffect(i)->GetActive()) << c.what << " effect " << i;

        // Whatever was loaded plays along safely.
        for (int i = 0; i < c.effects; ++i)
            multi.GetEffect(i)->Restart();
        multi.Update(1.0f);
        multi.Draw(target);
        int x = 0;
        int y = 0;
        // Collision is checked in both directions, so each side's handling of a partly loaded
        // multi-sprite is exercised.
        EXPECT_EQ(multi.CheckCollisionSprite(&whole, x, y), c.collides) << c.what;
        EXPECT_EQ(whole.CheckCollisionSprite(&multi, x, y), c.collides) << c.what;
    }
    testing::internal::CaptureStderr();
    // A description found nowhere still warns, naming nowhere.ms, and leaves no sprites.
    kaMultiSprite missing(kaString("nowhere"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("nowhere.ms"), std::string::npos);
    EXPECT_EQ(missing.GetSpriteCount(), 0);
    target->DecRef();
}

// Each effect keeps to its own limit of particles, but a description naming
// 256 of the largest once started 25.6 million of them (6.85 GB, half a
// minute for the first update). The effects together get what one may have;
// an effect past that stays in its place, empty, and one warning counts
// them.
TEST_F(kaMultiSpriteFixture, EffectsTogetherGetNoMoreParticlesThanOneMay)
{
    WriteDiskFile(scratch / "huge.pef", ReadDiskFile(FuzzSeedPath("multi_sprite", "huge.pef")));
    // The pools p1, p40000 and p60000 differ only in lNumParticles, so each case can add pool
    // sizes up against the limit.
    for (const char* pool : {"1", "40000", "60000"})
        WriteDiskFile(scratch / (std::string("p") + pool + ".pef"), WithValue("lNumParticles", pool));
    // A full pool, all of it born and dying every update.
    WriteDiskFile(scratch / "p100000.pef",
                  ReadDiskFile(FuzzSeedPath("particle_effect", "full-pool-every-update.pef")));
    // Builds a description with no sprites and one effect per name, each at offset (0, 0).
    const auto effects = [](const std::vector<std::string>& names) {
        std::string text = "MULTISPR\nsprites= 0\neffects= " + std::to_string(names.size()) + "\n";
        for (const std::string& name : names)
            text += "effect= " + name + "\nx= 0\ny= 0\n";
        return text;
    };
    // Pools are admitted in order while the running total stays within the limit. 60000 + 40000
    // reaches it exactly, so p1 after them is refused. After p1, p100000 would make 100001 and is
    // refused, yet p40000 still fits at a total of 40001.
    const struct
    {
        const char* what;
        std::string text;
        std::vector<bool> active;
        // After the first update of every effect started.
        int particles;
    } cases[] = {
        {"pools filling the limit exactly", effects({"p60000", "p40000"}), {true, true}, 10},
        {"one particle past the limit", effects({"p60000", "p40000", "p1"}), {true, true, false}, 10},
        {"a full pool after a small one", effects({"p1", "p100000", "p40000"}), {true, false, true}, 6},
        {"256 of the largest effects", ReadDiskFile(FuzzSeedPath("multi_sprite", "multi-sprite-256-effects.ms")),
         [] {
             // In the 256-effect description only the first effect keeps its pool.
             std::vector<bool> active(256, false);
             active[0] = true;
             return active;
         }(),
         kaMultiSprite::MAX_PARTICLES},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteDiskFile(scratch / "crowd.ms", c.text);
        kaMultiSprite multi;
        testing::internal::CaptureStderr();
        // Create returns true only when no effect was refused.
        const bool whole = multi.Create(kaString("crowd"), 0, 0);
        const std::string warnings = testing::internal::GetCapturedStderr();
        // refused counts the false entries, and the single warning line must carry that count.
        const long refused = std::count(c.active.begin(), c.active.end(), false);
        EXPECT_EQ(whole, refused == 0);
        EXPECT_EQ(warnings, refused == 0 ? std::string()
                                         : "multi-sprite crowd.ms: " + std::to_string(refused) +
                                               " of its effects left empty, for all together may hold at most "
                                               "100000 particles\n");
        ASSERT_EQ(multi.GetEffectCount(), static_cast<int>(c.active.size()));
        int pools = 0;
        for (int i = 0; i < multi.GetEffectCount(); ++i)
        {
            EXPECT_EQ(multi.GetEffect(i)->GetActive(), c.active[static_cast<size_t>(i)]) << "effect " << i;
            // Pool sizes are summed over every effect, refused ones included.
            pools += multi.GetEffect(i)->GetNumParticles();
        }
        ASSERT_LE(pools, kaMultiSprite::MAX_PARTICLES) << "starting them would take gigabytes";
        // Every effect is restarted, refused ones included, before the single update whose
        // particle total is checked.
        for (int i = 0; i < multi.GetEffectCount(); ++i)
            multi.GetEffect(i)->Restart();
        multi.Update(1.0f);
        int particles = 0;
        for (int i = 0; i < multi.GetEffectCount(); ++i)
            particles += multi.GetEffect(i)->GetParticleCount();
        EXPECT_EQ(particles, c.particles);
    }
}

TEST_F(kaMultiSpriteFixture, PriorityReachesEverySpriteAndEffect)
{
    kaMultiSprite multi(kaString("pair"));
    // SetPriority is passed down to both sprites and to the sprite the effect draws its particles
    // with.
    multi.SetPriority(7);
    EXPECT_EQ(multi.GetPriority(), 7);
    EXPECT_EQ(multi.GetSprite(0)->GetPriority(), 7);
    EXPECT_EQ(multi.GetSprite(1)->GetPriority(), 7);
    EXPECT_EQ(multi.GetEffect(0)->GetParticleSprite()->GetPriority(), 7);
}

TEST_F(kaMultiSpriteFixture, SpriteListHoldsOneReferenceEach)
{
    kaMultiSprite multi;
    kaSprite* first = new kaSprite(kaString("walk"));
    kaSprite* second = new kaSprite(kaString("walk"));
    kaSprite* stranger = new kaSprite(kaString("walk"));
    // AddSprite returns the index it stored the sprite at and takes its own reference, so first's
    // count goes from 1 to 2.
    EXPECT_EQ(multi.AddSprite(first), 0);
    EXPECT_EQ(multi.AddSprite(second), 1);
    EXPECT_EQ(first->GetRefCount(), 2);

    // Removing a sprite the list does not hold changes neither the list nor that sprite's count.
    multi.RemoveSprite(stranger);
    EXPECT_EQ(multi.GetSpriteCount(), 2) << "a sprite the list does not hold";
    EXPECT_EQ(stranger->GetRefCount(), 1);

    // ChangeSprite takes a reference to the new sprite and releases the one it replaces.
    multi.ChangeSprite(0, stranger);
    EXPECT_EQ(multi.GetSprite(0), stranger);
    EXPECT_EQ(stranger->GetRefCount(), 2);
    EXPECT_EQ(first->GetRefCount(), 1);

    // Removal by pointer and removal by index both release the list's reference. After second
    // goes, index 0 refers to stranger.
    multi.RemoveSprite(second);
    EXPECT_EQ(second->GetRefCount(), 1);
    multi.RemoveSprite(0);
    EXPECT_EQ(stranger->GetRefCount(), 1);
    EXPECT_EQ(multi.GetSpriteCount(), 0);
    // Each sprite is back to the single reference its constructor gave, which the test now drops.
    first->DecRef();
    second->DecRef();
    stranger->DecRef();
}

TEST_F(kaMultiSpriteFixture, ExactTestUsesMasksWhereBothSpritesHaveThem)
{
    // The same square once with collision masks and once with its box only.
    WriteSquareSprite("masked", 5);
    // The masked square and the boxed square differ only in this second argument.
    WriteSquareSprite("boxed", 1);
    for (const char* name : {"masked", "boxed"})
        WriteDiskFile(scratch / (std::string(name) + ".ms"),
                      "MULTISPR\nsprites= 1\neffects= 0\nsprite= " + std::string(name) + "\nx= 0\ny= 0\n");

    kaMultiSprite masked(kaString("masked"));
    kaMultiSprite otherMasked(kaString("masked"));
    kaMultiSprite boxed(kaString("boxed"));
    otherMasked.SetPos(4, 4); // the boxes overlap, the squares do not
    otherMasked.Update(1.0f);
    boxed.SetPos(4, 4);
    boxed.Update(1.0f);
    int x = 0;
    int y = 0;
    // With masks on both sides the pixels decide, and the two squares do not meet.
    EXPECT_FALSE(masked.CheckCollisionSpriteExact(&otherMasked, x, y));
    EXPECT_TRUE(masked.CheckCollisionSpriteExact(&boxed, x, y)) << "without masks on one side, the boxes decide";

    otherMasked.SetPos(3, 3); // the squares share the pixel (5, 5)
    otherMasked.Update(1.0f);
    EXPECT_TRUE(masked.CheckCollisionSpriteExact(&otherMasked, x, y));
    // The exact test reports the shared pixel through x and y.
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 5);
}
