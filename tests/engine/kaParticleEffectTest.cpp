/*
 * Tests kaParticleEffect against the "spark" effect and its "dot" sprite, which ParticleScene
 * writes into the scratch folder: loading, filling and recycling the particle pool, whole-step
 * timing, file name rules, a save and reload round trip, archive reading, rejecting unusable
 * files, the order of random draws, animation stepping, drawing and the collision rectangle.
 * RandInt and Spread replay the engine's random draws on a kaLinearRandom given the same seed, so
 * a test can predict each value in the order the effect draws them. Load swaps the text of
 * spark.pef before Init, and Alive records each pooled particle's active flag. Tests that predict
 * random values seed kaMathRandom before the calls that draw.
 */
#include "FuzzSeeds.h"
#include "engine/kaLinearRandom.h"
#include "engine/kaMathRandom.h"
#include "engine/kaParticle.h"
#include "engine/kaParticleEffect.h"
#include "engine/kaSprite.h"
#include "engine/kaParticleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// kaMathRandom::Rand(int, int) on a copy of the generator.
int RandInt(kaLinearRandom& generator, int min, int max)
{
    // The draw is divided by 32768, scaled onto the span from min to max, and the int cast
    // truncates toward zero; with r = 0.5, min -6 and max 6 the result is 0, and with r = 0.25 it
    // is -3.
    const float r = static_cast<float>(generator.Next()) / 32768.0f;
    return static_cast<int>(r * static_cast<float>(max - min) + static_cast<float>(min));
}

// One draw gives an offset between -range and +range around value; with r = 0.25, value 10 and
// range 3 the result is 10 + (1.5 - 3) = 8.5.
float Spread(kaLinearRandom& generator, float value, float range)
{
    const float r = static_cast<float>(generator.Next()) / 32768.0f;
    return value + (r * 2.0f * range - range);
}

// The scratch folder set up by ParticleScene already holds dot.anm and spark.pef before each test.
class kaParticleEffectFixture : public ParticleScene
{
protected:
    // Loads spark.pef after writing text into it.
    void Load(kaParticleEffect& effect, const std::string& text)
    {
        // Writing over spark.pef makes the Init("spark") below read this text instead of
        // SPARK_EFFECT.
        WriteDiskFile(scratch / "spark.pef", text);
        KeepFuzzSeed("particle_effect", "spark.pef", text);
        ASSERT_TRUE(effect.Init("spark"));
    }

    // One entry per particle up to GetParticleCount, so comparing the vector also checks how many
    // particles the pool holds.
    static std::vector<bool> Alive(const kaParticleEffect& effect)
    {
        std::vector<bool> alive;
        for (int i = 0; i < effect.GetParticleCount(); ++i)
            alive.push_back(effect.GetParticle(i)->IsActive());
        return alive;
    }
};
}

TEST_F(kaParticleEffectFixture, LoadsAnEffectFileWithItsSprite)
{
    kaParticleEffect effect;
    ASSERT_TRUE(effect.Init("spark"));
    // After Init the effect is active but does not run until Restart is called.
    EXPECT_TRUE(effect.GetActive());
    EXPECT_FALSE(effect.IsRunning());
    EXPECT_EQ(effect.GetNumParticles(), 8);
    EXPECT_EQ(effect.GetLiveTime(), 4);
    EXPECT_FLOAT_EQ(effect.GetMaxSpeedY(), 100.0f);
    EXPECT_STREQ(effect.GetSpriteName().GetString(), "dot");
    ASSERT_NE(effect.GetParticleSprite(), nullptr);
    EXPECT_TRUE(effect.GetParticleSprite()->IsLoaded());
}

TEST_F(kaParticleEffectFixture, RespawnFillsThePoolThenRecyclesDeadParticles)
{
    kaParticleEffect effect;
    ASSERT_TRUE(effect.Init("spark"));
    // Restart emits the first batch of five (lNumRespawn) into a pool that can hold eight
    // (lNumParticles).
    effect.Restart();
    EXPECT_EQ(effect.GetParticleCount(), 5);
    for (int i = 0; i < 5; ++i)
        effect.Update(1.0f);
    EXPECT_EQ(Alive(effect), std::vector<bool>(5, false)) << "a lifetime of 4 ends at age 5";

    // The pool has room for three more, so the remaining two of the five reuse dead slots,
    // starting at index 0.
    effect.Respawn();
    EXPECT_EQ(Alive(effect), (std::vector<bool>{true, true, false, false, false, true, true, true}))
        << "three new particles fill the pool, two dead ones come back from the front";
    EXPECT_EQ(effect.GetParticle(0)->GetAge(), 0);
}

