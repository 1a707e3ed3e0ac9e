/*
 * A particle effect loads its parameters from a text file, loose or in the data archive. It checks
 * them against bounds, can write them back, and runs a pool of particles that share one sprite.
 * The FIELDS table drives parsing, checking and saving, in that order of lines. Restart clears the
 * pool and spawns the first batch. Each Update advances the effect timer and the respawn
 * countdown. Spawns add new particles until the pool is full, then revive dead ones. Update also
 * rebuilds the collision bounds from the visible particles. Draw shows the particles only while
 * the effect runs.
 */
#include "engine/kaParticleEffect.h"

#include "engine/kaDescriptionReader.h"
#include "engine/kaError.h"
#include "engine/kaFile.h"
#include "engine/kaMathRandom.h"
#include "engine/kaParticle.h"
#include "engine/kaSprite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// The kind picks which member pointer of sField is used and whether the value takes one word or
// two.
enum eKind
{
    KIND_INT,
    KIND_VECTOR,
    KIND_FLOAT,
    KIND_WORD
};

// One line of an effect file: its key and where its value lives.
struct sField
{
    // Written before "=" when saving; while reading, the word in this place is only skipped.
    const char* key;
    eKind kind;
    // Only the pointer that matches kind is set. KIND_WORD has none and reaches szSpriteName
    // directly.
    int kaParticleEffect::sParameters::*integer;
    kaVector2 kaParticleEffect::sParameters::*vector;
    float kaParticleEffect::sParameters::*real;
};

typedef kaParticleEffect::sParameters P;

// Reading takes the lines strictly in this order, so reordering the table changes the file format.
const sField FIELDS[] = {
    {"lNumParticles", KIND_INT, &P::lNumParticles, nullptr, nullptr},
    {"lNumRespawn", KIND_INT, &P::lNumRespawn, nullptr, nullptr},
    {"lNumRespawnRand", KIND_INT, &P::lNumRespawnRand, nullptr, nullptr},
    {"lRespawnTime", KIND_INT, &P::lRespawnTime, nullptr, nullptr},
    {"lRespawnTimeRand", KIND_INT, &P::lRespawnTimeRand, nullptr, nullptr},
    {"lEffectTime", KIND_INT, &P::lEffectTime, nullptr, nullptr},
    {"vEmitPos", KIND_VECTOR, nullptr, &P::vEmitPos, nullptr},
    {"vGravity", KIND_VECTOR, nullptr, &P::vGravity, nullptr},
    {"lLiveTime", KIND_INT, &P::lLiveTime, nullptr, nullptr},
    {"nLiveRandom", KIND_INT, &P::nLiveRandom, nullptr, nullptr},
    {"vStartPos", KIND_VECTOR, nullptr, &P::vStartPos, nullptr},
    {"vRandomPos", KIND_VECTOR, nullptr, &P::vRandomPos, nullptr},
    {"vStartSpeed", KIND_VECTOR, nullptr, &P::vStartSpeed, nullptr},
    {"vEndSpeed", KIND_VECTOR, nullptr, &P::vEndSpeed, nullptr},
    {"vRandomSpeed", KIND_VECTOR, nullptr, &P::vRandomSpeed, nullptr},
    {"vMaxSpeed", KIND_VECTOR, nullptr, &P::vMaxSpeed, nullptr},
    {"nStartAlpha", KIND_INT, &P::nStartAlpha, nullptr, nullptr},
    {"nEndAlpha", KIND_INT, &P::nEndAlpha, nullptr, nullptr},
    {"nRandomAlpha", KIND_INT, &P::nRandomAlpha, nullptr, nullptr},
    {"fStartSize", KIND_FLOAT, nullptr, nullptr, &P::fStartSize},
    {"fEndSize", KIND_FLOAT, nullptr, nullptr, &P::fEndSize},
    {"fRandomSize", KIND_FLOAT, nullptr, nullptr, &P::fRandomSize},
    {"szSpriteName", KIND_WORD, nullptr, nullptr, nullptr},
};

