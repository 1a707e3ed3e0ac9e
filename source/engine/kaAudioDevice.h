#ifndef KA_AUDIO_DEVICE_H
#define KA_AUDIO_DEVICE_H

#include "engine/kaSingleton.h"
#include "engine/kaSoundManager.h"

// Opens and closes the mixer with the engine's fixed output format. The
// mixer counts its opens, so it really closes only with the last open
// device. The sound manager follows the process-wide instance.
class kaAudioDevice
{
public:
    enum
    {
        FREQUENCY = 22050,
        OUTPUT_CHANNELS = 2,
        BUFFER_SAMPLES = 2048
    };

    kaAudioDevice();
    virtual ~kaAudioDevice();
    kaAudioDevice(const kaAudioDevice&) = delete;
    kaAudioDevice& operator=(const kaAudioDevice&) = delete;

    static kaAudioDevice* GetInstance() { return kaSingleton<kaAudioDevice>::GetInstance(); }
    // Whether the process-wide device is open, without creating it.
    static bool IsProcessWideOpen();

    // False when already open or when the mixer cannot be opened.
    bool Open();
    // 0 also when the device was not open.
    int Close();
    bool IsOpen() const { return m_open; }

private:
    bool IsProcessWide() const;

    bool m_open;
};

static kaSingleton<kaAudioDevice>::Guard s_kaAudioDeviceGuard;

#endif