TEST_F(kaParticleEffectFixture, RespawnTimeOfZeroOrBelowRespawnsAtTheNextWholeUpdate)
{
    // The countdown starts at 1 or more, so an update that advances no time
    // never respawns.
    const struct
    {
        const char* time;
        int particlesAfterWholeUpdate;
    } cases[] = {{"0", 8}, {"-5", 8}, {"1", 8}, {"2", 5}};
    for (const auto& c : cases)
    {
        kaParticleEffect effect;
        Load(effect, WithValue("lRespawnTime", c.time));
        effect.Restart();
        // An update below 1.0 advances no time, so no case respawns yet.
        effect.Update(0.5f);
        EXPECT_EQ(effect.GetParticleCount(), 5) << "respawn time " << c.time;
        effect.Update(1.0f);
        EXPECT_EQ(effect.GetParticleCount(), c.particlesAfterWholeUpdate) << "respawn time " << c.time;
    }
}

TEST_F(kaParticleEffectFixture, UpdatesBelowOneAdvanceNoTime)
{
    kaParticleEffect effect;
    std::string text = WithValue("lEffectTime", "3");
    // The file is written directly rather than through Load, so spark.pef stays as it was.
    WriteDiskFile(scratch / "slow.pef", text);
    ASSERT_TRUE(effect.Init("slow"));
    // Overrides the file's respawn time of 10 after loading.
    effect.SetRespawnTime(2);
    effect.Restart();
    // Twenty updates of 0.9 add nothing, so fractions of a step are not carried from one update to
    // the next.
    for (int i = 0; i < 20; ++i)
        effect.Update(0.9f);
    EXPECT_TRUE(effect.IsRunning()) << "the effect time has not passed";
    EXPECT_EQ(effect.GetParticleCount(), 5) << "the respawn countdown has not run";
    EXPECT_EQ(effect.GetParticle(0)->GetAge(), 0);
    EXPECT_TRUE(effect.GetParticle(0)->IsActive());

    // Each 1.9 update counts as a single step, as the particle's age of 2 after two of them shows.
    effect.Update(1.9f);
    effect.Update(1.9f);
    EXPECT_EQ(effect.GetParticleCount(), 8) << "two whole updates ran the countdown down";
    EXPECT_EQ(effect.GetParticle(0)->GetAge(), 2);
    effect.Update(1.0f);
    EXPECT_FALSE(effect.IsRunning()) << "three whole updates end an effect time of 3";
}

TEST_F(kaParticleEffectFixture, PefIsAddedOnlyToNamesWithoutADot)
{
    WriteDiskFile(scratch / "other.fx", WithValue("lNumParticles", "3"));
    kaParticleEffect effect;
    // A name without a dot gets ".pef" appended, so "spark" reads spark.pef; "other.fx" is read
    // exactly as given.
    EXPECT_TRUE(effect.LoadEffectFromFile("spark"));
    EXPECT_EQ(effect.GetNumParticles(), 8);
    EXPECT_TRUE(effect.LoadEffectFromFile("other.fx"));
    EXPECT_EQ(effect.GetNumParticles(), 3);
    // Stderr is captured only to keep the warning about other.pef out of the test output.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(effect.LoadEffectFromFile("other")) << "other.pef does not exist";
    testing::internal::GetCapturedStderr();

    ASSERT_TRUE(effect.LoadEffectFromFile("spark.pef"));
    // Saving follows the same name rule: "saved" becomes saved.pef, while "saved.txt" keeps its
    // name.
    ASSERT_TRUE(effect.SaveEffectToFile("saved"));
    EXPECT_EQ(ReadDiskFile(scratch / "saved.pef"), SPARK_EFFECT) << "written in the exact line formats";
    ASSERT_TRUE(effect.SaveEffectToFile("saved.txt"));
    EXPECT_EQ(ReadDiskFile(scratch / "saved.txt"), SPARK_EFFECT);
}