// Only the magnitude counts, so -MAX_VALUE passes as well.
bool InBounds(float value)
{
    return std::fabs(value) <= static_cast<float>(kaParticleEffect::MAX_VALUE);
}

// Bounds that keep every sum, random range and division of the effect
// defined: no pool beyond MAX_PARTICLES, no lifetime that can come out
// below 1, no value beyond MAX_VALUE.
bool IsSane(const P& parameters)
{
    // Each numeric field is checked; the sprite name is limited in ParseEffect instead.
    for (const sField& field : FIELDS)
    {
        if (field.kind == KIND_INT && std::abs(parameters.*field.integer) > kaParticleEffect::MAX_VALUE)
            return false;
        if (field.kind == KIND_VECTOR &&
            !(InBounds((parameters.*field.vector).GetX()) && InBounds((parameters.*field.vector).GetY())))
            return false;
        if (field.kind == KIND_FLOAT && !InBounds(parameters.*field.real))
            return false;
    }
    // The shortest possible lifetime must be at least 1: lLiveTime 10 with nLiveRandom 9 passes,
    // while nLiveRandom 10 fails.
    return parameters.lNumParticles >= 0 && parameters.lNumParticles <= kaParticleEffect::MAX_PARTICLES &&
           parameters.lLiveTime - std::abs(parameters.nLiveRandom) >= 1;
}

// Any '.' keeps the name as given, even one in a directory; "smoke" becomes "smoke.pef".
kaString EffectFileName(const char* name)
{
    kaString fileName(name);
    if (fileName.Find('.') < 0)
        fileName += ".pef";
    return fileName;
}
}

// A new effect is active but not running. It has default parameters, no particles and empty
// collision bounds.
kaParticleEffect::kaParticleEffect()
    : kaGuiObject("particleeffect"), m_parameters(), m_respawnCountdown(0), m_elapsedTime(0), m_running(false),
      m_animType(ANIM_LIFETIME), m_minAlphaCollision(0), m_active(true), m_multiXOffset(0), m_multiYOffset(0),
      m_collisionRect(kaRect::EmptyBounds())
{
}

kaParticleEffect::~kaParticleEffect()
{
    // The pool is cleared before the members go.
    Shutdown();
}

bool kaParticleEffect::Init(const char* name)
{
    // The old sprite is dropped whatever the outcome; a successful load adopts a new one.
    m_sprite.Reset();
    // The loose file is tried first, under the same derived name that LoadEffect uses; the archive
    // is used only when the loose file is absent.
    const bool loaded = kaFile::FileExists(EffectFileName(name)) ? LoadEffectFromFile(name)
                                                                 : LoadEffectFromZipFile(name);
    // Loading never starts the effect; Restart must follow.
    m_running = false;
    return loaded;
}

bool kaParticleEffect::LoadEffectFromFile(const char* name)
{
    return LoadEffect(name, false);
}

bool kaParticleEffect::LoadEffectFromZipFile(const char* name)
{
    return LoadEffect(name, true);
}

bool kaParticleEffect::LoadEffect(const char* name, bool fromArchive)
{
    const kaString fileName = EffectFileName(name);
    std::vector<char> text;
    const bool found = fromArchive ? kaDescriptionReader::ReadArchiveMember(fileName, text)
                                   : kaDescriptionReader::ReadLooseFile(fileName, text);
    // Parsed into a copy, so m_parameters changes only on success or by the reset below.
    sParameters read = m_parameters;
    if (!found || !ParseEffect(text.data(), text.size(), read))
    {
        kaError::Warning("particle effect %s: missing, short or out of bounds; the effect stays empty\n",
                         fileName.GetString());
        // After a failure the effect has no particles, no sprite and default parameters, and it is
        // inactive, so Update and Draw do nothing until a load succeeds.
        Shutdown();
        m_sprite.Reset();
        m_parameters = sParameters();
        m_active = false;
        return false;
    }
    m_parameters = read;
    m_active = true;
    // Adopt takes the reference that came with new, and the sprite is named by the file.
    m_sprite.Adopt(new kaSprite(m_parameters.szSpriteName));
    return true;
}

