/*
 * Builds an animated sprite from a text description and its frame bitmap, then scales, animates,
 * draws and collision-tests it. Create looks for the sprite in the video system's database, then
 * reads the description from a loose file or from the archive. BuildFromValues turns the values
 * into animations that follow one another in a single frame numbering, loads the bitmap and cuts
 * it into a grid of equal frames. Update must run before drawing or testing: it rescales from the
 * unscaled image when the wanted scale has changed, refreshes the collision box and centre, and
 * advances the animation. Draw and the bitmask tests both use the current frame's cell of that
 * grid.
 */
#include "engine/kaSprite.h"

#include "engine/kaBitmask.h"
#include "engine/kaDescriptionReader.h"
#include "engine/kaError.h"
#include "engine/kaFile.h"
#include "engine/kaGuiSurface.h"
#include "engine/kaMap.h"
#include "engine/kaSpriteAnim.h"
#include "engine/kaVideoSystem.h"
#include "oldgui/Exception.h"

#include <algorithm>
#include <iterator>

// Sections:
//   Local helpers
//   Making and discarding
//   Loading a description
//   Copying
//   Scaling and drawing
//   Animations
//   Colour key and surface
//   Collisions

// ==== Local helpers ====
namespace
{
const char* const MAGIC = "SPRANIM";
// Bounds that keep a damaged description from asking for absurd amounts.
const int MAX_ANIMS = 256;
// The limit is on the sum of all animations' frames, not on each one.
const int MAX_FRAMES = 4096;
// The fixed values before the animations: count, bitmap, collision flags,
// alpha image, frame width, frame height.
const int HEADER_VALUES = 6;
// Each animation has its name, flags, frame count and frames per second, in that order. Animation
// i starts at value 6 + 4 * i, so a description with two animations needs at least 14 values.
const int VALUES_PER_ANIM = 4;

// Numbers read like C's "%i".
bool ParseInt(const kaString& text, int& value)
{
    return kaDescriptionReader::ParseInt(text, value, 0);
}

// Example: "hero.anm" with number 3 becomes "hero.anm#3". A number of -1 leaves the name
// unchanged.
kaString CacheName(const kaString& descriptionName, int number)
{
    // Numbered sprites differ in their bitmap, so each number gets an entry.
    kaString key(descriptionName);
    if (number >= 0)
    {
        kaString suffix;
        suffix.Format("#%d", number);
        key += suffix;
    }
    return key;
}

// The contact point is reported in the coordinates of the mask further left.
bool MasksOverlap(const kaBitmask& mine, int myX, int myY, const kaBitmask& theirs, int theirX, int theirY, int& x,
                  int& y)
{
    // The mask further left makes the call, so the x offset it gets is never negative; the y
    // offset may be. With equal x, mine makes the call. Example: mine at x 10 and theirs at x 4
    // gives theirs.Overlap(mine, 6, ...).
    if (theirX < myX)
        return theirs.Overlap(mine, myX - theirX, myY - theirY, x, y);
    return mine.Overlap(theirs, theirX - myX, theirY - myY, x, y);
}

// Key -1 matches any tile of 0 or more, so a probe that holds no tile (-1) never matches. Any
// other key must equal the tile exactly.
bool TileMatches(int tile, int key)
{
    return key == -1 ? tile >= 0 : tile == key;
}
}

// ==== Making and discarding ====
kaSprite::kaSprite()
    : kaGuiObject("sprite"), m_x(0), m_y(0), m_width(0), m_height(0), m_frameWidth(0), m_frameHeight(0),
      m_framesPerRow(0), m_centreX(0), m_centreY(0), m_appliedScale(1.0f, 1.0f), m_wantedScale(1.0f, 1.0f),
      m_colorKey(0xFF00FF), m_alphaValue(255), m_collisionMasks(nullptr), m_currentAnim(-1), m_defaultAnim(0), m_collisionRect{0, 0, 0, 0},
      m_exactCollisionRect{0, 0, 0, 0}, m_drawRect{0, 0, 0, 0}, m_collisionFlags(0), m_animFrame(0),
      m_totalFrames(0), m_multiXOffset(0), m_multiYOffset(0), m_active(true), m_alphaImage(false)
{
    // A probe of -1 tile, column and row records no tile. CheckCollisionMap overwrites the probes,
    // and CheckCollisionMapExact reads them afterwards.
    std::fill(std::begin(m_mapProbes), std::end(m_mapProbes), sMapProbe{-1, -1, -1});
}

