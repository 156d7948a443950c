// A seeded storm of taps, drags, long presses, text and keys over the editor, as a restless person would give it.
//
// Every test run plays a short storm. KUVO3_STORM_EVENTS sets its length (the whole storm is 100000:
// `KUVO3_STORM_EVENTS=100000 build/release/bin/reliability_tests --gtest_filter='EditorStorm.*'`) and
// KUVO3_STORM_SEED its seed; a failure names the seed and the events before it, so that a run can be repeated.

#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>

#include <fmt/ranges.h>
#include <gmock/gmock.h>

#include "devtools/host/ui_probe.h"
#include "messages/Resources.pb.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/rendering/camera.h"
#include "platform/scene/transform.h"
#include "reliability/furnished_editor.h"
#include "reliability/memory_use.h"
#include "reliability/scene_differences.h"
#include "ui/panels/artwork/kuvo_lab_archive_com.h"
#include "ui/panels/channel_box/channel_box_cells.h"

namespace Kuvo3 {
namespace {

using KuvoLab::UiElement;
using testing::IsEmpty;

bool IsFinite(const Mat4& matrix) {
    for (const Vec4& column : matrix.columns) {
        if (!std::isfinite(column.x + column.y + column.z + column.w)) return false;
    }
    return true;
}

/// Texts that people type, and some that they should not.
// clang-format off
const std::vector<std::string> kTexts = {
    "0", "1", "-1", "12.5", "360", "-720", "1e30", "-1e30", "1e400", "nan", "inf", "-", ".", "", " ", "abc", "名字",
    "a/b", "..", "0x1F", "999999999999", "3,5", "😀", std::string(300, 'x'),
};
// clang-format on

/// What the editor logs, by design, when a person asks for what cannot be done, and the readouts that a developer's
/// keys give among the errors; any other error is a fault.
const std::vector<std::string_view> kReported = {
    "执行对象为空，请检查 : ",                    // The test pose, with no figure to take it.
    "格子背景为空 : ",                            // A page layout whose picture is not there.
    "比例格式错误 : ",                            // A page ratio typed into the template tool that is no ratio.
    "OpenPainting needs a page size",             // The debug panel's page without a size.
    "添加的对象为空，请检查 GetGoEntityByIndex",  // An object looked up after it was deleted.
    "保存失败，未找到",                           // The face tool, saving from a selection without a face.
    "There is no pair of recordings from",        // The skin-mapping tool's preview with one recording or none.
    "资源无效 [",                                 // A package that the content server does not offer.
    // An AI picture asked for before a page is open, or without a main camera.
    "CreateAIPic refused: no page has been opened",
    "CreateAIPic refused: there is no main camera",
    // The free view and camera 1 are gone after the scene tool emptied the scene (it keeps the free view alone) or
    // the lab's scene carousel put an engine scene in place of the user's: the camera view, the free view and the
    // mini view then ask for them, and the camera service and the mini view say so and keep what they show.
    "未找到对应的相机，请检查c_0",
    "未找到对应的相机，请检查c_1",
    "SetMiniView : 未找到对应的相机c_0",
    "SetMiniView : 未找到对应的相机c_1",
    // The posing panel's true-bones switch, pressed while no figure is selected: after the figure was deleted, or
    // with a prop or nothing selected, as the panel's column offers it then too.
    "Cant Find KuvoActor !!! ",
    // A shot of the finished page while the page's pictures are still being read.
    "The open page has no final image yet: its pictures are not in",
    // The storm's device draws nothing, so the picture of a quick save is never drawn; the save goes on without it.
    "The PNG shot was not drawn: this device draws nothing",
    // The developer's L in the skin-mapping scene, which has no proportion models to record; the file is left alone.
    "The mapper has no proportion model to record on",
    // The developer's Ctrl+B samples the reference skeleton and reports the length of its clip.
    "The clip of \"Gebulin_Gujia_ani_p\" lasts",
    // The template editor's 覆盖分镜 with a frame name, typed into its field, that the template lacks: it takes
    // nothing, and its tip says the save failed.
    "\" to take the scene",
};

bool IsReported(std::string_view error) {
    return std::ranges::any_of(kReported, [&](std::string_view text) { return error.find(text) != error.npos; });
}

class EditorStorm : public FurnishedEditor {
protected:
    // What the storm taps next depends on what shows, and the library's pages show what its server has answered.
    EditorStorm()
        : FurnishedEditor(Device{.awaitsOtherThreads = true}),
          seed_(static_cast<uint32_t>(FromEnvironment("KUVO3_STORM_SEED", 32))),
          random_(seed_) {}

