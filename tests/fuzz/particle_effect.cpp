// Particle-effect descriptions (".pef"): parsed from memory and loaded from
// a file, then run; the named sprite does not exist, so the effect draws
// nothing but still moves its particles.
#include "FuzzFolder.h"
#include "engine/kaParticleEffect.h"

#include <algorithm>
#include <cstdint>

namespace
{
// Particle updates an input may take. A full pool of 100,000 particles
// takes about a quarter of a second an update under the sanitizers; twenty
// such updates kept a valid file at the reader's limits for seconds, and a
// large pool shows the fuzzer nothing new after its first two.
const int PARTICLE_UPDATES = 200000;
const int MOST_UPDATES = 20;
const int FEWEST_UPDATES = 2;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFolder folder;
    kaParticleEffect::sParameters parameters;
    kaParticleEffect::ParseEffect(reinterpret_cast<const char*>(data), size, parameters);
    folder.Write("effect.pef", data, size);
    kaParticleEffect* effect = new kaParticleEffect;
    if (effect->LoadEffectFromFile((folder / "effect.pef").c_str()))
    {
        effect->Start();
        const int updates = std::clamp(PARTICLE_UPDATES / std::max(1, effect->GetNumParticles()), FEWEST_UPDATES,
                                       MOST_UPDATES);
        for (int frame = 0; frame < updates; ++frame)
            effect->Update(1.5f);
    }
    effect->DecRef();
    return 0;
}