// Number -1 means no number: the bitmap name keeps any "##" and the cache key gets no suffix.
kaSprite::kaSprite(const kaString& path)
    : kaSprite(path, -1)
{
}

kaSprite::kaSprite(const kaString& path, int number)
    : kaSprite()
{
    SetName(path.GetString());
    // A failed Create does not throw; it leaves the sprite empty with m_active false.
    Create(path, number);
}

kaSprite::kaSprite(const kaSprite& other)
    : kaSprite()
{
    SetName("bla");
    CopyFrom(other);
}

kaSprite& kaSprite::operator=(const kaSprite& other)
{
    // The guard is needed because CopyFrom begins with Discard, which would delete the very
    // animations it is about to copy.
    if (this != &other)
        CopyFrom(other);
    return *this;
}

kaSprite::~kaSprite()
{
    Discard();
}

// The animations are owned here and deleted. Each surface holder only drops this sprite's
// reference. m_collisionMasks merely points at a surface's list, so it is cleared, not freed.
// Position, scale and key are kept. An index of -1 names no animation, because GetSpriteAnim
// rejects negative indexes.
void kaSprite::Discard()
{
    m_surface.Reset();
    m_originalSurface.Reset();
    m_collisionMasks = nullptr;
    for (kaSpriteAnim* anim : m_anims)
        delete anim;
    m_anims.clear();
    m_totalFrames = 0;
    m_currentAnim = -1;
}

// ==== Loading a description ====
bool kaSprite::Create(const kaString& path, int number)
{
    // Discarding first lets Create be called again on a loaded sprite without keeping its old
    // animations.
    Discard();
    kaString name(path);
    name += ".anm";

    kaVideoSystem* video = kaVideoSystem::GetInstance();
    const kaString cacheName = CacheName(name, number);
    // On a hit the description is not read again, and success is judged by IsLoaded once Update
    // has run.
    if (video->FindSpriteInDatabase(cacheName, this))
    {
        // Update applies any pending scale and sets the collision box before the caller sees the
        // sprite. Its argument is ignored.
        Update(1.0f);
        return IsLoaded();
    }

    std::vector<kaString> values;
    // A loose file is preferred; the archive is searched only when no such file exists.
    const bool read = kaFile::FileExists(name) ? LoadFromFile(name, values) : LoadFromZipFile(name, values);
    if (!read || !BuildFromValues(values, number))
    {
        // The partly built animations and surface are dropped, and m_active false makes Update,
        // Draw and the collision tests do nothing.
        kaError::Warning("sprite %s: description unusable, the sprite stays empty\n", name.GetString());
        Discard();
        m_active = false;
        return false;
    }
    // Only a sprite that built completely is entered in the database.
    video->AddSpriteToDatabase(cacheName, this);
    Update(1.0f);
    return true;
}

bool kaSprite::LoadFromFile(const kaString& name, std::vector<kaString>& values)
{
    std::vector<char> text;
    return kaDescriptionReader::ReadLooseFile(name, text) &&
           kaDescriptionReader::SplitPlain(text.data(), text.size(), MAGIC, values);
}

bool kaSprite::LoadFromZipFile(const kaString& name, std::vector<kaString>& values)
{
    std::vector<char> text;
    return kaDescriptionReader::ReadArchiveMember(name, text) &&
           kaDescriptionReader::SplitArchive(text.data(), text.size(), MAGIC, values);
}

