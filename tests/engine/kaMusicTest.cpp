/*
 * Tests kaMusic, which loads a piece of music by name from a loose file or the data archive and
 * drives SDL_mixer playback through it. Each test inits the fixture's m_music, plays it, and
 * checks state both through kaMusic and directly through Mix_ calls. Cases cover streaming from
 * each source, warnings for failed loads, enabling and disabling, volume, fades, pause and
 * position.
 */
#include "engine/kaMusic.h"

#include "engine/kaAssetSource.h"
#include "engine/kaSoundTestSupport.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

namespace
{
class kaMusicFixture : public kaAudioFixture
{
protected:
    // Quit runs before kaAudioFixture::TearDown, so the music is released ahead of the base
    // fixture's own cleanup.
    void TearDown() override
    {
        m_music.Quit();
        kaAudioFixture::TearDown();
    }

    kaMusic m_music;
};

TEST_F(kaMusicFixture, MusicStreamsFromTheArchiveOrALooseFile)
{
    DataArchive archive(m_scratch / "data.zip",
                            {{"data/music/packed.ogg", ToneOgg(400)}, {"data/music/packed.wav", ToneWav(400)}});
    // The loose file needs a data/music directory relative to the working directory; the archive
    // members do not.
    ASSERT_EQ(mkdir("data", 0777), 0);
    ASSERT_EQ(mkdir("data/music", 0777), 0);
    WriteFile("data/music/loose.ogg", ToneOgg(400));

    const struct
    {
        const char* name;
        Mix_MusicType type;
    } cases[] = {{"data/music/packed.ogg", MUS_OGG},
                 {"data/music/packed.wav", MUS_WAV},
                 {"data/music/loose.ogg", MUS_OGG}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        ASSERT_TRUE(m_music.Init(test.name));
        // The Mix type reported after Init shows which decoder each source was given.
        EXPECT_EQ(m_music.GetType(), test.type);
        // Play(0) plays once without looping, so the wait below ends only when the stream reaches
        // its end.
        ASSERT_EQ(m_music.Play(0), 0);
        EXPECT_TRUE(m_music.IsPlaying());
        // Played to its end, so the whole stream was read.
        EXPECT_TRUE(EventuallyTrue([this] { return !m_music.IsPlaying(); }));
    }
}

// Each failure is said once, with its own reason, never one an earlier call
// left behind.
TEST_F(kaMusicFixture, MissingOrBrokenMusicLoadsNothing)
{
    WriteZip(m_scratch / "data.zip", {{"data/music/broken.ogg", "OggS but nothing more"}});
    // This member declares MAX_MUSIC_SIZE + 1 bytes, so its warning reads 67108865 against the
    // limit of 67108864.
    AppendLyingMember(m_scratch / "data.zip", "data/music/huge.ogg", kaAssetSource::MAX_MUSIC_SIZE + 1);
    DataArchive archive(m_scratch / "data.zip");
    const struct
    {
        const char* name;
        std::string warning;
    } cases[] = {
        {"data/music/broken.ogg", "could not be decoded: Not an Ogg Vorbis audio stream"},
        {"data/music/absent.ogg", "not loaded: neither a file nor a member of the data archive"},
        {"data/music/huge.ogg",
         "not loaded: its data archive member declares 67108865 bytes, more than the 67108864 a piece of music may "
         "have"},
        {"", "not loaded: neither a file nor a member of the data archive"},
    };
    for (const auto& c : cases)
    {
        const char* name = c.name;
        SCOPED_TRACE(name);
        // An SDL error set beforehand checks that the warning gives this call's own reason, not
        // one left over.
        SDL_SetError("an earlier failure");
        testing::internal::CaptureStderr();
        EXPECT_FALSE(m_music.Init(name));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "music \"" + std::string(name) + "\" " + c.warning + "\n");
        // A failed load leaves music enabled, yet Play returns -1 and nothing plays.
        EXPECT_TRUE(m_music.IsEnabled());
        EXPECT_EQ(m_music.Play(-1), -1);
        EXPECT_FALSE(m_music.IsPlaying());
    }
}

