/*
 * Tests sound loading and playback against the SDL mixer. kaSound loads a sample from a loose file
 * or from the data archive, kaSoundManager hands out effect channels and sets volumes, and
 * kaAudioDevice opens and closes the mixer. Which file a sound has loaded is told by the length in
 * bytes of the sample on its channel. The second fixture mixes through SDL's disk driver and reads
 * the written samples back to measure the loudest one. kaSoundManager and kaAudioDevice are
 * process-wide, so a test that changes volumes sets them back to the maximum at its end.
 */
#include "engine/kaSound.h"

#include "engine/kaAssetSource.h"
#include "engine/kaMusic.h"
#include "engine/kaPlatformTestSupport.h"
#include "engine/kaSoundManager.h"
#include "engine/kaSoundTestSupport.h"
#include "engine/kaTessera.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Bytes of the sample on a mixer channel: a tone of n ms loads as
// ToneFrames(n) * 4 bytes, which tells which file a sound has loaded.
int SampleBytesOn(int channel)
{
    const Mix_Chunk* chunk = Mix_GetChunk(channel);
    // -1 when the mixer has no sample for the channel.
    return chunk ? static_cast<int>(chunk->alen) : -1;
}

int ToneBytes(int milliseconds)
{
    return ToneFrames(milliseconds) * 4;
}

// A WAV header whose format chunk is cut short, and what the mixer says of it.
const std::string kBrokenWav = std::string("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0", 20) + "cut";
// The mixer's own error text for kBrokenWav, which the load warning must quote.
const std::string BROKEN_WAV_MESSAGE = "Could not seek to WAVE chunk header";

class kaSoundFixture : public kaAudioFixture
{
protected:
    // A sound loaded from a loose tone file of the given length.
    std::unique_ptr<kaSound> Tone(const std::string& name, int milliseconds, bool persistent = true)
    {
        WriteFile(name, ToneWav(milliseconds));
        // EXPECT rather than ASSERT here, because the function returns a value.
        std::unique_ptr<kaSound> sound(new kaSound());
        sound->SetPersistent(persistent);
        EXPECT_TRUE(sound->Load(name.c_str()));
        return sound;
    }

    kaSoundManager* m_manager = kaSoundManager::GetInstance();
};

TEST_F(kaSoundFixture, TwentyFourEffectsPlayAtOnceAndTheNextIsRefused)
{
    std::unique_ptr<kaSound> sound = Tone("loop.wav", 100);
    // A loop count of -1 keeps every channel playing until it is stopped, so all CHANNEL_COUNT
    // channels are busy at once.
    for (int channel = 0; channel < kaSoundManager::CHANNEL_COUNT; ++channel)
    {
        EXPECT_TRUE(m_manager->PlayEffect(sound.get(), -1)) << channel;
        EXPECT_TRUE(m_manager->IsChannelBusy(channel)) << channel;
    }
    // Mix_Playing(-1) counts every playing channel; the refused effect has not started one.
    EXPECT_FALSE(m_manager->PlayEffect(sound.get(), -1));
    EXPECT_EQ(Mix_Playing(-1), kaSoundManager::CHANNEL_COUNT);
    // One past the last channel is never reported busy.
    EXPECT_FALSE(m_manager->IsChannelBusy(kaSoundManager::CHANNEL_COUNT));

    // Each stop halts the lowest channel that still plays the sound.
    for (int channel = 0; channel < kaSoundManager::CHANNEL_COUNT; ++channel)
    {
        EXPECT_TRUE(m_manager->StopSound(sound.get())) << channel;
        EXPECT_FALSE(m_manager->IsChannelBusy(channel)) << channel;
        EXPECT_FALSE(Mix_Playing(channel)) << channel;
        EXPECT_EQ(Mix_Playing(-1), kaSoundManager::CHANNEL_COUNT - 1 - channel);
    }
    // Once no channel plays the sound, StopSound reports false.
    EXPECT_FALSE(m_manager->StopSound(sound.get()));
    EXPECT_FALSE(m_manager->IsSoundPlaying(sound.get()));
}

