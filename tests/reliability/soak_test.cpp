// A long, seeded run of valid commands and touches against a live engine, as a host would send them.
//
// KUVO3_SOAK_COMMANDS sets the length of the run and KUVO3_SOAK_SEED its seed. The tests play 100,000 commands, which
// takes about a minute, or 2,000 under the sanitizers. At each check the run prints what the process holds beside the
// scene's size, and from the first check on the memory may grow only with the scene.

#include <cmath>
#include <cstdlib>
#include <random>

#include <fmt/ranges.h>

#include "core/bus/command_handler.h"
#include "messages/Painting.pb.h"
#include "platform/input/input.h"
#include "platform/scene/transform.h"
#include "reliability/memory_use.h"
#include "reliability/scene_differences.h"
#include "scene/actors/archive_actor.h"
#include "scene/display_layers/display_layer_com.h"
#include "support/scene_test.h"

namespace Kuvo3 {
namespace {

using testing::IsEmpty;

int FromEnvironment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

/// The path of every number in a message that is not finite, such as "nodes[2].root.position.x".
void CollectNonFinite(const google::protobuf::Message& message, const std::string& at, std::vector<std::string>& out) {
    using google::protobuf::FieldDescriptor;
    const google::protobuf::Reflection& reflection = *message.GetReflection();
    std::vector<const FieldDescriptor*> fields;
    reflection.ListFields(message, &fields);
    for (const FieldDescriptor* field : fields) {
        const std::string name = at + (at.empty() ? "" : ".") + field->name();
        const int count = field->is_repeated() ? reflection.FieldSize(message, field) : 1;
        for (int i = 0; i < count; ++i) {
            const std::string path = field->is_repeated() ? fmt::format("{}[{}]", name, i) : name;
            const bool repeated = field->is_repeated();
            double value = 0;
            switch (field->cpp_type()) {
                case FieldDescriptor::CPPTYPE_FLOAT:
                    value =
                        repeated ? reflection.GetRepeatedFloat(message, field, i) : reflection.GetFloat(message, field);
                    break;
                case FieldDescriptor::CPPTYPE_DOUBLE:
                    value = repeated ? reflection.GetRepeatedDouble(message, field, i)
                                     : reflection.GetDouble(message, field);
                    break;
                case FieldDescriptor::CPPTYPE_MESSAGE:
                    CollectNonFinite(repeated ? reflection.GetRepeatedMessage(message, field, i)
                                              : reflection.GetMessage(message, field),
                                     path, out);
                    break;
                default: break;
            }
            if (!std::isfinite(value)) out.push_back(path);
        }
    }
}

class Soak : public SceneTest {
protected:
    Soak() : random_(static_cast<uint32_t>(FromEnvironment("KUVO3_SOAK_SEED", 16))) {}

    int Pick(int low, int high) { return std::uniform_int_distribution(low, high)(random_); }
    float Between(float low, float high) { return std::uniform_real_distribution(low, high)(random_); }
    template <class T>
    const T& OneOf(const std::vector<T>& choices) {
        return choices[Pick(0, static_cast<int>(choices.size()) - 1)];
    }

    /// The index of a living object of the scene, or 0 when it has none.
    int AnyObject() {
        const std::vector<Ref<ArchiveBase>> objects = Ring::Get().Collect<ArchiveBase>();
        return objects.empty() ? 0 : objects[Pick(0, static_cast<int>(objects.size()) - 1)]->index;
    }
    int AnyActor() {
        const std::vector<Ref<ArchiveActor>> actors = Ring::Get().Collect<ArchiveActor>();
        return actors.empty() ? 0 : actors[Pick(0, static_cast<int>(actors.size()) - 1)]->index;
    }