bool kaSprite::BuildFromValues(const std::vector<kaString>& values, int number)
{
    int animCount = 0;
    int alphaImage = 0;
    // Size and count are checked before values[0] is read and before the multiplication. With
    // animCount at most 256, the largest count needed is 6 + 1024, so the multiplication cannot
    // overflow.
    if (values.size() < HEADER_VALUES || !ParseInt(values[0], animCount) || animCount < 1 ||
        animCount > MAX_ANIMS || values.size() < static_cast<size_t>(HEADER_VALUES + animCount * VALUES_PER_ANIM))
        return false;
    // values[1] is the bitmap name and is used unparsed below. Frame sizes must be positive
    // because the bitmap width is later divided by them.
    if (!ParseInt(values[2], m_collisionFlags) || !ParseInt(values[3], alphaImage) ||
        !ParseInt(values[4], m_frameWidth) || !ParseInt(values[5], m_frameHeight) || m_frameWidth < 1 ||
        m_frameHeight < 1)
        return false;

    int start = 0;
    for (int i = 0; i < animCount; ++i)
    {
        const size_t at = HEADER_VALUES + i * VALUES_PER_ANIM;
        int flags = 0;
        int frames = 0;
        int fps = 0;
        // The check frames > MAX_FRAMES - start keeps the running total at 4096 or below without
        // computing a sum that could overflow.
        if (!ParseInt(values[at + 1], flags) || !ParseInt(values[at + 2], frames) ||
            !ParseInt(values[at + 3], fps) || frames < 1 || frames > MAX_FRAMES - start)
            return false;
        m_anims.push_back(new kaSpriteAnim(values[at], start, frames, fps, flags, -1, true));
        // Animations take consecutive frame numbers: three frames and then five give starts 0 and
        // 3, and a total of 8.
        start += frames;
    }
    m_totalFrames = start;
    m_alphaImage = alphaImage > 0;

    m_bitmapName = values[1];
    if (number >= 0)
    {
        kaString digits;
        digits.Format("%02d", number);
        // Example: number 7 turns "enemy##" into "enemy07". The width of 2 is a minimum, so 123
        // gives three digits.
        m_bitmapName.Replace("##", digits.GetString());
    }

    try
    {
        // Adopt, not Assign: the new surface's own reference becomes the holder's. A bitmap that
        // cannot be loaded is reported by a GUI_Exception, which is caught here and turned into
        // false.
        m_surface.Adopt(new kaGuiSurface(m_bitmapName.GetString(), m_alphaImage));
    }
    catch (const GUI_Exception& error)
    {
        kaError::Warning("sprite bitmap %s: %s\n", m_bitmapName.GetString(), error.GetMessage());
        return false;
    }
    // A frame must fit the bitmap before anything is built for it.
    m_framesPerRow = m_surface->GetWidth() / m_frameWidth;
    if (m_framesPerRow < 1 || m_frameHeight > m_surface->GetHeight())
    {
        kaError::Warning("sprite bitmap %s: %dx%d frames do not fit its %dx%d pixels\n", m_bitmapName.GetString(),
                         m_frameWidth, m_frameHeight, m_surface->GetWidth(), m_surface->GetHeight());
        return false;
    }
    // The key is a pixel value in the image's own format: magenta there.
    m_colorKey = m_surface->MapRGB(255, 0, 255);
    // Until Update rescales, the drawn and tested size is the unscaled frame.
    m_width = m_frameWidth;
    m_height = m_frameHeight;
    // The mask list belongs to the surface; the sprite keeps only its address, one mask per frame.
    if (m_collisionFlags & COLLISION_EXACT)
        m_collisionMasks = &m_surface->CreateCollisionBitmasks(m_frameWidth, m_frameHeight, m_framesPerRow,
                                                               m_totalFrames, m_colorKey);
    // Both holders now share one surface. Rescale always starts from m_originalSurface, so
    // repeated scaling never works on an already scaled image.
    m_originalSurface = m_surface;
    // This rectangle is read as x, y, width and height: the whole frame.
    m_drawRect = kaRect{0, 0, m_frameWidth, m_frameHeight};
    return true;
}