TEST_F(kaSoundFixture, EffectsTakeTheLowestFreeChannel)
{
    std::unique_ptr<kaSound> first = Tone("a.wav", 100);
    std::unique_ptr<kaSound> second = Tone("b.wav", 100);
    std::unique_ptr<kaSound> third = Tone("c.wav", 100);
    ASSERT_TRUE(m_manager->PlayEffect(first.get(), -1));
    ASSERT_TRUE(m_manager->PlayEffect(second.get(), -1));
    ASSERT_TRUE(m_manager->PlayEffect(third.get(), -1));
    ASSERT_TRUE(m_manager->StopSound(second.get()));
    EXPECT_FALSE(m_manager->IsSoundPlaying(second.get()));
    EXPECT_FALSE(m_manager->IsChannelBusy(1));

    // The freed channel 1 is the lowest free one and is reused, not channel 3.
    ASSERT_TRUE(m_manager->PlayEffect(second.get(), -1));
    EXPECT_TRUE(m_manager->IsChannelBusy(1));
    EXPECT_FALSE(m_manager->IsChannelBusy(3));

    // A channel the mixer plays on its own choice is not handed out.
    std::unique_ptr<kaSound> direct = Tone("d.wav", 100);
    // Loop with -1 lets the mixer pick a channel itself: the first free one, 3.
    const int directChannel = direct->Loop(-1);
    ASSERT_EQ(directChannel, 3);
    ASSERT_TRUE(m_manager->PlayEffect(first.get(), -1));
    EXPECT_TRUE(m_manager->IsChannelBusy(4));
    EXPECT_FALSE(m_manager->IsChannelBusy(3));
    // Channel 3 still plays the direct sound's 100 ms tone, which shows the manager did not take
    // it over.
    EXPECT_EQ(SampleBytesOn(3), ToneBytes(100));
    EXPECT_TRUE(Mix_Playing(3));
}

TEST_F(kaSoundFixture, AmbientAndSpeechNeverPlayAndDisabledEffectsAreDropped)
{
    std::unique_ptr<kaSound> sound = Tone("tone.wav", 100);
    // Neither the ambient nor the speech call starts anything: no channel plays afterwards.
    EXPECT_FALSE(m_manager->PlayAmbient(sound.get(), 0));
    EXPECT_FALSE(m_manager->PlaySpeech(sound.get(), 0));
    EXPECT_FALSE(m_manager->IsSoundPlaying(sound.get()));
    EXPECT_EQ(Mix_Playing(-1), 0);

    m_manager->EnableFx(false);
    EXPECT_FALSE(m_manager->IsFxEnabled());
    // With effects disabled, the effect is dropped without taking a channel.
    EXPECT_FALSE(m_manager->PlayEffect(sound.get(), 0));
    EXPECT_FALSE(m_manager->IsChannelBusy(0));
    m_manager->EnableFx(true);
    EXPECT_TRUE(m_manager->PlayEffect(sound.get(), -1));
}

TEST_F(kaSoundFixture, SpeechVolumeOverridesTheLastEffectChannel)
{
    m_manager->SetFxVolume(64);
    m_manager->SetSpeechVolume(100);
    EXPECT_EQ(m_manager->GetFxVolume(), 64);
    EXPECT_EQ(m_manager->GetSpeechVolume(), 100);
    // Mix_Volume with -1 only reads a channel's volume. Every channel below SPEECH_CHANNEL has the
    // effect volume.
    for (int channel = 0; channel < kaSoundManager::SPEECH_CHANNEL; ++channel)
        EXPECT_EQ(Mix_Volume(channel, -1), 64) << channel;
    EXPECT_EQ(Mix_Volume(kaSoundManager::SPEECH_CHANNEL, -1), 100);

    // Volumes chosen while the device is closed apply when it opens.
    kaAudioDevice::GetInstance()->Close();
    m_manager->SetFxVolume(32);
    m_manager->SetSpeechVolume(16);
    ASSERT_TRUE(kaAudioDevice::GetInstance()->Open());
    EXPECT_EQ(Mix_Volume(0, -1), 32);
    EXPECT_EQ(Mix_Volume(kaSoundManager::SPEECH_CHANNEL - 1, -1), 32);
    EXPECT_EQ(Mix_Volume(kaSoundManager::SPEECH_CHANNEL, -1), 16);

    // Full volume again for the later tests, which share this manager.
    m_manager->SetFxVolume(kaSoundManager::MAX_VOLUME);
    m_manager->SetSpeechVolume(kaSoundManager::MAX_VOLUME);
}