TEST_F(kaParticleEffectFixture, WritingAndReadingBackKeepsEveryParameter)
{
    // Member-function pointer types, so each setter and getter pair can be driven from the tables
    // below.
    typedef void (kaParticleEffect::*IntSetter)(int);
    typedef int (kaParticleEffect::*IntGetter)() const;
    typedef void (kaParticleEffect::*FloatSetter)(float);
    typedef float (kaParticleEffect::*FloatGetter)() const;
    const struct
    {
        IntSetter set;
        IntGetter get;
        int value;
    } ints[] = {
        {&kaParticleEffect::SetNumParticles, &kaParticleEffect::GetNumParticles, 321},
        {&kaParticleEffect::SetNumRespawn, &kaParticleEffect::GetNumRespawn, 17},
        {&kaParticleEffect::SetNumRespawnRand, &kaParticleEffect::GetNumRespawnRand, 3},
        {&kaParticleEffect::SetRespawnTime, &kaParticleEffect::GetRespawnTime, 25},
        {&kaParticleEffect::SetRespawnTimeRand, &kaParticleEffect::GetRespawnTimeRand, 4},
        {&kaParticleEffect::SetEffectTime, &kaParticleEffect::GetEffectTime, -1},
        {&kaParticleEffect::SetLiveTime, &kaParticleEffect::GetLiveTime, 90},
        {&kaParticleEffect::SetLiveTimeRandom, &kaParticleEffect::GetLiveTimeRandom, -12},
        {&kaParticleEffect::SetStartAlpha, &kaParticleEffect::GetStartAlpha, 240},
        {&kaParticleEffect::SetEndAlpha, &kaParticleEffect::GetEndAlpha, 9},
        {&kaParticleEffect::SetRandomAlpha, &kaParticleEffect::GetRandomAlpha, 15},
    };
    const struct
    {
        FloatSetter set;
        FloatGetter get;
        float value;
    } floats[] = {
        {&kaParticleEffect::SetEmitPosX, &kaParticleEffect::GetEmitPosX, 400.125f},
        {&kaParticleEffect::SetEmitPosY, &kaParticleEffect::GetEmitPosY, -3.1415927f},
        {&kaParticleEffect::SetGravityX, &kaParticleEffect::GetGravityX, 0.0000004f},
        {&kaParticleEffect::SetGravityY, &kaParticleEffect::GetGravityY, 0.0981f},
        {&kaParticleEffect::SetStartPosX, &kaParticleEffect::GetStartPosX, 1.2345678f},
        {&kaParticleEffect::SetStartPosY, &kaParticleEffect::GetStartPosY, -7.5f},
        {&kaParticleEffect::SetRandomPosX, &kaParticleEffect::GetRandomPosX, 12.0f},
        {&kaParticleEffect::SetRandomPosY, &kaParticleEffect::GetRandomPosY, 0.333333f},
        {&kaParticleEffect::SetStartSpeedX, &kaParticleEffect::GetStartSpeedX, -2.75f},
        {&kaParticleEffect::SetStartSpeedY, &kaParticleEffect::GetStartSpeedY, -6.0f},
        {&kaParticleEffect::SetEndSpeedX, &kaParticleEffect::GetEndSpeedX, 0.1f},
        {&kaParticleEffect::SetEndSpeedY, &kaParticleEffect::GetEndSpeedY, 1.9f},
        {&kaParticleEffect::SetRandomSpeedX, &kaParticleEffect::GetRandomSpeedX, 0.6666667f},
        {&kaParticleEffect::SetRandomSpeedY, &kaParticleEffect::GetRandomSpeedY, 0.25f},
        {&kaParticleEffect::SetMaxSpeedX, &kaParticleEffect::GetMaxSpeedX, 8.0f},
        {&kaParticleEffect::SetMaxSpeedY, &kaParticleEffect::GetMaxSpeedY, 9.5f},
        {&kaParticleEffect::SetStartSize, &kaParticleEffect::GetStartSize, 2.0f},
        {&kaParticleEffect::SetEndSize, &kaParticleEffect::GetEndSize, 0.0123456f},
        {&kaParticleEffect::SetRandomSize, &kaParticleEffect::GetRandomSize, 0.5f},
    };

    // Every parameter is set to a value that differs from SPARK_EFFECT, including a negative
    // effect time and a negative lifetime spread.
    kaParticleEffect written;
    ASSERT_TRUE(written.Init("spark"));
    for (const auto& p : ints)
        (written.*p.set)(p.value);
    for (const auto& p : floats)
        (written.*p.set)(p.value);
    ASSERT_TRUE(written.SaveEffectToFile("copy"));

    kaParticleEffect read;
    ASSERT_TRUE(read.Init("copy"));
    for (const auto& p : ints)
        EXPECT_EQ((read.*p.get)(), p.value);
    for (const auto& p : floats)
        EXPECT_NEAR((read.*p.get)(), p.value, 0.0000005f + std::fabs(p.value) * 0.0000001f) << p.value;
    EXPECT_STREQ(read.GetSpriteName().GetString(), "dot");

    // A default-constructed effect has no sprite name, so saving it is refused and no file is left
    // behind.
    kaParticleEffect nameless;
    EXPECT_FALSE(nameless.SaveEffectToFile("nameless")) << "a file without a sprite name could not be read";
    EXPECT_FALSE(PathExists(scratch / "nameless.pef"));
}