// ==== Copying ====
void kaSprite::CopyFrom(const kaSprite& other)
{
    // Plain fields are copied. m_width, m_height, m_framesPerRow and the applied scale are worked
    // out again below rather than taken from other.
    Discard();
    m_bitmapName = other.m_bitmapName;
    m_x = other.m_x;
    m_y = other.m_y;
    m_frameWidth = other.m_frameWidth;
    m_frameHeight = other.m_frameHeight;
    m_centreX = other.m_centreX;
    m_centreY = other.m_centreY;
    m_wantedScale = other.m_wantedScale;
    m_colorKey = other.m_colorKey;
    m_alphaValue = other.m_alphaValue;
    m_currentAnim = other.m_currentAnim;
    m_defaultAnim = other.m_defaultAnim;
    m_collisionRect = other.m_collisionRect;
    m_exactCollisionRect = other.m_exactCollisionRect;
    m_drawRect = other.m_drawRect;
    m_collisionFlags = other.m_collisionFlags;
    m_animFrame = other.m_animFrame;
    m_totalFrames = other.m_totalFrames;
    m_multiXOffset = other.m_multiXOffset;
    m_multiYOffset = other.m_multiYOffset;
    m_active = other.m_active;
    m_alphaImage = other.m_alphaImage;
    // Every animation is copied anew, so each sprite owns and deletes its own.
    for (const kaSpriteAnim* anim : other.m_anims)
        m_anims.push_back(new kaSpriteAnim(*anim));
    // Without a source image the copy has no surface, so Draw does nothing for it.
    if (!other.m_originalSurface)
        return;

    // The copy starts from the unscaled image; its first Update scales it
    // to the wanted scale again.
    try
    {
        // The bitmap is loaded again by name, so the copy gets its own surface and masks rather
        // than sharing other's.
        m_originalSurface.Adopt(new kaGuiSurface(m_bitmapName.GetString(), m_alphaImage));
    }
    catch (const GUI_Exception& error)
    {
        kaError::Warning("sprite bitmap %s: %s\n", m_bitmapName.GetString(), error.GetMessage());
        m_active = false;
        return;
    }
    m_surface = m_originalSurface;
    m_appliedScale.Set(1.0f, 1.0f);
    m_width = m_frameWidth;
    m_height = m_frameHeight;
    m_framesPerRow = m_surface->GetWidth() / m_frameWidth;
    if (m_collisionFlags & COLLISION_EXACT)
        m_collisionMasks = &m_surface->CreateCollisionBitmasks(m_frameWidth, m_frameHeight, m_framesPerRow,
                                                               m_totalFrames, m_colorKey);
    // The key copied from other is set on the fresh surface.
    ApplyColorKey(m_colorKey);
}

// ==== Scaling and drawing ====
void kaSprite::Update(float)
{
    // An inactive sprite keeps its old collision box and frame.
    if (!m_active)
        return;
    if (m_surface && !(m_appliedScale == m_wantedScale))
        Rescale();
    // The box is inclusive: x 10 with width 32 gives x1 10 and x2 41, and the centre x is 10 + 16
    // = 26.
    m_collisionRect = kaRect{m_x, m_y, m_x + m_width - 1, m_y + m_height - 1};
    m_centreX = m_x + m_width / 2;
    m_centreY = m_y + m_height / 2;
    kaSpriteAnim* anim = GetCurrentSpriteAnim();
    if (!anim)
        return;
    m_animFrame = anim->Play();
    // A frame of -1 from Play is taken as the end of the animation. The default animation is then
    // started with loops -1.
    if (m_animFrame == -1)
    {
        PlayAnim(m_defaultAnim, -1);
        // If the default index is invalid, PlayAnim changes nothing. The frame is then read from
        // whichever animation is still current, or is 0 when none is.
        if (kaSpriteAnim* fallback = GetCurrentSpriteAnim())
            m_animFrame = fallback->GetAnimFrame();
        else
            m_animFrame = 0;
    }
}