TEST_F(kaSoundFixture, FinishedChannelIsFreedAndUnloadsOnlyNonPersistentSamples)
{
    // A 30 ms tone finishes quickly when played once.
    WriteFile("short.wav", ToneWav(30));
    const struct
    {
        bool persistent;
        bool loadedAfterFinish;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.persistent ? "persistent" : "not persistent");
        kaSound sound;
        sound.SetPersistent(test.persistent);
        ASSERT_TRUE(sound.Load("short.wav"));
        ASSERT_TRUE(m_manager->PlayEffect(&sound, 0));
        // The manager must notice by itself that the channel has finished.
        ASSERT_TRUE(EventuallyTrue([this] { return !m_manager->IsChannelBusy(0); }));
        EXPECT_FALSE(m_manager->IsSoundPlaying(&sound));
        // A non-persistent sample is unloaded when its channel finishes; a persistent one stays
        // loaded.
        EXPECT_EQ(sound.IsLoaded(), test.loadedAfterFinish);

        // The next play loads the sample again where it was given up.
        ASSERT_TRUE(m_manager->PlayEffect(&sound, 0));
        EXPECT_TRUE(sound.IsLoaded());
        // The replay reloads the sample from the same file, which gives the 30 ms tone's length
        // again.
        EXPECT_EQ(SampleBytesOn(0), ToneBytes(30));
        ASSERT_TRUE(EventuallyTrue([this] { return !m_manager->IsChannelBusy(0); }));
    }
}

TEST_F(kaSoundFixture, NonPersistentSampleStaysWhileAnotherChannelPlaysIt)
{
    std::unique_ptr<kaSound> sound = Tone("short.wav", 30, false);
    // The looping play takes channel 0 and the single play channel 1.
    ASSERT_TRUE(m_manager->PlayEffect(sound.get(), -1));
    ASSERT_TRUE(m_manager->PlayEffect(sound.get(), 0));
    EXPECT_TRUE(m_manager->IsChannelBusy(0));
    ASSERT_TRUE(EventuallyTrue([this] { return !m_manager->IsChannelBusy(1); }));
    // Channel 1 has finished, but the sample stays loaded because channel 0 still plays it.
    EXPECT_TRUE(sound->IsLoaded());
    EXPECT_TRUE(m_manager->IsChannelBusy(0));
    EXPECT_TRUE(Mix_Playing(0));
}

TEST_F(kaSoundFixture, SetFileNameMakesTheNextPlayReadTheFileAgain)
{
    std::unique_ptr<kaSound> sound = Tone("tone.wav", 100);
    // Rewriting the file does not change the sample already loaded.
    WriteFile("tone.wav", ToneWav(200));

    int channel = sound->Play(-1, -1);
    ASSERT_GE(channel, 0);
    EXPECT_TRUE(Mix_Playing(channel));
    // Still the 100 ms tone: the file is not read again on play.
    EXPECT_EQ(SampleBytesOn(channel), ToneBytes(100));
    sound->Stop();
    EXPECT_FALSE(Mix_Playing(channel));

    // Setting the name drops the loaded sample, so the next play reads the 200 ms tone.
    sound->SetFileName("tone.wav");
    channel = sound->Play(-1, -1);
    ASSERT_GE(channel, 0);
    EXPECT_EQ(SampleBytesOn(channel), ToneBytes(200));
    EXPECT_STREQ(sound->GetFileName().GetString(), "tone.wav");

    // A name alone is enough: the first play loads it.
    kaSound named;
    named.SetFileName("tone.wav");
    EXPECT_FALSE(named.IsLoaded());
    channel = named.OneShot(-1);
    ASSERT_GE(channel, 0);
    EXPECT_EQ(SampleBytesOn(channel), ToneBytes(200));
}