    int Pick(int low, int high) { return std::uniform_int_distribution(low, high)(random_); }
    float Between(float low, float high) { return std::uniform_real_distribution(low, high)(random_); }
    template <class T>
    const T& OneOf(const std::vector<T>& choices) {
        return choices[Pick(0, static_cast<int>(choices.size()) - 1)];
    }

    static Vec2 Screen() { return {1080, 2340}; }
    Vec2 Anywhere() { return {Between(0, Screen().x), Between(0, Screen().y)}; }

    /// The centre of a visible control, found as a person finds one, or any point when none shows.
    Vec2 AnyControl(std::string* label) {
        std::vector<const UiElement*> found;
        std::vector<const UiElement*> open;
        const std::vector<UiElement> shown = KuvoLab::UiProbe::Snapshot();
        for (const UiElement& element : shown) open.push_back(&element);
        while (!open.empty()) {
            const UiElement* element = open.back();
            open.pop_back();
            if (element->interactable && element->kind != "Text" && element->kind != "Image") found.push_back(element);
            for (const UiElement& child : element->children) open.push_back(&child);
        }
        if (found.empty()) return Anywhere();
        const UiElement& chosen = *OneOf(found);
        *label = chosen.label;
        return chosen.rect.Center();
    }

    /// The label of the pressable that a point falls on, for the notes of the events; empty when there is none.
    static std::string LabelAt(Vec2 at) {
        std::string label;
        float smallest = std::numeric_limits<float>::max();
        for (const KuvoLab::UiProbe::Pressable& pressable : KuvoLab::UiProbe::Pressables()) {
            const Rect& rect = pressable.element.rect;
            if (!rect.Contains(at) || rect.width * rect.height >= smallest) continue;
            smallest = rect.width * rect.height;
            label = pressable.element.label;
        }
        return label;
    }

    void Note(std::string what) {
        recent_.push_back(std::move(what));
        if (recent_.size() > 12) recent_.pop_front();
    }

    /// One event of the storm.
    void Step() {
        const int kind = Pick(0, 19);
        if (kind < 8) {
            std::string label;
            const Vec2 at = kind == 0 ? Anywhere() : AnyControl(&label);
            if (label.empty()) label = LabelAt(at);
            Note(fmt::format("tap {} at {:.0f}, {:.0f}", label, at.x, at.y));
            return Tap(at);
        }
        if (kind < 11) {
            std::string label;
            const Vec2 from = Pick(0, 1) ? Anywhere() : AnyControl(&label);
            std::vector<Vec2> steps(Pick(1, 6));
            for (Vec2& step : steps) step = {Between(-120, 120), Between(-120, 120)};
            const bool mouse = Pick(0, 3) == 0;
            Note(fmt::format("{} drag {} from {:.0f}, {:.0f} by {} steps", mouse ? "mouse" : "finger", label, from.x,
                             from.y, steps.size()));
            return mouse ? MouseDrag(from, steps) : FingerDrag(from, steps);
        }
        if (kind == 11) {
            std::string label;
            const Vec2 at = Pick(0, 2) ? AnyControl(&label) : Anywhere();
            Note(fmt::format("long press {} at {:.0f}, {:.0f}", label, at.x, at.y));
            Input::FeedTouch(0, TouchPhase::Began, at);
            RunFrames(4, 0.3);
            Input::FeedTouch(0, TouchPhase::Ended, at);
            return RunFrames();
        }
        if (kind == 12) {
            // Two fingers pinching or spreading.
            Vec2 a = Anywhere(), b = Anywhere();
            Note(fmt::format("pinch at {:.0f}, {:.0f}", a.x, a.y));
            Input::FeedTouch(0, TouchPhase::Began, a);
            Input::FeedTouch(1, TouchPhase::Began, b);
            RunFrames();
            const float scale = Between(0.7f, 1.3f);
            for (int step = Pick(1, 4); step > 0; --step) {
                const Vec2 middle = (a + b) * 0.5f;
                a = middle + (a - middle) * scale;
                b = middle + (b - middle) * scale;
                Input::FeedTouch(0, TouchPhase::Moved, a);
                Input::FeedTouch(1, TouchPhase::Moved, b);
                RunFrames();
            }
            Input::FeedTouch(0, TouchPhase::Ended, a);
            Input::FeedTouch(1, TouchPhase::Ended, b);
            return RunFrames();
        }
        if (kind < 16) {
            const std::string& text = OneOf(kTexts);
            Note(fmt::format("text \"{}\"", text.substr(0, 20)));
            Input::FeedText(text);
            RunFrames();
            if (Pick(0, 1)) {
                Input::FeedKey(Key::Return, true);
                Input::FeedKey(Key::Return, false);
                RunFrames();
            }
            return;
        }
        {
            const Key key = static_cast<Key>(Pick(0, kKeyCount - 1));
            const std::optional<Key> modifier =
                Pick(0, 3) == 0 ? std::optional(OneOf<Key>({Key::LeftControl, Key::LeftShift, Key::LeftAlt}))
                                : std::nullopt;
            Note(fmt::format("key {}{}", modifier ? std::string(NameOf(*modifier)) + "+" : "", NameOf(key)));
            if (modifier) Input::FeedKey(*modifier, true);
            Input::FeedKey(key, true);
            RunFrames();
            Input::FeedKey(key, false);
            if (modifier) Input::FeedKey(*modifier, false);
            return RunFrames();
        }
    }