void kaSprite::Rescale()
{
    const float sx = m_wantedScale.GetX();
    const float sy = m_wantedScale.GetY();
    kaGuiSurface* scaled = nullptr;
    // At scale 1 nothing is transformed, and the code below falls back to the original image.
    if (sx != 1.0f || sy != 1.0f)
    {
        m_originalSurface->Lock();
        scaled = m_originalSurface->TransformSurface(m_colorKey, 0.0f, sx, sy, kaGuiSurface::TRANSFORM_SMOOTH);
        m_originalSurface->Unlock();
    }
    // Adopting null empties m_surface, which sends control into the fallback below.
    m_surface.Adopt(scaled);
    if (scaled)
    {
        // The frames keep their grid; each frame shrinks or grows with it.
        const int rows = (m_totalFrames + m_framesPerRow - 1) / m_framesPerRow;
        m_width = scaled->GetWidth() / m_framesPerRow;
        m_height = scaled->GetHeight() / (rows > 0 ? rows : 1);
        // A scale so small that a frame would lose all its pixels falls back to the unscaled
        // image.
        if (m_width < 1 || m_height < 1)
        {
            m_width = m_frameWidth;
            m_height = m_frameHeight;
            m_surface.Reset();
        }
        else if (m_collisionFlags & COLLISION_EXACT)
        {
            m_collisionMasks = &scaled->CreateCollisionBitmasks(m_width, m_height, m_framesPerRow, m_totalFrames,
                                                                m_colorKey);
        }
    }
    if (!scaled || !m_surface)
    {
        m_surface = m_originalSurface;
        m_width = m_frameWidth;
        m_height = m_frameHeight;
        // The masks come from the original surface's list, matching the unscaled frames.
        m_collisionMasks = (m_collisionFlags & COLLISION_EXACT) ? &m_surface->GetCollBitmaskList() : nullptr;
    }
    m_drawRect = kaRect{0, 0, m_width, m_height};
    // The applied scale is recorded even on fallback, so Update does not retry the same scale
    // every frame.
    m_appliedScale = m_wantedScale;
}

void kaSprite::Draw(kaGuiSurface* target)
{
    Draw(target, 0, 0);
}

void kaSprite::Draw(kaGuiSurface* target, int offsetX, int offsetY)
{
    if (!m_active || !m_surface || !target || m_framesPerRow < 1 || m_animFrame < 0)
        return;
    // The destination is the sprite's position, shifted by the draw rectangle's origin and moved
    // back by the view offset. Its size is the draw rectangle's x2 and y2.
    SDL_Rect destination{static_cast<Sint16>(m_x + m_drawRect.x1 - offsetX),
                         static_cast<Sint16>(m_y + m_drawRect.y1 - offsetY), static_cast<Uint16>(m_drawRect.x2),
                         static_cast<Uint16>(m_drawRect.y2)};
    // The source is the current frame's grid cell. Example: frame 5 with 4 frames per row and
    // 16-pixel frames starts at column 1, row 1, which is pixel (16, 16).
    SDL_Rect source{static_cast<Sint16>(m_width * (m_animFrame % m_framesPerRow) + m_drawRect.x1),
                    static_cast<Sint16>(m_height * (m_animFrame / m_framesPerRow) + m_drawRect.y1),
                    static_cast<Uint16>(m_drawRect.x2), static_cast<Uint16>(m_drawRect.y2)};
    // Only the low byte of m_alphaValue is used, and only on surfaces with alpha.
    if (m_surface->HasAlpha())
        m_surface->SetAlpha(SDL_SRCALPHA, static_cast<Uint8>(m_alphaValue & 0xFF));
    m_surface->Blit(&source, target, &destination);
}

// ==== Animations ====
void kaSprite::PlayAnim(int index, int loops)
{
    // An invalid index is ignored, and the current animation keeps playing.
    kaSpriteAnim* anim = GetSpriteAnim(index);
    if (!anim)
        return;
    anim->Reset();
    m_currentAnim = index;
    anim->SetLoops(loops);
}

void kaSprite::StopAnim()
{
    // Pausing leaves the current index unchanged; a later Update plays the same animation.
    if (kaSpriteAnim* anim = GetCurrentSpriteAnim())
        anim->Pause();
}

void kaSprite::SetAnimSpeed(int index, int framesPerSecond)
{
    if (kaSpriteAnim* anim = GetSpriteAnim(index))
        anim->SetFramesPerSecond(framesPerSecond);
}