TEST_F(kaSoundFixture, SamplesComeFromTheArchiveUnlessALooseFileExists)
{
    WriteZip(m_scratch / "data.zip", {{"data/sounds/packed.wav", ToneWav(100)},
                                      {"data/sounds/both.wav", ToneWav(100)},
                                      {"data/sounds/broken.wav", kBrokenWav}});
    // A member whose header claims one byte more than MAX_SOUND_SIZE, which the warning text gives
    // as 16777217 bytes.
    AppendLyingMember(m_scratch / "data.zip", "data/sounds/huge.wav", kaAssetSource::MAX_SOUND_SIZE + 1);
    DataArchive archive(m_scratch / "data.zip");
    ASSERT_EQ(mkdir("data", 0777), 0);
    ASSERT_EQ(mkdir("data/sounds", 0777), 0);
    // A loose file of the same name, holding a 200 ms tone, takes the place of the archive's 100
    // ms one.
    WriteFile("data/sounds/both.wav", ToneWav(200));

    // Each failure is said once, with its own reason, never one an earlier
    // call left behind.
    const struct
    {
        const char* name;
        int bytes;
        std::string warning;
    } cases[] = {{"data/sounds/packed.wav", ToneBytes(100), ""},
                 {"data/sounds/both.wav", ToneBytes(200), ""},
                 {"data/sounds/broken.wav", -1, "could not be decoded: " + BROKEN_WAV_MESSAGE},
                 {"data/sounds/absent.wav", -1, "not loaded: neither a file nor a member of the data archive"},
                 {"data/sounds/huge.wav", -1,
                  "not loaded: its data archive member declares 16777217 bytes, more than the 16777216 a sound may "
                  "have"},
                 {"", -1, ""}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        kaSound sound;
        // A stale SDL error is set first, so that a warning quoting it instead of the current
        // failure would show up.
        SDL_SetError("an earlier failure");
        testing::internal::CaptureStderr();
        EXPECT_EQ(sound.Load(test.name), test.bytes > 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  test.warning.empty() ? "" : "sound \"" + std::string(test.name) + "\" " + test.warning + "\n");
        EXPECT_EQ(sound.IsLoaded(), test.bytes > 0);
        // The name is kept even when loading fails.
        EXPECT_EQ(sound.GetFileName().Compare(test.name), 0);
        const int channel = sound.Loop(2);
        // Loop(2) returns the channel it was asked for on success and -1 when no sample is loaded.
        EXPECT_EQ(channel, test.bytes > 0 ? 2 : -1);
        if (channel == 2)
        {
            EXPECT_EQ(SampleBytesOn(2), test.bytes);
        }
        sound.Stop();
    }
}

TEST_F(kaSoundFixture, FailedPlayLeavesNoChannelBusy)
{
    WriteFile("broken.wav", kBrokenWav);
    for (const char* name : {"absent.wav", "broken.wav"})
    {
        SCOPED_TRACE(name);
        kaSound sound;
        sound.SetFileName(name);
        // Loading the file on play fails, once for a missing file and once for one that cannot be
        // decoded; the manager must not keep channel 0 for the failed sound.
        EXPECT_FALSE(m_manager->PlayEffect(&sound, 0));
        EXPECT_FALSE(m_manager->IsChannelBusy(0));
        EXPECT_FALSE(m_manager->IsSoundPlaying(&sound));
    }
    std::unique_ptr<kaSound> good = Tone("good.wav", 100);
    EXPECT_TRUE(m_manager->PlayEffect(good.get(), -1));
    // The good sound gets channel 0, so neither failure left it taken.
    EXPECT_TRUE(m_manager->IsChannelBusy(0));
}

