/*
 * Posts the event that picks a sound for the timeline and follows the file from the scripted
 * picker through the sound cache on disk to the clip on the timeline's audio source. Loading takes
 * several frames, so the tests wait on a condition before they look at the result. The animation
 * model is shared state: it holds the source and the loaded clips, filed by the path of the cached
 * copy. Lengths of the written waves tell the clips apart.
 */
#include <fstream>

#include "animation/curves/anim_event.h"
#include "common/models/anim_model.h"
#include "core/events/event_manager.h"
#include "import/mmd/manager/mmd_cache_model.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/device/desktop_device.h"
#include "platform/device/device.h"
#include "platform/device/folders.h"
#include "support/engine_test.h"
#include "support/sound_files.h"
#include "ui/editor_keys.h"
#include "ui/managers/animate_manager.h"

namespace KuvoLab {
namespace {

namespace fs = std::filesystem;
using Kuvo3::WriteWave;
using testing::ElementsAre;
using testing::HasSubstr;

class TimelineSound : public Kuvo3::EngineTest {
protected:
    // Both managers must have bound their events before a test posts one, since the pick and the
    // playing are reached through events alone.
    TimelineSound() {
        const Ref<SceneObject> client = SceneObject::Create("client");
        client->AddComponent<AnimateManager>()->BindEvent();
        client->AddComponent<AudioManager>()->BindEvent();
        Device::Get().filePicker = picker;
    }

    // Set by its initializer, so it exists before the constructor's body hands it to the device.
    // The test and the device share it: answers queued here are used up in order, one for each
    // pick.
    std::shared_ptr<ScriptedFilePicker> picker = std::make_shared<ScriptedFilePicker>();
};

TEST_F(TimelineSound, APickedSoundIsCopiedLoadedAndPlaysWithTheTimeline) {
    const fs::path picked = DataFolder() / "song.wav";
    WriteWave(picked.string(), std::vector<int16_t>(8000, 100), 2);  // Half a second.
    picker->answers.push_back(picked.string());

    EventManager::Post(AnimEvent::SET_AUDIO, 12);
    const fs::path copy = MMDModel::MMD_VOICE_PATH() / "song.wav";
    RunUntil([] { return static_cast<bool>(AnimModel::Instance().audioSource); }, "the timeline's sound");

    EXPECT_THAT(picker->requests.at(0).types, ElementsAre(".ogg", ".wav", ".mp3"));
    EXPECT_TRUE(fs::is_regular_file(copy));
    const Ref<AudioSource> source = AnimModel::Instance().audioSource;
    EXPECT_EQ(source->GetName(), "Audio");
    EXPECT_EQ(source->clip->Length(), 0.5f);
    // The key is the path of the copy in the cache, not the path that was picked.
    EXPECT_EQ(AnimModel::Instance().audio_clips.at(copy.string()), source->clip);

    EventManager::Post(AnimEvent::PLAY_LISTEN, true);
    EXPECT_TRUE(source->IsPlaying());
    EventManager::Post(AnimEvent::PLAY_LISTEN, false);
    EXPECT_FALSE(source->IsPlaying());

    // Cancelling the next pick leaves the timeline silent.
    picker->answers.push_back("");
    EventManager::Post(AnimEvent::SET_AUDIO, 0);
    RunFrames(2);
    // The source itself stays on the timeline; only its clip is taken away.
    EXPECT_FALSE(source->clip);
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("并没有选择成功")));
}

TEST_F(TimelineSound, AFileThatIsNoSoundIsLoggedAndLeavesNoClip) {
    const fs::path picked = DataFolder() / "notes.mp3";
    std::ofstream(picked) << "no sound here";
    picker->answers.push_back(picked.string());
    EventManager::Post(AnimEvent::SET_AUDIO, 0);
    // Taking the errors also removes the expected one from the log, so the wait is at once the
    // check that a failure was reported.
    RunUntil([this] { return !log.TakeErrors().empty(); }, "the failure");
    EXPECT_TRUE(AnimModel::Instance().audio_clips.empty());
}

// The sound cache is also the MMD page's, whose clips a saved work plays from there by their file's name.
TEST_F(TimelineSound, AnotherSoundOfANameInTheCacheIsKeptBesideItAndTheSameOneIsNotCopiedAgain) {
    const fs::path cached = MMDModel::MMD_VOICE_PATH() / "song.wav";
    fs::create_directories(cached.parent_path());
    WriteWave(cached.string(), std::vector<int16_t>(8000, 100));  // One second.
    const fs::path picked = DataFolder() / "elsewhere" / "song.wav";
    fs::create_directories(picked.parent_path());
    WriteWave(picked.string(), std::vector<int16_t>(4000, 100));  // Half a second.
    const auto loaded = [&] {
        EventManager::Post(AnimEvent::SET_AUDIO, 0);
        // The source outlives a pick, so its mere presence proves nothing from the second round
        // on; the clip has to be there as well.
        RunUntil([] { return AnimModel::Instance().audioSource && AnimModel::Instance().audioSource->clip; },
                 "the timeline's sound");
        return AnimModel::Instance().audioSource->clip->Length();
    };
    // The first pick finds its name taken by a different sound and is stored as song_2.wav. The
    // second finds that copy and reuses it, and the third is the cached file itself, which needs
    // no copy.
    for (const fs::path& pick : {picked, picked, cached}) {
        SCOPED_TRACE(pick.string());
        picker->answers.push_back(pick.string());
        EXPECT_EQ(loaded(), pick == cached ? 1.0f : 0.5f);
        // Without this the next round's wait would end at once on the old clip and measure the
        // wrong sound.
        AnimModel::Instance().audioSource->clip = nullptr;
    }
    std::vector<std::string> names;
    for (const fs::directory_entry& file : fs::directory_iterator(cached.parent_path()))
        names.push_back(file.path().filename().string());
    EXPECT_THAT(names, testing::UnorderedElementsAre("song.wav", "song_2.wav"));
}

TEST_F(TimelineSound, OnlyTheLatestOfTwoQuickPicksReachesTheTimeline) {
    // The first file is the quicker to load, so a load that was not stopped would reach the source first.
    const fs::path first = DataFolder() / "short.wav", second = DataFolder() / "long.wav";
    WriteWave(first.string(), std::vector<int16_t>(800, 100));     // A tenth of a second.
    WriteWave(second.string(), std::vector<int16_t>(80000, 100));  // Ten seconds.
    picker->answers = {first.string(), second.string()};
    std::vector<float> arrived;
    EventManager::AddEventListener(AudioEvent::SET_AUDIO_CLIP,
                                   [&](const Shared<AudioClip>& clip) { arrived.push_back(clip->Length()); });
    EventManager::Post(AnimEvent::SET_AUDIO, 0);
    // No frame runs between the two posts, so the second pick comes while the first sound is still
    // on its way.
    EventManager::Post(AnimEvent::SET_AUDIO, 0);
    RunUntil([&] { return !arrived.empty(); }, "the timeline's sound");
    // The extra frames give a load that was not stopped the time to arrive and spoil the list.
    RunFrames(10);
    EXPECT_THAT(arrived, ElementsAre(10.0f));
}

}  // namespace
}  // namespace KuvoLab