kaSpriteAnim* kaSprite::GetSpriteAnim(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_anims.size()))
        return nullptr;
    return m_anims[index];
}

// ==== Colour key and surface ====
void kaSprite::SetColorKey()
{
    // The key is taken from the top-left pixel, which is read while the surface is locked.
    if (!m_surface)
        return;
    SDL_Surface* image = m_surface->GetSurface();
    if (SDL_LockSurface(image) < 0)
        return;
    Uint32 key = m_colorKey;
    // One byte per pixel gives a palette index and two bytes give a packed pixel. Three or four
    // bytes are read as 32 bits and a warning is logged. Any other size keeps m_colorKey.
    switch (image->format->BytesPerPixel)
    {
    case 1:
        key = *static_cast<Uint8*>(image->pixels);
        break;
    case 2:
        key = *static_cast<Uint16*>(image->pixels);
        break;
    case 3:
    case 4:
        key = *static_cast<Uint32*>(image->pixels);
        kaError::Warning("sprite %s: colour key from a %dx%d true-colour image\n", m_bitmapName.GetString(),
                         image->w, image->h);
        break;
    default:
        break;
    }
    // The surface is unlocked before the key is applied.
    SDL_UnlockSurface(image);
    ApplyColorKey(key);
}

// The colour is mapped into the surface's own pixel format. Without a surface even m_colorKey
// stays unchanged.
void kaSprite::SetColorKey(Uint8 r, Uint8 g, Uint8 b)
{
    if (m_surface)
        ApplyColorKey(m_surface->MapRGB(r, g, b));
}

void kaSprite::ApplyColorKey(Uint32 key)
{
    // The key is stored even without a surface, so CopyFrom and a later rescale use it.
    m_colorKey = key;
    if (!m_surface)
        return;
    try
    {
        // A failure to set the key is logged and not passed on.
        m_surface->SetColorKey(key);
    }
    catch (const GUI_Exception& error)
    {
        kaError::Warning("sprite %s: %s\n", m_bitmapName.GetString(), error.GetMessage());
    }
}

void kaSprite::SetTemporarySurface(kaGuiSurface* surface)
{
    // The surface is read as one row that holds every frame: an image 256 pixels wide for 8 frames
    // gives 32-pixel frames and 8 per row. The draw rectangle and the masks stay as they were.
    if (!surface || m_totalFrames < 1)
        return;
    // Assign, so the caller keeps its own reference.
    m_surface.Assign(surface);
    m_height = surface->GetHeight();
    m_width = surface->GetWidth() / m_totalFrames;
    m_framesPerRow = m_width > 0 ? surface->GetWidth() / m_width : 0;
}

void kaSprite::RestoreOriginalSurface()
{
    if (!m_originalSurface)
        return;
    // The original image is then read as a single row of frames, not as the grid built when it was
    // loaded.
    SetTemporarySurface(m_originalSurface.Get());
}

// ==== Collisions ====
kaBitmask* kaSprite::GetCollBitmask(int frame) const
{
    // This is null when no exact masks exist or the frame is outside the list.
    if (!m_collisionMasks || frame < 0 || frame >= static_cast<int>(m_collisionMasks->size()))
        return nullptr;
    return (*m_collisionMasks)[frame];
}

bool kaSprite::CheckCollisionSprite(kaSprite* other, int& x, int& y)
{
    // Only this sprite's box flag is checked; the other sprite's flags matter only for the exact
    // test below.
    if (!m_active || !(m_collisionFlags & COLLISION_BOX) || !other || other == this)
        return false;
    const kaRect& a = m_collisionRect;
    const kaRect& b = other->m_collisionRect;
    // The boxes are inclusive, so boxes that merely touch collide: x ranges 10–41 and 41–60
    // overlap.
    if (!(b.x2 >= a.x1 && a.x2 >= b.x1 && b.y2 >= a.y1 && a.y2 >= b.y1))
        return false;
    // When both sprites test exactly, the pixel result replaces the box result, so overlapping
    // boxes with no overlapping pixels give false. Otherwise the contact point is this sprite's
    // centre.
    if ((m_collisionFlags & COLLISION_EXACT) && (other->m_collisionFlags & COLLISION_EXACT))
        return CheckCollisionSpriteExact(other, x, y);
    x = m_centreX;
    y = m_centreY;
    return true;
}

