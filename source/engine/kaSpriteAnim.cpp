/*
 * Steps one animation through a run of frames using the engine's millisecond ticks. Reset records
 * the start time and the first frame. Each Play works out how many frame periods have passed and
 * moves forward, backward or back and forth by that many. Each wrap or turn lowers the loop count,
 * and the frame returned is offset by the start frame.
 */
#include "engine/kaSpriteAnim.h"

#include "engine/kaTimer.h"

kaSpriteAnim::kaSpriteAnim(const kaString& name, int startFrame, int frameCount, int framesPerSecond,
                           int flags, int loops, bool stopable)
    : m_name(name), m_startFrame(startFrame), m_frameCount(frameCount), m_currentFrame(0),
      m_framesPerSecond(0), m_nowTick(0), m_lastStepTick(0), m_flags(flags), m_loops(loops),
      m_paused(false), m_stopable(stopable), m_wrapped(false), m_forward(true), m_msPerFrame(0.0f)
{
    SetFramesPerSecond(framesPerSecond);
}

void kaSpriteAnim::SetFramesPerSecond(int framesPerSecond)
{
    m_framesPerSecond = framesPerSecond;
    // A speed of 0 or below never advances rather than dividing by zero.
    m_msPerFrame = framesPerSecond > 0 ? 1000.0f / static_cast<float>(framesPerSecond) : 0.0f;
}

void kaSpriteAnim::Reset()
{
    m_nowTick = kaTimer::GetInstance()->GetTicks();
    m_lastStepTick = m_nowTick;
    // A reversed run starts on its last frame; an empty run starts on 0.
    m_currentFrame = (m_flags & PLAY_REVERSED) && m_frameCount > 0 ? m_frameCount - 1 : 0;
    m_paused = false;
    m_forward = true;
    m_wrapped = false;
}

int kaSpriteAnim::Play()
{
    if (m_paused || (m_flags & PLAY_STATIC))
        return GetAnimFrame();
    // A negative loop count never reaches zero, because CountLoop only lowers positive counts, so
    // such a run plays without end.
    if (m_loops == 0)
        return -1;
    m_nowTick = kaTimer::GetInstance()->GetTicks();
    if (m_msPerFrame <= 0.0f)
        return GetAnimFrame();
    // At 10 frames per second a frame lasts 100 ms, so 250 ms since the last step gives 2 steps;
    // the last step tick then moves to now, and the 50 ms left over are not carried forward.
    int steps = static_cast<int>(static_cast<float>(m_nowTick - m_lastStepTick) / m_msPerFrame);
    if (steps > 0)
    {
        // Capping steps at one less than the run length means a single wrap or turn always brings
        // the frame back into range.
        if (steps >= m_frameCount)
            steps = m_frameCount - 1;
        m_wrapped = false;
        if (m_flags & PLAY_FORWARD)
            StepForward(steps);
        else if (m_flags & PLAY_REVERSED)
            StepBackward(steps);
        else if (m_flags & PLAY_BOUNCING)
            StepBouncing(steps);
        m_lastStepTick = m_nowTick;
    }
    return GetAnimFrame();
}

void kaSpriteAnim::StepForward(int steps)
{
    m_currentFrame += steps;
    if (m_currentFrame >= m_frameCount)
    {
        m_currentFrame -= m_frameCount;
        CountLoop();
    }
}

void kaSpriteAnim::StepBackward(int steps)
{
    m_currentFrame -= steps;
    if (m_currentFrame < 0)
    {
        m_currentFrame += m_frameCount;
        CountLoop();
    }
}

void kaSpriteAnim::StepBouncing(int steps)
{
    // The run turns at its end frames, which show once per turn:
    // 0 1 2 3 2 1 0 1 ...; each turn counts as one loop.
    if (m_forward)
    {
        m_currentFrame += steps;
        if (m_currentFrame >= m_frameCount)
        {
            // Reflects off the last frame: with 4 frames, 2 plus 3 steps gives 5, which becomes
            // 2*3-5 = 1.
            m_currentFrame = 2 * (m_frameCount - 1) - m_currentFrame;
            m_forward = false;
            CountLoop();
        }
    }
    else
    {
        m_currentFrame -= steps;
        if (m_currentFrame < 0)
        {
            m_currentFrame = -m_currentFrame;
            m_forward = true;
            CountLoop();
        }
    }
}

void kaSpriteAnim::CountLoop()
{
    if (m_loops > 0)
        --m_loops;
    m_wrapped = true;
}