bool kaParticleEffect::ParseEffect(const char* text, unsigned long size, sParameters& parameters)
{
    // Each line is a key, which only names the value, "=" and one or two
    // values; the blank after "=" may be missing, as in the data archive.
    std::string spaced(text, size);
    // With each '=' made a blank, "key= 5", "key=5" and "key = 5" all split into the same words.
    std::replace(spaced.begin(), spaced.end(), '=', ' ');
    const std::vector<kaString> words = kaDescriptionReader::Words(spaced.data(), spaced.data() + spaced.size());
    sParameters read = parameters;
    // next indexes the key word of the current field; its values follow it.
    size_t next = 0;
    for (const sField& field : FIELDS)
    {
        const size_t values = field.kind == KIND_VECTOR ? 2 : 1;
        // A vector field whose key is word 10 needs words 11 and 12, so at least 13 words. Words
        // past the last field are ignored.
        if (words.size() < next + 1 + values)
            return false;
        const kaString* value = &words[next + 1];
        next += 1 + values;
        float x = 0.0f;
        float y = 0.0f;
        switch (field.kind)
        {
        case KIND_INT:
            // The integer is read in base 10.
            if (!kaDescriptionReader::ParseInt(value[0], read.*field.integer, 10))
                return false;
            break;
        case KIND_VECTOR:
            if (!kaDescriptionReader::ParseFloat(value[0], x) || !kaDescriptionReader::ParseFloat(value[1], y))
                return false;
            (read.*field.vector).Set(x, y);
            break;
        case KIND_FLOAT:
            if (!kaDescriptionReader::ParseFloat(value[0], read.*field.real))
                return false;
            break;
        case KIND_WORD:
            // A sprite name longer than MAX_WORD rejects the whole file.
            if (value[0].GetLength() > kaDescriptionReader::MAX_WORD)
                return false;
            read.szSpriteName = value[0];
            break;
        }
    }
    // Bounds are checked only once every field has been read. On any failure the caller's
    // parameters stay untouched.
    if (!IsSane(read))
        return false;
    parameters = read;
    return true;
}

bool kaParticleEffect::SaveEffectToFile(const char* name) const
{
    // Without a sprite name nothing is written and false is returned.
    if (m_parameters.szSpriteName.IsEmpty())
        return false;
    const kaString fileName = EffectFileName(name);
    // Opened in text mode, so any existing file of that name is overwritten.
    FILE* file = std::fopen(fileName.GetString(), "wt");
    if (!file)
        return false;
    bool written = true;
    for (const sField& field : FIELDS)
    {
        int result = 0;
        switch (field.kind)
        {
        case KIND_INT:
            // The "key= value" form is what ParseEffect reads back. %f keeps six decimals, so
            // floats may come back rounded.
            result = std::fprintf(file, "%s= %d\n", field.key, m_parameters.*field.integer);
            break;
        case KIND_VECTOR:
            result = std::fprintf(file, "%s= %f %f\n", field.key,
                                  static_cast<double>((m_parameters.*field.vector).GetX()),
                                  static_cast<double>((m_parameters.*field.vector).GetY()));
            break;
        case KIND_FLOAT:
            result = std::fprintf(file, "%s= %f\n", field.key, static_cast<double>(m_parameters.*field.real));
            break;
        case KIND_WORD:
            result = std::fprintf(file, "%s= %s\n", field.key, m_parameters.szSpriteName.GetString());
            break;
        }
        // Every line is still attempted after a failed write; the result needs all writes and the
        // close to succeed.
        written = written && result > 0;
    }
    return std::fclose(file) == 0 && written;
}

void kaParticleEffect::SetParticleSprite(kaSprite* sprite)
{
    // Assign shares the caller's sprite by taking a reference of its own.
    m_sprite.Assign(sprite);
}