TEST_F(kaSoundFixture, StopLeavesAnotherSoundOnTheOldChannelAlone)
{
    std::unique_ptr<kaSound> finished = Tone("short.wav", 30);
    std::unique_ptr<kaSound> looping = Tone("loop.wav", 100);
    ASSERT_EQ(finished->OneShot(5), 5);
    // Only once the short tone has finished may the looping one take channel 5.
    ASSERT_TRUE(EventuallyTrue([] { return !Mix_Playing(5); }));
    ASSERT_EQ(looping->Loop(5), 5);

    // The finished sound last played on channel 5, but stopping it must not halt the other sound
    // that now plays there.
    finished->Stop();
    EXPECT_TRUE(Mix_Playing(5));
    // The 100 ms tone still plays on channel 5, not the 30 ms one.
    EXPECT_EQ(SampleBytesOn(5), ToneBytes(100));
    looping->Stop();
    EXPECT_FALSE(Mix_Playing(5));
}

TEST_F(kaSoundFixture, SoundThatIsUnloadedOrDestroyedWhilePlayingFreesItsChannels)
{
    std::unique_ptr<kaSound> unloaded = Tone("a.wav", 100);
    ASSERT_TRUE(m_manager->PlayEffect(unloaded.get(), -1));
    ASSERT_TRUE(m_manager->PlayEffect(unloaded.get(), -1));
    // Unloading while two channels play the sample stops both and frees them in the manager.
    unloaded->Unload();
    EXPECT_FALSE(unloaded->IsLoaded());
    EXPECT_FALSE(m_manager->IsChannelBusy(0));
    EXPECT_FALSE(m_manager->IsChannelBusy(1));
    EXPECT_EQ(Mix_Playing(-1), 0);

    // Ownership leaves the unique_ptr, so DecRef alone ends the sound.
    kaSound* destroyed = Tone("b.wav", 100).release();
    ASSERT_TRUE(m_manager->PlayEffect(destroyed, -1));
    EXPECT_TRUE(m_manager->IsChannelBusy(0));
    destroyed->DecRef();
    // The channel is freed when the sound is destroyed.
    EXPECT_FALSE(m_manager->IsChannelBusy(0));
    EXPECT_EQ(Mix_Playing(-1), 0);
    // The channel is handed out again.
    EXPECT_TRUE(m_manager->PlayEffect(unloaded.get(), -1));
    EXPECT_TRUE(m_manager->IsChannelBusy(0));
}

TEST(kaAudioDevice, OpensOnceAndEverythingIsSilentWhileClosed)
{
    kaAudioDevice* device = kaAudioDevice::GetInstance();
    kaSoundManager* manager = kaSoundManager::GetInstance();
    ScratchFolder scratch;
    const std::string wav = scratch / "tone.wav";
    WriteDiskFile(wav, ToneWav(100));

    ASSERT_TRUE(device->Open());
    // A second Open while the device is open returns false and leaves it open.
    EXPECT_FALSE(device->Open());
    EXPECT_TRUE(device->IsOpen());
    kaSound loadedBeforeClose;
    ASSERT_TRUE(loadedBeforeClose.Load(wav.c_str()));
    ASSERT_TRUE(manager->PlayEffect(&loadedBeforeClose, -1));
    // Close returns 0 both while the device is open and when it is already closed.
    EXPECT_EQ(device->Close(), 0);
    EXPECT_FALSE(device->IsOpen());
    // Mix_QuerySpec returns 0 once the mixer is closed.
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(device->Close(), 0);

    // A sample that outlived the device neither plays nor crashes.
    EXPECT_EQ(loadedBeforeClose.Play(0, -1), -1);
    loadedBeforeClose.Stop();
    loadedBeforeClose.Unload();

    kaSound sound;
    // Loading needs an open mixer, so every later call finds no sample and fails.
    EXPECT_FALSE(sound.Load(wav.c_str()));
    EXPECT_EQ(sound.OneShot(-1), -1);
    EXPECT_FALSE(manager->PlayEffect(&sound, 0));
    EXPECT_FALSE(manager->PlayAmbient(&sound, 0));
    EXPECT_FALSE(manager->PlaySpeech(&sound, 0));
    EXPECT_FALSE(manager->IsChannelBusy(0));
    EXPECT_FALSE(manager->IsSoundPlaying(&sound));
    EXPECT_FALSE(manager->StopSound(&sound));
    manager->SetFxVolume(50);
    // The volume is remembered while the device is closed.
    EXPECT_EQ(manager->GetFxVolume(), 50);
    manager->SetFxVolume(kaSoundManager::MAX_VOLUME);

    kaMusic music;
    // Music cannot be loaded with the device closed, and enabling it does not help.
    EXPECT_FALSE(music.Init(wav.c_str()));
    EXPECT_FALSE(music.IsEnabled());
    music.Enable(true);
    EXPECT_FALSE(music.IsEnabled());
    EXPECT_EQ(music.Play(-1), -1);
    EXPECT_EQ(music.FadeIn(-1, 100), -1);
    EXPECT_EQ(music.FadeInPos(-1, 100, 1.0), -1);
    EXPECT_EQ(music.FadeOut(100), 0);
    EXPECT_EQ(music.Halt(), 0);
    EXPECT_EQ(music.SetPosition(1.0), -1);
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_FALSE(music.IsPaused());
    EXPECT_FALSE(music.IsFading());
    EXPECT_EQ(music.GetType(), MUS_NONE);
    music.Pause();
    music.Resume();
    music.Rewind();
    music.SetVolume(30);
    // The volume is remembered even with no music loaded.
    EXPECT_EQ(music.GetVolume(), 30);
}

