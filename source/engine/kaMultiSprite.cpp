/*
 * Builds and drives one compound drawable from a description file. Create parses the text into an
 * sDescription, then Build makes a kaSprite or kaParticleEffect per part and stores the part's
 * offset on it. Update places every part at the shared position plus its offset, then rebuilds the
 * bounds and centre. Draw, priority, colour key and alpha are passed on to the parts. Collision
 * tests go through the part sprites, pairwise against another multi-sprite or in turn against a
 * map.
 */
#include "engine/kaMultiSprite.h"

#include "engine/kaDescriptionReader.h"
#include "engine/kaError.h"
#include "engine/kaFile.h"
#include "engine/kaParticleEffect.h"
#include "engine/kaSprite.h"
#include "engine/kaVector2.h"

namespace
{
const char* const MAGIC = "MULTISPR";
// A part is its name and its x and y offset.
const size_t VALUES_PER_PART = 3;
}

kaMultiSprite::kaMultiSprite()
    : kaGuiObject("sprite"), m_x(0), m_y(0), m_centreX(0), m_centreY(0), m_colorKey(0xFF00FF), m_alphaValue(0),
      m_bounds(kaRect::EmptyBounds()), m_animFrame(0), m_active(true)
{
}

kaMultiSprite::kaMultiSprite(const kaString& path)
    : kaMultiSprite()
{
    SetName(path.GetString());
    Create(path, 0, 0);
}

kaMultiSprite::~kaMultiSprite()
{
    Clear();
}

void kaMultiSprite::Clear()
{
    m_sprites.clear();
    m_effects.clear();
}

bool kaMultiSprite::Create(const kaString& path, int x, int y)
{
    // The old parts are dropped before reading. The archive member is tried only when no loose
    // file of that name exists.
    Clear();
    kaString name(path);
    name += ".ms";
    sDescription description;
    const bool read = kaFile::FileExists(name) ? LoadFromFile(name, description)
                                               : LoadFromZipFile(name, description);
    int leftEmpty = 0;
    // Build runs even after a failed read, using the whole parts ParseDescription kept before it
    // stopped.
    const bool built = Build(description, leftEmpty);
    if (!read || !built)
        kaError::Warning("multi-sprite %s: unreadable, cut short or with missing parts; only whole parts are used\n",
                         name.GetString());
    if (leftEmpty > 0)
        kaError::Warning("multi-sprite %s: %d of its effects left empty, for all together may hold at most %d "
                         "particles\n",
                         name.GetString(), leftEmpty, MAX_PARTICLES);
    SetPos(x, y);
    // Parts are placed and the bounds and centre filled at once, so the getters are valid before
    // the first frame.
    Update(1.0f);
    return read && built && leftEmpty == 0;
}

bool kaMultiSprite::LoadFromFile(const kaString& name, sDescription& description)
{
    std::vector<char> text;
    return kaDescriptionReader::ReadLooseFile(name, text) &&
           ParseDescription(text.data(), text.size(), false, description);
}

bool kaMultiSprite::LoadFromZipFile(const kaString& name, sDescription& description)
{
    std::vector<char> text;
    return kaDescriptionReader::ReadArchiveMember(name, text) &&
           ParseDescription(text.data(), text.size(), true, description);
}

bool kaMultiSprite::ParseDescription(const char* text, unsigned long size, bool archiveForm,
                                     sDescription& description)
{
    // Cleared first, so a reused description holds only this text's parts.
    description.sprites.clear();
    description.effects.clear();
    std::vector<kaString> values;
    const bool split = archiveForm ? kaDescriptionReader::SplitArchive(text, size, MAGIC, values)
                                   : kaDescriptionReader::SplitPlain(text, size, MAGIC, values);
    int sprites = 0;
    int effects = 0;
    // Two counts are needed, each from 0 to MAX_PARTS. For example, counts 2 and 1 need 11 values:
    // the counts, two sprites at 2 to 7 and one effect at 8 to 10.
    if (!split || values.size() < 2 || !kaDescriptionReader::ParseInt(values[0], sprites, 0) ||
        !kaDescriptionReader::ParseInt(values[1], effects, 0) || sprites < 0 || effects < 0 ||
        sprites > MAX_PARTS || effects > MAX_PARTS)
        return false;

    size_t at = 2;
    for (int i = 0; i < sprites + effects; ++i, at += VALUES_PER_PART)
    {
        sPart part;
        // A part with too few values or a non-integer offset ends the parse with false; the parts
        // pushed before it stay.
        if (values.size() < at + VALUES_PER_PART || !kaDescriptionReader::ParseInt(values[at + 1], part.x, 0) ||
            !kaDescriptionReader::ParseInt(values[at + 2], part.y, 0))
            return false;
        part.name = values[at];
        (i < sprites ? description.sprites : description.effects).push_back(part);
    }
    return true;
}