TEST_F(kaParticleEffectFixture, ArchiveMemberReadsLikeTheLooseFile)
{
    // Only the archive holds packed.pef; all its values come from SPARK_EFFECT except lLiveTime.
    DataArchive archive(scratch / "data.zip", {{"packed.pef", ArchiveForm(WithValue("lLiveTime", "77"))}});
    kaParticleEffect effect;
    // With no loose file to read, Init falls back to the archive member.
    ASSERT_TRUE(effect.Init("packed")) << "no loose file: the archive member is read";
    EXPECT_EQ(effect.GetLiveTime(), 77);
    EXPECT_EQ(effect.GetNumParticles(), 8);
    // LoadEffectFromZipFile reads the member directly and gives the same values.
    ASSERT_TRUE(effect.LoadEffectFromZipFile("packed"));
    EXPECT_EQ(effect.GetLiveTime(), 77);
}

TEST_F(kaParticleEffectFixture, UnusableFilesLeaveTheEffectInactiveAndEmpty)
{
    const std::string full = SPARK_EFFECT;
    const struct
    {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"cut short", full.substr(0, full.find("szSpriteName"))},
        {"value missing at the end", full.substr(0, full.find(" dot"))},
        {"a word for a number", WithValue("lNumParticles", "many")},
        {"a number with a tail", WithValue("lLiveTime", "12abc")},
        {"one value of a vector", WithValue("vGravity", "1.0")},
        {"negative pool", WithValue("lNumParticles", "-1")},
        {"huge pool", WithValue("lNumParticles", "100001")},
        {"pool beyond int", WithValue("lNumParticles", "99999999999")},
        {"lifetime 0", WithValue("lLiveTime", "0")},
        {"lifetime that can come out 0", WithValue("nLiveRandom", "4")},
        {"absurd respawn range", WithValue("lNumRespawnRand", "2147483647")},
        {"not a finite number", WithValue("vEmitPos", "nan 0")},
        {"absurd float", WithValue("fStartSize", "1e30")},
        {"overlong sprite name", WithValue("szSpriteName", std::string(200, 's'))},
    };
    for (const auto& c : cases)
    {
        kaParticleEffect effect;
        // A good effect that already has particles is loaded first, so each failing Init must also
        // clear what was there before.
        ASSERT_TRUE(effect.Init("spark"));
        effect.Restart();
        ASSERT_GT(effect.GetParticleCount(), 0);

        WriteDiskFile(scratch / "bad.pef", c.text);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(effect.Init("bad")) << c.what;
        const std::string warnings = testing::internal::GetCapturedStderr();
        // find equals rfind when "bad.pef" appears at most once; the next check makes sure it
        // appears at all.
        EXPECT_EQ(warnings.find("bad.pef"), warnings.rfind("bad.pef")) << c.what << ": one warning";
        EXPECT_NE(warnings.find("bad.pef"), std::string::npos) << c.what;
        EXPECT_FALSE(effect.GetActive()) << c.what;
        EXPECT_EQ(effect.GetParticleSprite(), nullptr) << c.what;
        EXPECT_EQ(effect.GetParticleCount(), 0) << c.what;
        // After a failed load, Restart and Update must not bring particles back.
        effect.Restart();
        effect.Update(1.0f);
        EXPECT_EQ(effect.GetParticleCount(), 0) << c.what << ": nothing left to respawn";
    }
    // A file that is missing also warns with its full .pef name and leaves the effect inactive.
    testing::internal::CaptureStderr();
    kaParticleEffect missing;
    EXPECT_FALSE(missing.Init("nowhere"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("nowhere.pef"), std::string::npos);
    EXPECT_FALSE(missing.GetActive());
}