    /// Queues one command or feeds one gesture. A deletion ends the frame's batch, so that the commands after it pick
    /// from what is left.
    void Step() {
        const int objects = static_cast<int>(Ring::Get().Collect<ArchiveBase>().size());
        switch (Pick(0, 15)) {
            case 0: {
                if (objects > 24) return Delete();
                const std::string id = OneOf<std::string>({"pro_box", "pro_chair", "pro_table", "pro_cylinder"});
                pb::AddProp prop;
                prop.set_id(id);
                prop.set_path(LibraryPath("pro/" + id));
                prop.set_isautorank(Pick(0, 1));
                return Queue(prop);
            }
            case 1: {
                if (Ring::Get().Collect<ArchiveActor>().size() >= 3) break;
                pb::AddActor actor;
                actor.set_id("ch_mannequin");
                actor.set_path(LibraryPath("ch/ch_mannequin"));
                return Queue(actor);
            }
            case 2:
            case 3: {
                static const std::vector<std::pair<float, float>> ranges = {
                    {-5, 5}, {-5, 5}, {-5, 5}, {-720, 720}, {-720, 720}, {-720, 720}, {0.1f, 3}, {0.1f, 3}, {0.1f, 3}};
                const int axis = Pick(0, 8);
                pb::EditChannelBoxNode edit;
                const bool adds = Pick(0, 3) == 0;
                edit.set_opertype(adds ? pb::EditChannelBoxNode::AddCurValue : pb::EditChannelBoxNode::SetCurValue);
                edit.set_caxis(static_cast<pb::ChannelAxis>(axis));
                edit.set_optvalue(Between(ranges[axis].first, ranges[axis].second) / (adds ? 4 : 1));
                edit.set_optindex(AnyObject());
                return Queue(edit);
            }
            case 4: return Queue(Msg<pb::SelectObject>(fmt::format(R"({{"object": {}}})", AnyObject())));
            case 5: return Queue(Msg<pb::UnSelectObject>(R"({"object": -1})"));
            case 6:
                return Queue(Msg<pb::CopyObject>(
                    OneOf<std::string>({R"({"operType": "CopySelf"})", R"({"operType": "CopyProperty"})",
                                        R"({"operType": "PasteProperty"})"})));
            case 7:
                return Queue(Msg<pb::OperHistory>(Pick(0, 2) ? R"({"operType": "Last"})" : R"({"operType": "Next"})"));
            case 8: {
                const int actor = AnyActor();
                if (!actor) break;
                auto pose = Msg<pb::PlayPose>(R"({"id": "pose_basic", "type": "Body", "forbidCamera": true})");
                pose.set_path(LibraryPath("pose/ch/movable/pose_basic"));
                pose.set_pose(OneOf<std::string>({"sit", "wave", "bow", "hands_on_hips"}));
                pose.add_actors(actor);
                return Queue(pose);
            }
            case 9: {
                if (objects < 8) break;
                return Delete();
            }
            case 10:
                return Queue(Msg<pb::SetViewMode>(
                    OneOf<std::string>({R"({"mode": "Default"})", R"({"mode": "Camera"})", R"({"mode": "Mixed"})"})));
            case 11:
                return Queue(Msg<pb::EditCameraNode>(fmt::format(
                    R"({{"cameraIndex": 1, "operType": "SetLensFov", "optValue": {}}})", Between(10, 120))));
            case 12: {
                // As with objects, a user who makes many layers also deletes some, so the scene stays about as large.
                const std::vector<pb::DisplayLayerInfos> layers = DisplayLayerCom::Get()->GetData();
                if (layers.size() < 12)
                    return Queue(Msg<pb::DisplayLayerOperation>(R"({"operType": "CreateSelected"})"));
                pb::DisplayLayerOperation remove;
                remove.set_opertype(pb::DisplayLayerOperation::Delete);
                remove.set_layerid(OneOf(layers).layerid());
                return Queue(remove);
            }
            case 13: return Queue(pb::Command::SceneSnapshot);
            default: return Touch();
        }
        Touch();
    }

    void Delete() {
        Queue(Msg<pb::DelObject>(fmt::format(R"({{"object": {}}})", AnyObject())));
        RunFrames();
    }

    void Queue(const google::protobuf::Message& message) {
        batch.push_back(message.GetDescriptor()->name() + " " + ToJson(message));
        SceneTest::Queue(message);
    }
    void Queue(pb::Command::Method method) {
        batch.push_back(MethodName(method));
        SceneTest::Queue(method);
    }

    /// One finger or two, down, dragged over a few frames and lifted.
    void Touch() {
        const int fingers = Pick(1, 2);
        std::vector<Vec2> at;
        for (int finger = 0; finger < fingers; ++finger) at.push_back({Between(0, 540), Between(0, 960)});
        batch.push_back(fmt::format("{} fingers at {}, {}", fingers, at[0].x, at[0].y));
        for (int finger = 0; finger < fingers; ++finger) Input::FeedTouch(finger, TouchPhase::Began, at[finger]);
        RunFrames();
        for (int step = Pick(1, 4); step > 0; --step) {
            for (int finger = 0; finger < fingers; ++finger) {
                at[finger] += Vec2{Between(-40, 40), Between(-40, 40)};
                Input::FeedTouch(finger, TouchPhase::Moved, at[finger]);
            }
            RunFrames();
        }
        for (int finger = 0; finger < fingers; ++finger) Input::FeedTouch(finger, TouchPhase::Ended, at[finger]);
    }