bool kaMultiSprite::Build(const sDescription& description, int& leftEmpty)
{
    bool all = true;
    int particles = 0;
    for (const sPart& part : description.sprites)
    {
        kaRefPtr<kaSprite> sprite;
        sprite.Adopt(new kaSprite(part.name));
        sprite->SetMultiOffset(part.x, part.y);
        // A sprite that failed to load is still kept, so sprite indices match the description.
        all = all && sprite->IsLoaded();
        m_sprites.push_back(sprite);
    }
    for (const sPart& part : description.effects)
    {
        kaRefPtr<kaParticleEffect> effect;
        effect.Adopt(new kaParticleEffect());
        // Init comes before `&& all` so every effect is initialised even after an earlier failure.
        all = effect->Init(part.name) && all;
        // particles never exceeds MAX_PARTICLES here, so the subtraction cannot go negative. Were
        // the limit 1000 with 700 taken, an effect asking 400 would be replaced, while one asking
        // 300 would be kept.
        if (effect->GetNumParticles() > MAX_PARTICLES - particles)
        {
            // The replacement is a fresh, uninitialised effect, switched off; whatever it reports
            // is what gets counted below.
            effect.Adopt(new kaParticleEffect());
            effect->SetActive(false);
            ++leftEmpty;
        }
        particles += effect->GetNumParticles();
        effect->SetMultiXOffset(part.x);
        effect->SetMultiYOffset(part.y);
        m_effects.push_back(effect);
    }
    return all;
}

int kaMultiSprite::GetNumParticles() const
{
    int particles = 0;
    for (const kaRefPtr<kaParticleEffect>& effect : m_effects)
        particles += effect->GetNumParticles();
    return particles;
}

void kaMultiSprite::Update(float frameFactor)
{
    // While inactive nothing moves, and the bounds and centre keep their last values.
    if (!m_active)
        return;
    m_bounds = kaRect::EmptyBounds();
    for (const kaRefPtr<kaSprite>& sprite : m_sprites)
    {
        sprite->SetPos(m_x + sprite->GetMultiXOffset(), m_y + sprite->GetMultiYOffset());
        sprite->Update(frameFactor);
        // Only active sprites widen the bounds.
        if (sprite->GetActive())
            m_bounds.Widen(sprite->GetCollisionRect());
    }
    // The centre is the position plus half the bounds' size, and the bounds' own corner is not
    // used. With m_x 100, x1 90 and x2 150 it is 130. It is taken before the effects widen the
    // bounds, so effects never move it.
    m_centreX = m_x + (m_bounds.x2 - m_bounds.x1) / 2;
    m_centreY = m_y + (m_bounds.y2 - m_bounds.y1) / 2;
    for (const kaRefPtr<kaParticleEffect>& effect : m_effects)
    {
        // Effects that are not running are neither placed, updated nor counted in the bounds.
        if (!effect->IsRunning())
            continue;
        effect->SetEmitterPos(kaVector2(static_cast<float>(m_x + effect->GetMultiXOffset()),
                                        static_cast<float>(m_y + effect->GetMultiYOffset())));
        effect->Update(frameFactor);
        m_bounds.Widen(effect->GetCollisionRect());
    }
}

void kaMultiSprite::Draw(kaGuiSurface* surface)
{
    Draw(surface, 0, 0);
}

void kaMultiSprite::Draw(kaGuiSurface* surface, int offsetX, int offsetY)
{
    if (!m_active)
        return;
    // Each effect is drawn after all the sprites.
    for (const kaRefPtr<kaSprite>& sprite : m_sprites)
        sprite->Draw(surface, offsetX, offsetY);
    for (const kaRefPtr<kaParticleEffect>& effect : m_effects)
        effect->Draw(surface, offsetX, offsetY);
}

void kaMultiSprite::SetPriority(int priority)
{
    kaGuiObject::SetPriority(priority);
    for (const kaRefPtr<kaSprite>& sprite : m_sprites)
        sprite->SetPriority(priority);
    for (const kaRefPtr<kaParticleEffect>& effect : m_effects)
    {
        // Effects without a particle sprite are skipped.
        if (kaSprite* particleSprite = effect->GetParticleSprite())
            particleSprite->SetPriority(priority);
    }
}