TEST_F(kaParticleEffectFixture, RespawnDrawsFromTheEngineGeneratorInOrder)
{
    kaParticleEffect effect;
    ASSERT_TRUE(effect.Init("spark"));
    // Every random range is nonzero so that each draw changes a visible value.
    effect.SetRespawnTimeRand(6);
    effect.SetNumRespawn(2);
    effect.SetNumRespawnRand(1);
    effect.SetLiveTime(40);
    effect.SetLiveTimeRandom(9);
    effect.SetStartPosX(10.0f);
    effect.SetRandomPosX(3.0f);
    effect.SetStartPosY(-4.0f);
    effect.SetRandomPosY(2.0f);
    effect.SetStartSpeedX(1.0f);
    effect.SetRandomSpeedX(0.5f);
    effect.SetStartSpeedY(-2.0f);
    effect.SetRandomSpeedY(0.25f);
    effect.SetStartSize(6.0f);
    effect.SetRandomSize(1.5f);
    effect.SetStartAlpha(200);
    effect.SetRandomAlpha(40);

    const unsigned int seed = 4711;
    // Both generators get the same seed before Restart, because Restart makes the first draws.
    kaMathRandom::Seed(seed);
    kaLinearRandom expected(seed);
    effect.Restart();

    // Restart first draws the respawn countdown; its value is not checked, but the draw keeps the
    // sequence in step.
    RandInt(expected, -6, 6); // respawn countdown
    const int count = 2 + RandInt(expected, -1, 1);
    ASSERT_EQ(effect.GetParticleCount(), count);
    for (int i = 0; i < count; ++i)
    {
        const kaParticle* particle = effect.GetParticle(i);
        EXPECT_EQ(particle->GetLifeTime(), 40 + RandInt(expected, -9, 9)) << i;
        // The draws are made into locals in the effect's order, lifetime then x, y, speed x, speed
        // y, then size and alpha inline, so the expected sequence matches.
        const float x = Spread(expected, 10.0f, 3.0f);
        const float y = Spread(expected, -4.0f, 2.0f);
        const float speedX = Spread(expected, 1.0f, 0.5f);
        const float speedY = Spread(expected, -2.0f, 0.25f);
        EXPECT_FLOAT_EQ(particle->GetPos().GetX(), x) << i;
        EXPECT_FLOAT_EQ(particle->GetPos().GetY(), y) << i;
        EXPECT_FLOAT_EQ(particle->GetSpeed().GetX(), speedX) << i;
        EXPECT_FLOAT_EQ(particle->GetSpeed().GetY(), speedY) << i;
        EXPECT_FLOAT_EQ(particle->GetSize(), Spread(expected, 6.0f, 1.5f)) << i;
        EXPECT_FLOAT_EQ(particle->GetAlpha(), static_cast<float>(200 + RandInt(expected, -40, 40))) << i;
    }
    // Equal generator states prove the effect made no draws beyond those replayed here.
    EXPECT_EQ(kaMathRandom::GetState(), expected.GetState()) << "no other draws";
}