    /// Every number that is not finite, in the host's view of the scene and in the scene's transforms.
    std::vector<std::string> NonFinite() {
        std::vector<std::string> found;
        CollectNonFinite(Snapshot(), "snapshot", found);
        for (const pb::NodeType type : {pb::Actor, pb::Prop, pb::Camera, pb::Light, pb::Group}) {
            pb::GetArchiveNodeList request;
            request.set_ntype(type);
            CollectNonFinite(Ask<pb::GetArchiveNodeList>(request), pb::NodeType_Name(type), found);
        }
        for (const Ref<Transform>& transform : SceneObject::FindAll<Transform>(Inactive::Include)) {
            for (const Vec4& column : transform->LocalToWorld().columns) {
                if (!std::isfinite(column.x + column.y + column.z + column.w)) {
                    found.push_back("transform of " + transform->GetName());
                    break;
                }
            }
        }
        return found;
    }

    /// Saves, loads what was saved and saves again.
    void ExpectSaveLoadSaveEqual() {
        const pb::KuvoScene saved = SaveScene(DataPath("soak.scene"));
        LoadScene(DataPath("soak.scene"));
        // As a host does after a load: the page that it opens next switches to the camera that the file names.
        Send(Msg<pb::OpenPainting>(R"({"pageSize": {"width": 540, "height": 960}, "type": "Normal"})"));
        Await(pb::Command::OpenComplete);
        const pb::KuvoScene again = SaveScene(DataPath("again.scene"));
        EXPECT_EQ(SceneDifferences(saved, again), "");
    }

    std::mt19937 random_;
    std::vector<std::string> batch;  ///< What went into the engine since the last frame.
};

TEST_F(Soak, ValidCommandsAndTouchesInRandomOrderLeaveASoundScene) {
#ifdef __SANITIZE_ADDRESS__
    constexpr int kCommands = 2000;  // The sanitizers make each a dozen times slower.
#else
    constexpr int kCommands = 100000;
#endif
    const int commands = FromEnvironment("KUVO3_SOAK_COMMANDS", kCommands);
    const int between = std::max(commands / 5, 1);
    std::vector<std::string> errors;
    const MemorySample start = MemorySample::Now();
    std::cout << "Before the first command: " << start << std::endl;
    std::vector<MemorySample> checked;
    for (int sent = 0, check = between; sent < commands;) {
        batch.clear();
        // Nothing here reads what the engine sends or logs, and a long run would otherwise keep all of it.
        received.clear();
        log.TakeLines();
        for (int count = Pick(1, 6); count > 0 && sent < commands; --count, ++sent) Step();
        RunFrames();
        for (std::string& error : TakeErrors()) {
            errors.push_back(fmt::format("command {}: {}, after {}", sent, error, fmt::join(batch, "; ")));
        }
        if (sent >= check || sent == commands) {
            check += between;
            SCOPED_TRACE(fmt::format("after {} commands", sent));
            checked.push_back(MemorySample::Now());
            std::cout << "After " << sent << " commands: " << checked.back() << std::endl;
            RunFrames(3);
            EXPECT_THAT(NonFinite(), IsEmpty());
            ExpectSaveLoadSaveEqual();
            for (std::string& error : TakeErrors()) errors.push_back(fmt::format("check {}: {}", sent, error));
        }
    }
    EXPECT_THAT(errors, IsEmpty());
#ifndef __SANITIZE_ADDRESS__  // Its quarantine holds freed memory back on purpose.
    // The scene fills in the first fifth of the run and then stays about as large, so from the first check on what the
    // process holds may grow only as the scene does, at what each scene object cost while it filled. Over the default
    // run a leak of 200 bytes a command would exceed the slack; a shorter run could not tell one from noise.
    if (commands >= 50000) {
        const MemorySample& filled = checked.front();
        const MemorySample& last = checked.back();
        const double perObject = static_cast<double>(filled.heap - start.heap) /
                                 static_cast<double>(std::max<int64_t>(filled.scene.objects - start.scene.objects, 1));
        const double sceneGrowth =
            perObject * static_cast<double>(std::max<int64_t>(last.scene.objects - filled.scene.objects, 0));
        std::cout << fmt::format("Each scene object took {:.1f} KiB of heap while the scene filled", perObject / 1024)
                  << std::endl;
        EXPECT_LT(static_cast<double>(last.heap - filled.heap), sceneGrowth + (8 << 20))
            << "from " << filled << "\nto " << last;
        // The resident size also counts pages that the allocator keeps for reuse, so it gets more room.
        EXPECT_LT(static_cast<double>(last.resident - filled.resident), sceneGrowth + (32 << 20))
            << "from " << filled << "\nto " << last;
    }
#endif
}

}  // namespace
}  // namespace Kuvo3