TEST_F(kaMusicFixture, DisablingPausesAndEnablingResumesOrStarts)
{
    WriteFile("tune.ogg", ToneOgg(1000));
    ASSERT_TRUE(m_music.Init("tune.ogg"));
    ASSERT_EQ(m_music.Play(-1), 0);

    // Disabling pauses the SDL_mixer stream and makes Play refuse with -1.
    m_music.Enable(false);
    EXPECT_FALSE(m_music.IsEnabled());
    EXPECT_TRUE(Mix_PausedMusic());
    EXPECT_EQ(m_music.Play(-1), -1);
    EXPECT_FALSE(m_music.IsPlaying());

    // Enabling again resumes the paused stream rather than starting it anew.
    m_music.Enable(true);
    EXPECT_TRUE(m_music.IsEnabled());
    EXPECT_FALSE(m_music.IsPaused());
    EXPECT_TRUE(m_music.IsPlaying());

    // With nothing playing, enabling starts the music looping.
    m_music.Halt();
    EXPECT_FALSE(m_music.IsPlaying());
    m_music.Enable(false);
    m_music.Enable(true);
    EXPECT_TRUE(m_music.IsPlaying());
}

TEST_F(kaMusicFixture, VolumeIsStoredAlwaysAndAppliedWhileEnabled)
{
    WriteFile("tune.ogg", ToneOgg(1000));
    // The mixer volume is set to another value first, so finding DEFAULT_VOLUME after Play shows
    // that kaMusic applied it.
    Mix_VolumeMusic(10);
    ASSERT_TRUE(m_music.Init("tune.ogg"));
    EXPECT_EQ(m_music.GetVolume(), kaMusic::DEFAULT_VOLUME);
    ASSERT_EQ(m_music.Play(-1), 0);
    EXPECT_EQ(Mix_VolumeMusic(-1), kaMusic::DEFAULT_VOLUME);

    m_music.SetVolume(40);
    EXPECT_EQ(Mix_VolumeMusic(-1), 40);
    // While disabled, SetVolume only stores the value. The mixer keeps 40 until Enable(true)
    // applies 90.
    m_music.Enable(false);
    m_music.SetVolume(90);
    EXPECT_EQ(m_music.GetVolume(), 90);
    EXPECT_EQ(Mix_VolumeMusic(-1), 40);
    m_music.Enable(true);
    EXPECT_EQ(Mix_VolumeMusic(-1), 90);
}

TEST_F(kaMusicFixture, FadesPauseAndPosition)
{
    WriteFile("tune.ogg", ToneOgg(1000));
    ASSERT_TRUE(m_music.Init("tune.ogg"));

    // FadeIn(-1, 300) loops with a 300 ms fade, which must end with the music still playing.
    ASSERT_EQ(m_music.FadeIn(-1, 300), 0);
    EXPECT_TRUE(m_music.IsFading());
    EXPECT_TRUE(EventuallyTrue([this] { return !m_music.IsFading(); }));
    EXPECT_TRUE(m_music.IsPlaying());

    m_music.Pause();
    EXPECT_TRUE(m_music.IsPaused());
    m_music.Resume();
    EXPECT_FALSE(m_music.IsPaused());
    EXPECT_EQ(m_music.SetPosition(0.5), 0);
    m_music.Rewind();

    // FadeOut returns 1 when a fade starts, as Mix_FadeOutMusic does, and playback stops once the
    // fade finishes.
    EXPECT_EQ(m_music.FadeOut(300), 1);
    EXPECT_TRUE(m_music.IsFading());
    EXPECT_TRUE(EventuallyTrue([this] { return !m_music.IsPlaying(); }));

    // FadeInPos(0, 50, 0.5) plays once, starting half a second in, with a 50 ms fade. Halt then
    // stops it and returns 0.
    ASSERT_EQ(m_music.FadeInPos(0, 50, 0.5), 0);
    EXPECT_TRUE(m_music.IsPlaying());
    EXPECT_EQ(m_music.Halt(), 0);
    EXPECT_FALSE(m_music.IsPlaying());
}
}