bool kaSprite::CheckCollisionSpriteExact(kaSprite* other, int& x, int& y)
{
    if (!m_active || !other)
        return false;
    const kaBitmask* mine = GetCollBitmask(m_animFrame);
    // Each sprite's mask is the one for its current frame, placed at its top-left position.
    const kaBitmask* theirs = other->GetCollBitmask(other->m_animFrame);
    if (!mine || !theirs)
        return false;
    return MasksOverlap(*mine, m_x, m_y, *theirs, other->m_x, other->m_y, x, y);
}

int kaSprite::CheckCollisionMap(kaMap* map, int&, int&, int key)
{
    if (!map || !map->IsLoaded() || !m_active || !(m_collisionFlags & COLLISION_MAP))
        return -1;
    // There are eight probes, clockwise from the top-left corner: the corners and the edge
    // midpoints. The right and bottom probes sit one pixel past the collision box.
    const int points[MAP_PROBES][2] = {{m_x, m_y},
                                       {m_x + m_width / 2, m_y},
                                       {m_x + m_width, m_y},
                                       {m_x + m_width, m_y + m_height / 2},
                                       {m_x + m_width, m_y + m_height},
                                       {m_x + m_width / 2, m_y + m_height},
                                       {m_x, m_y + m_height},
                                       {m_x, m_y + m_height / 2}};
    const int lastColumn = map->GetWidthInBlocks() - 1;
    const int lastRow = map->GetHeightInBlocks() - 1;
    for (int i = 0; i < MAP_PROBES; ++i)
    {
        // Points outside the map are clamped to its edge blocks: x -40 with 32-pixel blocks gives
        // -1, which becomes column 0.
        const int column = std::min(std::max(points[i][0] / map->GetBlockWidth(), 0), lastColumn);
        const int row = std::min(std::max(points[i][1] / map->GetBlockHeight(), 0), lastRow);
        const sTileStructure* block = map->GetBlock(column, row);
        // Only blocks flagged TILE_TL record their tile; every other probe is cleared to -1.
        if (block && (block->flags & kaMapReader::TILE_TL))
            m_mapProbes[i] = sMapProbe{map->GetTile(column, row), column, row};
        else
            m_mapProbes[i] = sMapProbe{-1, -1, -1};
    }
    // The first matching probe in clockwise order wins, and its tile is returned.
    for (const sMapProbe& probe : m_mapProbes)
    {
        if (TileMatches(probe.tile, key))
            return probe.tile;
    }
    return -1;
}

int kaSprite::CheckCollisionMapExact(kaMap* map, int& x, int& y, int key)
{
    // The box test runs with key -1 to refresh every probe and to require at least one tiled
    // block; key itself is applied per probe below.
    if (!m_active || !(m_collisionFlags & COLLISION_MAP) || !(m_collisionFlags & COLLISION_EXACT) ||
        CheckCollisionMap(map, x, y, -1) < 0)
        return -1;
    const kaBitmask* mine = GetCollBitmask(m_animFrame);
    if (!mine)
        return -1;
    for (const sMapProbe& probe : m_mapProbes)
    {
        if (!TileMatches(probe.tile, key))
            continue;
        const sTileStructure* block = map->GetBlock(probe.column, probe.row);
        const kaBitmask* theirs = block ? map->GetBlockCollBitmask(block->bgGraphic) : nullptr;
        if (!theirs)
            continue;
        // The block's pixel corner is its column and row times the block size, and x and y are set
        // to it before the mask test.
        const int blockX = probe.column * map->GetBlockWidth();
        const int blockY = probe.row * map->GetBlockHeight();
        x = blockX;
        y = blockY;
        // The first probe whose block mask overlaps the current frame's mask gives the result.
        if (MasksOverlap(*mine, m_x, m_y, *theirs, blockX, blockY, x, y))
            return probe.tile;
    }
    return -1;
}