    void Tap(Vec2 at) {
        KuvoLab::UiProbe::FeedTap(at);
        RunFrames(2);
    }

    /// Every number that is not finite: in the scene's transforms, the channel box's cells and the cameras.
    static std::vector<std::string> NonFinite() {
        std::vector<std::string> found;
        for (const Ref<Transform>& transform : SceneObject::FindAll<Transform>(Inactive::Include)) {
            if (!IsFinite(transform->LocalToWorld())) found.push_back("the transform of " + transform->GetName());
        }
        for (const Ref<KuvoLab::ChannelBoxValue>& cell :
             SceneObject::FindAll<KuvoLab::ChannelBoxValue>(Inactive::Include)) {
            if (!std::isfinite(cell->curValue)) found.push_back("the channel box's " + cell->valueKey);
        }
        for (const Ref<Camera>& camera : SceneObject::FindAll<Camera>(Inactive::Include)) {
            if (!std::isfinite(camera->fieldOfView + camera->orthographicSize + camera->nearPlane + camera->farPlane) ||
                !IsFinite(camera->ProjectionMatrix()) || !IsFinite(camera->ViewMatrix())) {
                found.push_back("the camera " + camera->GetName());
            }
        }
        return found;
    }

    /// The files of the artwork store that do not parse.
    static std::vector<std::string> UnreadableArtworks() {
        std::vector<std::string> found;
        const std::filesystem::path& folder = KuvoLab::KuvoLabArchiveCom::Get()->SavePath();
        if (!std::filesystem::exists(folder)) return found;
        for (const platform::FolderEntry& entry : platform::ListFolder(folder)) {
            if (entry.isFolder || entry.path.extension() != KuvoLab::KuvoLabArchiveCom::kExtension) continue;
            const platform::Bytes bytes = platform::ReadFile(entry.path);
            pb::KuvoLabArtWork artwork;
            if (!artwork.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
                found.push_back(entry.path.filename().string());
            }
        }
        return found;
    }

    pb::KuvoScene Save(const std::filesystem::path& path) {
        pb::SaveKuvoScene request;
        request.set_path(path.string());
        Send(request);
        EXPECT_EQ(Await<pb::SaveKuvoSceneDone>().errcode(), 0);
        return ProtocalTools::ReadMsgFromFile<pb::KuvoScene>(path).value();
    }

