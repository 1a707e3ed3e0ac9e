#ifndef KA_PARTICLE_TEST_SUPPORT_H
#define KA_PARTICLE_TEST_SUPPORT_H

#include "engine/kaSpriteTestSupport.h"

#include <gtest/gtest.h>

#include <string>

// One still particle of the sprite "dot" (four 8 x 6 frames at 30 frames per
// second) that lives 4 updates; pools of 8, five particles a respawn.
inline const char* const SPARK_EFFECT = "lNumParticles= 8\n"
                                        "lNumRespawn= 5\n"
                                        "lNumRespawnRand= 0\n"
                                        "lRespawnTime= 10\n"
                                        "lRespawnTimeRand= 0\n"
                                        "lEffectTime= 0\n"
                                        "vEmitPos= 0.000000 0.000000\n"
                                        "vGravity= 0.000000 0.000000\n"
                                        "lLiveTime= 4\n"
                                        "nLiveRandom= 0\n"
                                        "vStartPos= 0.000000 0.000000\n"
                                        "vRandomPos= 0.000000 0.000000\n"
                                        "vStartSpeed= 0.000000 0.000000\n"
                                        "vEndSpeed= 0.000000 0.000000\n"
                                        "vRandomSpeed= 0.000000 0.000000\n"
                                        "vMaxSpeed= 100.000000 100.000000\n"
                                        "nStartAlpha= 255\n"
                                        "nEndAlpha= 255\n"
                                        "nRandomAlpha= 0\n"
                                        "fStartSize= 1.000000\n"
                                        "fEndSize= 1.000000\n"
                                        "fRandomSize= 0.000000\n"
                                        "szSpriteName= dot\n";

// The effect text with the value(s) of one key replaced.
inline std::string WithValue(const std::string& key, const std::string& value)
{
    std::string text = SPARK_EFFECT;
    const size_t start = text.find(key + "= ");
    EXPECT_NE(start, std::string::npos) << key;
    const size_t from = start + key.size() + 2;
    text.replace(from, text.find('\n', from) - from, value);
    return text;
}

// The sprite scene with the particle sprite "dot" (four 8 x 6 frames at 30
// frames per second over the strip) and SPARK_EFFECT as "spark.pef".
class ParticleScene : public SpriteScene
{
protected:
    void SetUp() override
    {
        SpriteScene::SetUp();
        WriteDiskFile(scratch / "dot.anm", "SPRANIM\nanimations= 1\nbitmap= strip.bmp\ncollision= 0\nalpha= 0\n"
                                           "width= 8\nheight= 6\nname= a\nmode= 8\nframes= 4\nfps= 30\n");
        WriteDiskFile(scratch / "spark.pef", SPARK_EFFECT);
    }
};

#endif
