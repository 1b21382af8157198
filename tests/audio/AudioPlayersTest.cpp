/*
 * Loads scenes, stores volumes and calls the music and sound players, then reads the outcome from
 * the voices, volume, clip and loop flag of their audio sources. The fixture registers two scenes
 * with the test engine, and each load of scene 2 runs a builder that points the four shared
 * pointers at the newly built players and sources. A test that still needs the earlier pair must
 * therefore take a Ref to it before loading scene 2 again. Teardown also expects the engine to
 * have logged no errors.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "platform/sound/AudioSource.h"
#include "progress/Keys.h"
#include "support/TestWorld.h"

namespace ry::test {
namespace {

// Keeps the order of the voices, so a comparison checks which clips sound and in what order. An
// empty result means that the source has no voice.
std::vector<std::string> Sounding(const AudioSource& source) {
    std::vector<std::string> clips;
    for (const auto& v : source.voices()) clips.push_back(v.clip);
    return clips;
}

class AudioPlayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Scene 2 holds the players, as the menu does; scene 3 is a battle without them.
        w.engine.RegisterScene(2, "Menu", [this](Engine& e) {
            // Each player shares an object with its own source, which lets a test tell a copy's
            // output from that of the registered player.
            GameObject* music = e.CreateGameObject("MusicManager");
            musicSource = music->AddComponent<AudioSource>();
            musicPlayer = music->AddComponent<MusicManager>();
            // Two different names, so that starting the wrong song would show up in the voice
            // list.
            musicPlayer->songs = {"song0", "song1"};
            GameObject* sound = e.CreateGameObject("SoundManager");
            soundSource = sound->AddComponent<AudioSource>();
            soundPlayer = sound->AddComponent<SoundManager>();
            soundPlayer->ButtonSound = "click";
            soundPlayer->LevelCompleteSound = "win";
            soundPlayer->CrateSound = "crate";
            soundPlayer->EngineIdle = "idle";
        });
        w.engine.RegisterScene(3, "Battle", [](Engine& e) { e.CreateGameObject("Arena"); });
    }
    void TearDown() override { EXPECT_EQ(w.engine.errorCount(), 0); }

    TestWorld w;
    // Null until scene 2 is loaded, then always the latest pair built. They are raw pointers and
    // do not notice when their objects die, so survival is checked through a Ref.
    MusicManager* musicPlayer = nullptr;
    SoundManager* soundPlayer = nullptr;
    AudioSource* musicSource = nullptr;
    AudioSource* soundSource = nullptr;
};

TEST_F(AudioPlayersTest, TheFirstPlayersAreRegisteredAndOutliveTheirScene) {
    w.engine.LoadSceneNow(2);
    Ref<MusicManager> music(musicPlayer);
    Ref<SoundManager> sound(soundPlayer);
    EXPECT_EQ(MusicManager::registered(), musicPlayer);
    EXPECT_EQ(SoundManager::registered(), soundPlayer);

    // The builder of scene 3 leaves the fixture's pointers alone; the Refs tell whether the
    // players outlived the change of scene.
    w.engine.LoadSceneNow(3);
    EXPECT_TRUE(music);
    EXPECT_TRUE(sound);
    EXPECT_EQ(MusicManager::registered(), music.get());
    EXPECT_EQ(SoundManager::registered(), sound.get());
}

TEST_F(AudioPlayersTest, ALaterCopyIsNeitherRegisteredNorRemovedAndDiesWithItsScene) {
    w.engine.LoadSceneNow(2);
    Ref<MusicManager> firstMusic(musicPlayer);
    Ref<SoundManager> firstSound(soundPlayer);

    w.engine.LoadSceneNow(2);  // the menu entered again builds a second pair
    Ref<MusicManager> secondMusic(musicPlayer);
    Ref<SoundManager> secondSound(soundPlayer);
    // Without a second player the checks below would compare the first one with itself and prove
    // nothing.
    ASSERT_NE(secondMusic.get(), firstMusic.get());
    EXPECT_TRUE(firstMusic);
    EXPECT_TRUE(secondMusic);
    EXPECT_TRUE(secondSound);
    EXPECT_EQ(MusicManager::registered(), firstMusic.get());
    EXPECT_EQ(SoundManager::registered(), firstSound.get());
    // The copy takes its own object's source, not the registered player's.
    secondSound->ButtonSoundClip();
    EXPECT_EQ(Sounding(*soundSource), std::vector<std::string>{"click"});

    w.engine.LoadSceneNow(3);
    EXPECT_FALSE(secondMusic);
    EXPECT_FALSE(secondSound);
    EXPECT_EQ(MusicManager::registered(), firstMusic.get());
}

TEST_F(AudioPlayersTest, DestroyingTheRegisteredPlayerClearsTheSlot) {
    w.engine.LoadSceneNow(2);
    w.engine.Destroy(&musicPlayer->gameObject());
    w.engine.Destroy(&soundPlayer->gameObject());
    // A frame passes before the slots are read, so the test does not demand that they clear inside
    // the Destroy call.
    w.Frames(1);
    EXPECT_EQ(MusicManager::registered(), nullptr);
    EXPECT_EQ(SoundManager::registered(), nullptr);

    w.engine.LoadSceneNow(2);  // a new menu's players take the free slot
    EXPECT_EQ(MusicManager::registered(), musicPlayer);
    EXPECT_EQ(SoundManager::registered(), soundPlayer);
}

// One row of the volume table. When stored is false nothing is written, and the expected volumes
// come from absent keys.
struct VolumeCase {
    const char* what;
    bool stored;
    float music, sound;
};

TEST_F(AudioPlayersTest, VolumesFollowTheStoreFromTheNextFrame) {
    w.engine.LoadSceneNow(2);
    // The rows share one store and run in order, so the row for absent keys must stay first: any
    // earlier write would leave values behind. No row expects 0.123, so a source that the frame
    // did not touch cannot pass.
    const VolumeCase cases[] = {
        {"absent keys read full volume", false, 1.0f, 1.0f},
        {"stored values", true, 0.25f, 0.6f},
        {"silenced", true, 0.0f, 0.0f},
        {"back up", true, 1.0f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.stored) {
            w.store.SetFloat(keys::MusicVolume, c.music);
            w.store.SetFloat(keys::AudioVolume, c.sound);
        }
        musicSource->volume = soundSource->volume = 0.123f;  // what a frame must overwrite
        w.Frames(1);
        EXPECT_FLOAT_EQ(musicSource->volume, c.music);
        EXPECT_FLOAT_EQ(soundSource->volume, c.sound);
    }
}

TEST_F(AudioPlayersTest, EffectsCutEachOtherButTheCrateIsLayered) {
    w.engine.LoadSceneNow(2);
    soundPlayer->LevelCompleted();
    soundPlayer->ButtonSoundClip();  // a click during the win sound cuts it off
    EXPECT_EQ(Sounding(*soundSource), std::vector<std::string>{"click"});

    soundPlayer->SoundCrate();  // during a click: both sound
    EXPECT_EQ(Sounding(*soundSource), (std::vector<std::string>{"click", "crate"}));
    // The source's own clip is still the click, so the crate was added as a further voice without
    // replacing it.
    EXPECT_EQ(soundSource->clip, "click");
}

TEST_F(AudioPlayersTest, EngineIdleTurnsLoopingOffForGood) {
    w.engine.LoadSceneNow(2);
    // Set by hand first, so that the false below can only come from the call.
    soundSource->loop = true;
    soundPlayer->EngineIdleSound();
    EXPECT_FALSE(soundSource->loop);
    EXPECT_EQ(Sounding(*soundSource), std::vector<std::string>{"idle"});
}

TEST_F(AudioPlayersTest, MenuSoundRestartsTheFirstSongAndPauseSilencesIt) {
    w.engine.LoadSceneNow(2);
    musicPlayer->resumeMusic();
    musicPlayer->MenuSound();
    // Moves the clock on, so that a restarted song gets a later start time than the first one.
    w.Wait(2.0);
    const double firstStart = musicSource->voices().at(0).startTime;
    musicPlayer->resumeMusic();
    musicPlayer->MenuSound();  // entering the menu again starts song 0 from its beginning
    // A single voice shows that the restart replaced the old one instead of layering over it, and
    // it guards the read of voice 0 below.
    ASSERT_EQ(Sounding(*musicSource), std::vector<std::string>{"song0"});
    EXPECT_GT(musicSource->voices().at(0).startTime, firstStart);

    musicPlayer->pauseMusic();
    EXPECT_FALSE(musicSource->enabled());
    EXPECT_TRUE(Sounding(*musicSource).empty());
    musicPlayer->resumeMusic();
    EXPECT_TRUE(musicSource->enabled());
}

TEST_F(AudioPlayersTest, PlayersWithoutASourceOrSongsStayQuiet) {
    // No AudioSource is added here, so each call has to cope with a missing source.
    GameObject* bare = w.engine.CreateGameObject("Bare");
    auto* music = bare->AddComponent<MusicManager>();
    auto* sound = bare->AddComponent<SoundManager>();
    music->resumeMusic();
    music->MenuSound();
    music->pauseMusic();
    sound->ButtonSoundClip();
    sound->SoundCrate();
    sound->EngineIdleSound();
    w.Frames(1);
    EXPECT_EQ(w.engine.errorCount(), 0);

    w.engine.LoadSceneNow(2);
    // The opposite case: the source is there, but there is no first song to start.
    musicPlayer->songs.clear();
    musicPlayer->MenuSound();
    EXPECT_TRUE(Sounding(*musicSource).empty());
}

}  // namespace
}  // namespace ry::test
