#ifndef KA_SPRITE_ANIM_H
#define KA_SPRITE_ANIM_H

#include "engine/kaString.h"

#include <SDL.h>

// One animation of a sprite: a run of consecutive frames of the sprite's
// frame strip, advanced by the engine's millisecond ticks.
class kaSpriteAnim
{
public:
    enum ePlayMode
    {
        PLAY_FORWARD = 1,
        PLAY_REVERSED = 2,
        PLAY_BOUNCING = 4,
        PLAY_STATIC = 8
    };

    kaSpriteAnim(const kaString& name, int startFrame, int frameCount, int framesPerSecond, int flags,
                 int loops, bool stopable);
    kaSpriteAnim(const kaSpriteAnim& other) = default;
    kaSpriteAnim& operator=(const kaSpriteAnim& other) = default;
    virtual ~kaSpriteAnim() = default;

    void Reset();
    // Advances by the time passed since the last step and returns the
    // absolute frame to show, or -1 once the loops have run out.
    int Play();

    void Pause() { m_paused = true; }
    void Continue() { m_paused = false; }
    bool IsPaused() const { return m_paused; }
    bool IsStopable() const { return m_stopable; }
    bool HasWrapped() const { return m_wrapped; }
    void SetLoops(int loops) { m_loops = loops; }
    int GetLoops() const { return m_loops; }
    void SetFramesPerSecond(int framesPerSecond);
    int GetFramesPerSecond() const { return m_framesPerSecond; }
    int GetNumFrames() const { return m_frameCount; }
    int GetStartFrame() const { return m_startFrame; }
    int GetAnimFrame() const { return m_startFrame + m_currentFrame; }
    const kaString& GetName() const { return m_name; }

private:
    void StepForward(int steps);
    void StepBackward(int steps);
    void StepBouncing(int steps);
    void CountLoop();

    kaString m_name;
    int m_startFrame;
    int m_frameCount;
    int m_currentFrame;
    int m_framesPerSecond;
    Uint32 m_nowTick;
    Uint32 m_lastStepTick;
    int m_flags;
    int m_loops;
    bool m_paused;
    bool m_stopable;
    bool m_wrapped;
    bool m_forward;
    float m_msPerFrame;
};

#endif