int kaMultiSprite::AddSprite(kaSprite* sprite)
{
    if (!sprite)
        return -1;
    m_sprites.emplace_back();
    // Assign adds a reference, so the caller keeps its own.
    m_sprites.back().Assign(sprite);
    return GetSpriteCount() - 1;
}

void kaMultiSprite::RemoveSprite(kaSprite* sprite)
{
    for (size_t i = 0; i < m_sprites.size(); ++i)
    {
        if (m_sprites[i].Get() == sprite)
        {
            // Only the first matching entry is removed.
            RemoveSprite(static_cast<int>(i));
            return;
        }
    }
}

void kaMultiSprite::RemoveSprite(int index)
{
    // GetSprite doubles as the bounds check, so an index out of range does nothing.
    if (!GetSprite(index))
        return;
    m_sprites.erase(m_sprites.begin() + index);
}

void kaMultiSprite::ChangeSprite(int index, kaSprite* sprite)
{
    if (!GetSprite(index) || !sprite)
        return;
    // The new sprite's reference replaces the old one's at the same index.
    m_sprites[index].Assign(sprite);
}

kaSprite* kaMultiSprite::GetSprite(int index) const
{
    if (index < 0 || index >= GetSpriteCount())
        return nullptr;
    return m_sprites[index].Get();
}

kaParticleEffect* kaMultiSprite::GetEffect(int index) const
{
    if (index < 0 || index >= GetEffectCount())
        return nullptr;
    return m_effects[index].Get();
}

void kaMultiSprite::PlayAnim(int index, int anim, int loops)
{
    if (kaSprite* sprite = GetSprite(index))
        sprite->PlayAnim(anim, loops);
}

int kaMultiSprite::GetCurrentAnim(int index) const
{
    const kaSprite* sprite = GetSprite(index);
    return sprite ? sprite->GetCurrentAnim() : -1;
}

void kaMultiSprite::SetColorKey(Uint8 r, Uint8 g, Uint8 b)
{
    // Red, green and blue pack into 0xRRGGBB: 0x12, 0x34 and 0x56 give 0x123456.
    m_colorKey = (static_cast<Uint32>(r) << 16) | (static_cast<Uint32>(g) << 8) | b;
    for (const kaRefPtr<kaSprite>& sprite : m_sprites)
        sprite->SetColorKey(r, g, b);
}

void kaMultiSprite::SetAlphaValue(unsigned int alpha)
{
    m_alphaValue = alpha;
    for (const kaRefPtr<kaSprite>& sprite : m_sprites)
        sprite->SetAlphaValue(alpha);
}

bool kaMultiSprite::CheckCollisionSprite(kaMultiSprite* other, int& x, int& y)
{
    return CheckPairs(other, x, y, false);
}

bool kaMultiSprite::CheckCollisionSpriteExact(kaMultiSprite* other, int& x, int& y)
{
    return CheckPairs(other, x, y, true);
}

bool kaMultiSprite::CheckPairs(kaMultiSprite* other, int& x, int& y, bool exact)
{
    // A null other, or either side inactive, never collides.
    if (!other || !m_active || !other->m_active)
        return false;
    for (const kaRefPtr<kaSprite>& mine : m_sprites)
    {
        for (const kaRefPtr<kaSprite>& theirs : other->m_sprites)
        {
            // A sprite only checks its own active flag; an inactive one of
            // the other side is not there either.
            if (!theirs->GetActive())
                continue;
            // The pixel test runs only when both sprites have masks; otherwise the box test is
            // used, even in exact mode.
            const bool masks = exact && mine->GetCollBitmaskList() && theirs->GetCollBitmaskList();
            // The first pair that meets returns, and x and y come from that pair.
            if (masks ? mine->CheckCollisionSpriteExact(theirs.Get(), x, y) : mine->CheckCollisionSprite(theirs.Get(), x, y))
                return true;
        }
    }
    return false;
}

int kaMultiSprite::CheckCollisionMap(kaMap* map, int& x, int& y, int key)
{
    if (!m_active || m_sprites.empty())
        return -1;
    // The plain map test probes with the first sprite only.
    return m_sprites[0]->CheckCollisionMap(map, x, y, key);
}

int kaMultiSprite::CheckCollisionMapExact(kaMap* map, int& x, int& y, int key)
{
    if (!m_active)
        return -1;
    for (const kaRefPtr<kaSprite>& sprite : m_sprites)
    {
        // Sprites are tried in order, and the first non-negative tile is returned.
        const int tile = sprite->CheckCollisionMapExact(map, x, y, key);
        if (tile >= 0)
            return tile;
    }
    return -1;
}