TEST(kaAudioDevice, WithoutAnAudioDriverNothingOpens)
{
    // An unknown driver name makes the mixer fail to open.
    const ScopedVariable driver("SDL_AUDIODRIVER", "no-such-driver");
    kaAudioDevice* device = kaAudioDevice::GetInstance();
    EXPECT_FALSE(device->Open());
    EXPECT_FALSE(device->IsOpen());
    kaSound sound;
    sound.SetFileName("tone.wav");
    EXPECT_FALSE(kaSoundManager::GetInstance()->PlayEffect(&sound, 0));
    EXPECT_EQ(device->Close(), 0);
}

TEST(kaAudioDevice, ClosingASecondDeviceKeepsTheFirstPlaying)
{
    ScratchFolder scratch;
    const std::string wav = scratch / "short.wav";
    WriteDiskFile(wav, ToneWav(30));
    kaAudioDevice* device = kaAudioDevice::GetInstance();
    kaSoundManager* manager = kaSoundManager::GetInstance();
    ASSERT_TRUE(device->Open());
    {
        // A second device object of its own, opened and closed inside this scope.
        kaAudioDevice second;
        ASSERT_TRUE(second.Open());
        EXPECT_EQ(second.Close(), 0);
    }
    // Closing the second device left the mixer open for the first.
    EXPECT_NE(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);

    // The channels are still the manager's, and the mixer still plays them
    // to their end.
    kaSound sound;
    ASSERT_TRUE(sound.Load(wav.c_str()));
    ASSERT_TRUE(manager->PlayEffect(&sound, 0));
    // The effect plays to its end and the manager frees its channel.
    EXPECT_TRUE(EventuallyTrue([manager] { return !manager->IsChannelBusy(0); }));
    device->Close();
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
}

TEST(kaAudioDevice, EngineStartsTheAudioDeviceWithItsBit)
{
    kaTessera* engine = kaTessera::GetInstance();
    // Without the 0x02 bit the engine does not open the mixer.
    ASSERT_EQ(engine->Init(0x01, 60, 320, 240, false, 16), kaTessera::INIT_OK);
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
    engine->Quit();

    // 0x03 adds the 0x02 bit, which opens the mixer at 22050 Hz, 16-bit little-endian, in stereo.
    ASSERT_EQ(engine->Init(0x03, 60, 320, 240, false, 16), kaTessera::INIT_OK);
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    EXPECT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
    EXPECT_EQ(frequency, 22050);
    EXPECT_EQ(format, AUDIO_S16LSB);
    EXPECT_EQ(channels, 2);
    engine->Quit();
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
}
}

