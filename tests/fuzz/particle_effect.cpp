// Particle-effect descriptions (".pef"): parsed from memory and loaded from
// a file, then run; the named sprite does not exist, so the effect draws
// nothing but still moves its particles.
#include "FuzzFolder.h"
#include "engine/kaParticleEffect.h"

#include <cstdint>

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
        for (int frame = 0; frame < 20; ++frame)
            effect->Update(1.5f);
    }
    effect->DecRef();
    return 0;
}