kaParticle* kaParticleEffect::GetParticle(int index) const
{
    // Out-of-range indexes give null instead of reaching into the vector.
    if (index < 0 || index >= GetParticleCount())
        return nullptr;
    return m_particles[index].Get();
}

void kaParticleEffect::Restart()
{
    // The pool and elapsed time are cleared, then the first batch spawns at once, before any
    // update.
    Shutdown();
    Respawn();
    m_running = true;
}

void kaParticleEffect::Shutdown()
{
    // Releasing the references empties the pool.
    m_particles.clear();
    m_elapsedTime = 0;
    m_running = false;
}

void kaParticleEffect::Respawn()
{
    const sParameters& p = m_parameters;
    // The countdown never drops below 1: a time of 3 with a spread of 5 can draw -2, which becomes
    // 1.
    m_respawnCountdown = p.lRespawnTime + kaMathRandom::Rand(-p.lRespawnTimeRand, p.lRespawnTimeRand);
    if (m_respawnCountdown <= 0)
        m_respawnCountdown = 1;
    // A negative draw becomes 0, so nothing spawns.
    int wanted = std::max(0, p.lNumRespawn + kaMathRandom::Rand(-p.lNumRespawnRand, p.lNumRespawnRand));

    // New particles fill the pool up to its size; the rest reuse dead ones.
    const int room = std::max(0, p.lNumParticles - GetParticleCount());
    const int created = std::min(wanted, room);
    for (int i = 0; i < created; ++i)
    {
        kaRefPtr<kaParticle> particle;
        particle.Adopt(new kaParticle());
        // Init respawns the particle, so it starts alive with fresh random values.
        particle->Init(this);
        m_particles.push_back(particle);
    }
    wanted -= created;
    // The scan stops once enough are revived. When too few particles are dead, the rest of the
    // wanted count is dropped.
    for (int i = 0; wanted > 0 && i < p.lNumParticles && i < GetParticleCount(); ++i)
    {
        if (m_particles[i]->IsActive())
            continue;
        m_particles[i]->Respawn();
        --wanted;
    }
}

void kaParticleEffect::Update(float frameFactor)
{
    if (!m_active)
        return;
    // The timers count whole frames only: a factor of 1.7 counts as 1.
    const int steps = static_cast<int>(frameFactor);
    if (m_running)
    {
        // An lEffectTime of 0 or less lets the effect run until Shutdown.
        if (m_parameters.lEffectTime > 0)
        {
            m_elapsedTime += steps;
            if (m_elapsedTime >= m_parameters.lEffectTime)
            {
                // The effect stops without updating its particles this time. Draw then shows
                // nothing, although later updates still move the particles.
                m_running = false;
                return;
            }
        }
        m_respawnCountdown -= steps;
        // Respawn resets the countdown along with spawning.
        if (m_respawnCountdown < 1)
            Respawn();
    }
    // The bounds are rebuilt on every active update, even when the effect is not running.
    m_collisionRect = kaRect::EmptyBounds();
    for (const kaRefPtr<kaParticle>& particle : m_particles)
    {
        particle->Update(frameFactor);
        // A dead particle is not drawn, so it does not collide either. The
        // alpha is compared by its integer part.
        if (particle->IsActive() && std::trunc(particle->GetAlpha()) > static_cast<float>(m_minAlphaCollision))
            m_collisionRect.Widen(particle->GetCollisionRect());
    }
}

void kaParticleEffect::Draw(kaGuiSurface* surface)
{
    Draw(surface, 0, 0);
}

void kaParticleEffect::Draw(kaGuiSurface* surface, int offsetX, int offsetY)
{
    // An effect that is not running draws nothing, even while its particles still live.
    if (!m_active || !m_running)
        return;
    for (const kaRefPtr<kaParticle>& particle : m_particles)
        particle->Draw(surface, offsetX, offsetY);
}