    /// Saves the scene, loads what was saved and saves again.
    void ExpectSaveLoadSaveEqual() {
        const std::filesystem::path first = home / "storm.scene", second = home / "again.scene";
        pb::KuvoScene saved = Save(first);
        pb::LoadKuvoScene load;
        load.set_path(first.string());
        posted.clear();
        Send(load);
        Await(pb::Command::LoadKuvoSceneFinished);
        // The host opens its page again after a load, in the page's own view.
        RunUntil([this] { return Heard("UPDATE_VIEWMODE"); }, "the page after the load");
        RunFrames(3);
        pb::KuvoScene again = Save(second);
        // Which camera the view looks through after a load is the host's choice.
        saved.clear_cameraindex();
        again.clear_cameraindex();
        DropCameraMarks(*saved.mutable_nodes());
        DropCameraMarks(*again.mutable_nodes());
        // Every load brings back the free view "c_0", the default camera "c_1" and the ambient light, which a scene
        // may lack: emptying it with the scene tool keeps the free view alone, and the lab's scene carousel puts an
        // engine scene without them in place of the user's.
        const auto isDefault = [](std::string_view name) {
            return [name](const pb::ArchiveNode& node) {
                return name == "Ambient" ? node.type() == pb::Ambient : node.name() == name;
            };
        };
        bool dropped = false;
        for (const std::string_view name : {"c_0", "c_1", "Ambient"}) {
            if (std::ranges::any_of(saved.nodes(), isDefault(name))) continue;
            auto& nodes = *again.mutable_nodes();
            const auto kept = std::remove_if(nodes.begin(), nodes.end(), isDefault(name));
            dropped |= kept != nodes.end();
            nodes.erase(kept, nodes.end());
        }
        // With them go the ids that they alone brought.
        if (dropped) {
            std::set<std::string> left(saved.ids().begin(), saved.ids().end());
            std::function<void(const pb::ArchiveNode&)> add = [&](const pb::ArchiveNode& node) {
                left.insert(node.id());
                for (const pb::ArchiveNode& child : node.nodes()) add(child);
            };
            for (const pb::ArchiveNode& node : again.nodes()) add(node);
            auto& ids = *again.mutable_ids();
            ids.erase(std::remove_if(ids.begin(), ids.end(), [&](const std::string& id) { return !left.contains(id); }),
                      ids.end());
        }
        DropLoadedIkWeights(saved, again);
        EXPECT_EQ(SceneDifferences(saved, again), "");
    }

    const uint32_t seed_;
    std::mt19937 random_;
    std::deque<std::string> recent_;  ///< The last events, for the report of a failure.
};

TEST_F(EditorStorm, RandomTapsDragsTextAndKeysLeaveASoundEditorAndScene) {
    const int events = FromEnvironment("KUVO3_STORM_EVENTS", 500);
    SCOPED_TRACE(fmt::format("seed {} (KUVO3_STORM_SEED), {} events", seed_, events));
    const int between = std::max(events / 5, 1);
    std::vector<std::string> errors;
    std::cout << "Before the first event: " << MemorySample::Now() << std::endl;
    for (int event = 1; event <= events; ++event) {
        // Nothing here reads what the fixture records between the checks, and a long storm would otherwise keep it all.
        log.TakeLines();
        posted.clear();
        queued.clear();
        received.clear();
        Step();
        for (std::string& error : TakeErrors()) {
            if (IsReported(error)) continue;
            errors.push_back(fmt::format("event {}: {}, after {}", event, error, fmt::join(recent_, "; ")));
        }
        if (const std::vector<std::string> wrong = NonFinite(); !wrong.empty()) {
            FAIL() << "event " << event << ": not finite: " << fmt::format("{}", fmt::join(wrong, ", ")) << ", after "
                   << fmt::format("{}", fmt::join(recent_, "; "));
        }
        if (event % between == 0) {
            SCOPED_TRACE(fmt::format("the check after event {}, after {}", event, fmt::join(recent_, "; ")));
            ExpectSaveLoadSaveEqual();
            EXPECT_THAT(UnreadableArtworks(), IsEmpty());
            for (std::string& error : TakeErrors()) {
                if (!IsReported(error)) errors.push_back(fmt::format("check {}: {}", event, error));
            }
            std::cout << "After " << event << " events: " << MemorySample::Now() << std::endl;
        }
    }
    EXPECT_THAT(errors, IsEmpty());
}

}  // namespace
}  // namespace Kuvo3