TEST_F(kaParticleEffectFixture, AnimationTypesStepTheirFrames)
{
    // The sprite's first animation has 4 frames at 30 frames per second: 2
    // frames per 60-Hz update. A lifetime of 8 steps half a frame an update.
    const struct
    {
        int type;
        std::vector<float> frames;
    } cases[] = {
        {kaParticleEffect::ANIM_SPRITE_SPEED, {2.0f, 0.0f, 2.0f, 0.0f}},
        {kaParticleEffect::ANIM_LIFETIME, {0.5f, 1.0f, 1.5f, 2.0f}},
        {0, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases)
    {
        kaParticleEffect effect;
        Load(effect, WithValue("lLiveTime", "8"));
        effect.SetAnimType(c.type);
        effect.Restart();
        std::vector<float> frames;
        for (int i = 0; i < 4; ++i)
        {
            effect.Update(1.0f);
            // Particle 0 lives 8 updates, so it is still alive at each of the four reads.
            frames.push_back(effect.GetParticle(0)->GetAnimFrame());
        }
        EXPECT_EQ(frames, c.frames) << "type " << c.type;
    }

    // Random frames: the step of 2 passes 1 at every update, so every update
    // draws a frame.
    kaParticleEffect effect;
    // A batch of one leaves a single particle, and the respawn time of 10 brings no new particles
    // within the three updates.
    Load(effect, WithValue("lNumRespawn", "1"));
    effect.SetAnimType(kaParticleEffect::ANIM_RANDOM_FRAME);
    effect.Restart();
    // Seeding after Restart keeps Restart's own draws out of the replayed sequence.
    kaMathRandom::Seed(99);
    kaLinearRandom expected(99);
    for (int i = 0; i < 3; ++i)
    {
        effect.Update(1.0f);
        // The frame is the draw scaled to the four frames and truncated.
        const int frame = static_cast<int>(static_cast<float>(expected.Next()) / 32768.0f * 4.0f);
        EXPECT_EQ(effect.GetParticle(0)->GetAnimFrame(), static_cast<float>(frame)) << i;
    }
}

TEST_F(kaParticleEffectFixture, DrawLeavesPixelsWhereTheParticlesAre)
{
    kaParticleEffect effect;
    Load(effect, WithValue("lNumRespawn", "1"));
    effect.SetAnimType(0);
    // Emitter (10, 12) plus start offset (4, 2) puts the particle at (14, 14), so the 8 x 6 frame
    // covers x 14 to 21 and y 14 to 19.
    effect.SetEmitterPos(kaVector2(10.0f, 12.0f));
    effect.SetStartPosX(4.0f);
    effect.SetStartPosY(2.0f);
    effect.Restart();
    effect.Update(1.0f);

    kaGuiSurface* target = MakeTarget();
    effect.Draw(target);
    // Both corners inside the frame and the pixels just past each edge are checked.
    EXPECT_EQ(PixelAt(target, 14, 14), FrameColour(target, 0));
    EXPECT_EQ(PixelAt(target, 21, 19), FrameColour(target, 0));
    EXPECT_EQ(PixelAt(target, 13, 14), 0);
    EXPECT_EQ(PixelAt(target, 22, 14), 0);
    EXPECT_EQ(PixelAt(target, 14, 20), 0);
    target->DecRef();

    target = MakeTarget();
    // The offset is subtracted from the particle position: (14 - 4, 14 - 6) = (10, 8).
    effect.Draw(target, 4, 6);
    EXPECT_EQ(PixelAt(target, 10, 8), FrameColour(target, 0)) << "drawn less the offset";
    EXPECT_EQ(PixelAt(target, 14, 14), 0);
    target->DecRef();

    target = MakeTarget();
    effect.Stop();
    effect.Draw(target);
    EXPECT_EQ(PixelAt(target, 14, 14), 0) << "a stopped effect is not drawn";
    target->DecRef();
}

TEST_F(kaParticleEffectFixture, CollisionRectangleCoversLiveParticlesAboveTheAlpha)
{
    kaParticleEffect effect;
    Load(effect, WithValue("lNumRespawn", "1"));
    effect.SetEmitterPos(kaVector2(10.0f, 12.0f));
    effect.SetStartPosX(4.0f);
    effect.Restart();
    effect.Update(1.0f);
    // The particle sits at (14, 12); the rectangle ends at position plus frame size, 14 + 8 = 22
    // and 12 + 6 = 18.
    const kaRect covered = effect.GetCollisionRect();
    EXPECT_EQ(covered.x1, 14);
    EXPECT_EQ(covered.y1, 12);
    EXPECT_EQ(covered.x2, 22);
    EXPECT_EQ(covered.y2, 18);

    effect.SetMinAlphaCollisionValue(255);
    effect.Update(1.0f);
    EXPECT_EQ(effect.GetCollisionRect().x1, kaRect::EmptyBounds().x1) << "alpha 255 is not above 255";

    effect.SetMinAlphaCollisionValue(0);
    // Four more updates bring the particle to age 6, past its lifetime of 4.
    for (int i = 0; i < 4; ++i)
        effect.Update(1.0f);
    ASSERT_FALSE(effect.GetParticle(0)->IsActive());
    EXPECT_EQ(effect.GetCollisionRect().x2, kaRect::EmptyBounds().x2) << "a dead particle collides no more";
}
