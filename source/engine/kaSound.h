#ifndef KA_SOUND_H
#define KA_SOUND_H

#include "engine/kaGuiObject.h"
#include "engine/kaSoundManager.h"
#include "engine/kaString.h"

#include <SDL_mixer.h>

// One sample, read from a loose file or from the data archive, loaded on
// first play if not before. A sound that is not persistent gives its sample
// up when its channel finishes and loads it again on the next play.
class kaSound : public kaGuiObject
{
public:
    kaSound();
    ~kaSound() override;
    kaSound(const kaSound&) = delete;
    kaSound& operator=(const kaSound&) = delete;

    // Replaces the sample; false for an empty name or a sample that cannot
    // be read.
    bool Load(const kaString& name);
    // loops 0 plays once, -1 forever; channel -1 lets the mixer choose.
    // Returns the channel played on, -1 on failure.
    int Play(int loops, int channel);
    int Loop(int channel) { return Play(-1, channel); }
    int OneShot(int channel) { return Play(0, channel); }
    // Halts the channel of the last play if that still plays this sample.
    void Stop();
    void Unload();
    bool IsLoaded() const { return m_sample != nullptr; }
    // The loudest sample of the loaded sound, 0 to 1 of full scale; 0
    // while nothing is loaded.
    float GetPeak() const { return m_peak; }

    // The next play loads the sample again from this name.
    void SetFileName(const kaString& name);
    const kaString& GetFileName() const { return m_fileName; }
    void SetPersistent(bool persistent) { m_persistent = persistent; }
    bool IsPersistent() const { return m_persistent; }

private:
    bool m_persistent;
    int m_channel;
    bool m_reload;
    kaString m_fileName;
    Mix_Chunk* m_sample;
    float m_peak;
};

#endif