namespace
{
// The mixer on SDL's disk driver, which writes what it mixes to a file as
// fast as it can.
class kaSoundMix : public testing::Test
{
protected:
    // The driver variables are members, set when the fixture is built and so before this Open.
    void SetUp() override { ASSERT_TRUE(kaAudioDevice::GetInstance()->Open()); }
    void TearDown() override { kaAudioDevice::GetInstance()->Close(); }

    // The loudest sample written, 0 to 32767 (which is clipped); the device
    // is closed first so that everything mixed is in the file.
    int WrittenPeak()
    {
        // Closing the device first writes out everything mixed so far.
        kaAudioDevice::GetInstance()->Close();
        const std::string bytes = ReadDiskFile(m_output);
        // Each pair of bytes is read as one 16-bit sample, on both channels alike.
        const Sint16* samples = reinterpret_cast<const Sint16*>(bytes.data());
        int loudest = 0;
        for (size_t i = 0; i < bytes.size() / 2; ++i)
            loudest = std::max(loudest, std::abs(static_cast<int>(samples[i])));
        return loudest;
    }

    std::unique_ptr<kaSound> LoudTone(const std::string& name)
    {
        // A 300 ms tone at 0.8 of full scale; the next test checks its peak through GetPeak.
        WriteDiskFile(m_scratch / name, EncodeWav(Tone(300, 0.8f)));
        std::unique_ptr<kaSound> sound(new kaSound());
        EXPECT_TRUE(sound->Load((m_scratch / name).c_str()));
        return sound;
    }

    ScratchFolder m_scratch;
    std::string m_output = m_scratch / "mix.raw";
    ScopedVariable m_driver{"SDL_AUDIODRIVER", "disk"};
    ScopedVariable m_file{"SDL_DISKAUDIOFILE", m_output.c_str()};
    ScopedVariable m_delay{"SDL_DISKAUDIODELAY", "0"};
    kaSoundManager* m_manager = kaSoundManager::GetInstance();
};
}

TEST_F(kaSoundMix, EffectsPlayingTogetherShareTheHeadroomInsteadOfClipping)
{
    std::unique_ptr<kaSound> tone = LoudTone("tone.wav");
    EXPECT_NEAR(tone->GetPeak(), 0.8f, 0.01f);
    m_manager->SetFxVolume(kaSoundManager::MAX_VOLUME);
    // Ten of the same tone at once add up in phase: 8 times full scale.
    // The mixer waits until all ten are started, or a slow machine starts
    // some a buffer later, out of phase.
    SDL_LockAudio();
    int started = 0;
    for (int i = 0; i < 10; ++i)
        started += m_manager->PlayEffect(tone.get(), 0) ? 1 : 0;
    SDL_UnlockAudio();
    // All ten plays must start; fewer would leave the sum below the expected peak.
    ASSERT_EQ(started, 10);
    // The disk driver mixes as fast as it can, so the plays end quickly.
    ASSERT_TRUE(EventuallyTrue([] { return Mix_Playing(-1) == 0; }));
    const int peak = WrittenPeak();
    EXPECT_LT(peak, 32767) << "nothing clipped";
    // The peak must reach at least 95 % of EFFECTS_HEADROOM times full scale, so the effects are
    // not turned down further than needed.
    EXPECT_GT(peak, kaSoundManager::EFFECTS_HEADROOM * 0.95f * 32768) << "and the headroom is used";
}

TEST_F(kaSoundMix, OneEffectAloneKeepsItsWholeVolume)
{
    std::unique_ptr<kaSound> tone = LoudTone("tone.wav");
    m_manager->SetFxVolume(kaSoundManager::MAX_VOLUME);
    ASSERT_TRUE(m_manager->PlayEffect(tone.get(), 0));
    ASSERT_TRUE(EventuallyTrue([] { return Mix_Playing(-1) == 0; }));
    // Within 2 % of the tone's own 0.8 of full scale: one effect is not turned down.
    EXPECT_NEAR(WrittenPeak(), 0.8f * 32768, 0.02f * 32768);
}
