/*
 * Drives the character edit mode from outside: a test sends DiyActorOperation requests, runs
 * frames, and reads the outcome from the editor, the scene, the saved files and the notices. Begin
 * waits until isEditActor is set and End until it is cleared, so edits belong between the two.
 * EditMode works without drawing and listens for notices, while EditModePixels draws and compares
 * single pixels of a portrait. ShapeOf and Deviation compare the figure before and after it is
 * saved. Body dereferences the editor's curActor, so it may be used only after a body has been
 * loaded.
 */
#include "actor/cloth/cloth_com.h"
#include "actor/editing/diy_body_height_plane.h"
#include "actor/rig/morph/morph_component.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "edit_mode_test.h"
#include "messages/ordered_map.h"
#include "platform/canvas/text.h"
#include "platform/humanoid/animator.h"
#include "platform/io/files.h"
#include "platform/rendering/renderer.h"
#include "scene/archive/archive_com.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

// The cloth key 30 is the number of pb::OutfitTops, under which the blouse is read back from the
// saved file. The request names no pType, so it can carry a body slider and a garment together.
constexpr const char* kLongLegsAndATop = R"({"operType": "SetCurParam", "prefabs": [{
    "changeSliders": [{"key": "身体_&_腿部长度", "value": 100}], "cloths": [{"key": 30, "value": "sailor_blouse"}]}]})";

/// Collects the messages that are shown to the user.
struct Notices final : Component {
    std::vector<std::string> texts;

    void OnCreate() override { EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND, this, &Notices::Add); }
    void Add(const std::string& text) { texts.push_back(text); }
};

class EditMode : public EditModeTest {
protected:
    static std::vector<Ref<ArchiveActor>> Actors() { return Ring::Get().Collect<ArchiveActor>(); }
    // Refers into a component on the World object, which is added while the fixture is built, so
    // messages are caught from the start of the test. The reference holds only as long as that
    // component lives.
    std::vector<std::string>& notices = World::Get().GetObject().AddComponent<Notices>()->texts;
};

class EditModePixels : public EditModeTest {
protected:
    EditModePixels() : EditModeTest(Drawing::On) {}

    // Rows count upwards from the bottom of the 128 pixel portrait: row 84 lies on the forehead,
    // and row 4, used further down, on the shoulder.
    static Color32 Forehead() { return Portrait().At(64, 84); }
    static std::vector<Ref<ArchiveActor>> Actors() { return Ring::Get().Collect<ArchiveActor>(); }
};

/// The vertices of the skin and of all that is worn, in the space of the actor.
std::vector<Vec3> ShapeOf(const ArchiveActor& actor) {
    std::vector<Vec3> shape;
    for (const auto& skin : actor.GetComponentsInChildren<SkinnedMeshRenderer>()) {
        // Going through world space into the actor's own space takes out where the actor stands
        // and how it is turned, so shapes taken at different places can be compared.
        const Mat4 toActor = actor.GetTransform().WorldToLocal() * skin->GetTransform().LocalToWorld();
        for (const Vec3 vertex : skin->Deformed()->positions) shape.push_back(toActor.TransformPoint(vertex));
    }
    return shape;
}

float Deviation(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
    // Vertices are paired by index, so lists of different length have no meaningful distance.
    // Infinity makes every "less than" check on the result fail.
    if (a.size() != b.size()) return kInfinity;
    float furthest = 0;
    for (size_t i = 0; i < a.size(); ++i) furthest = std::max(furthest, Distance(a[i], b[i]));
    return furthest;
}

TEST_F(EditMode, CancellingBringsTheSceneBackHoweverOftenTheModeWasAskedFor) {
    const int box = AddProp("pro_box", {1, 2, 3})->index;
    const auto withoutAmbient = [this] {
        std::map<int, std::string> outline;
        const pb::ArchiveNode tree = Snapshot();
        for (const auto& node : tree.nodes()) {
            // Ambient nodes are left out, so a change to them does not count as a difference
            // between the scene before and after.
            if (node.type() != pb::Ambient) outline[node.index()] = node.name();
        }
        return outline;
    };
    const auto before = withoutAmbient();

    Do(Request::GetIntensity);
    EXPECT_THAT(ReceivedMethods(), IsEmpty());

    // Begin sends a second request for the same body and waits; the third names another body. The
    // first one must win, leaving one actor with the id ch_vriod_002.
    Do(Request::BeginEdit, "ch_vriod_002");
    Begin();
    Do(Request::BeginEdit, "ch_mannequin");
    RunFrames(5);
    ASSERT_THAT(Actors(), SizeIs(1));
    EXPECT_EQ(Body().id, "ch_vriod_002");
    // These requests get no answer even while the mode is running.
    for (const auto unanswered : {Request::GetPrefabs, Request::GetSelfPrefabs, Request::GetCurParam}) {
        Do(unanswered);
        EXPECT_THAT(ReceivedMethods(), IsEmpty());
    }

    End(Request::CancelEdit);
    EXPECT_EQ(withoutAmbient(), before);
    EXPECT_THAT(Find(box)->GetTransform().Position(), IsNear(Vec3{1, 2, 3}));
    EXPECT_FALSE(fs::exists(DataPath("self/Actor")));
}

TEST_F(EditMode, WithoutABodyOnlyLeavingWorks) {
    const int box = AddProp()->index;
    // The mode starts although the body cannot be loaded, which is why Begin returns. TakeErrors
    // then clears what the failed load has logged.
    Begin(Request::BeginEdit, "ch_missing");
    TakeErrors();
    Do(Request::GetIntensity);
    EXPECT_THAT(ReceivedMethods(), IsEmpty());
    // An edit without an actor to apply it to must pass without harm.
    Send<Request>(kLongLegsAndATop);

    // Saving with no body still leaves the mode and brings the prop back, but writes no file and
    // shows no notice.
    End(Request::SaveEdit, "nobody");
    EXPECT_TRUE(Find(box));
    EXPECT_FALSE(fs::exists(DataPath("self/Actor")));
    EXPECT_THAT(notices, IsEmpty());
}

TEST_F(EditMode, IncompleteRequestsAreLoggedAndSkipped) {
    Do(Request::ReEdit, DataPath("missing.bytes"));
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("Cant Find")));
    Begin();
    // Each of these types needs a payload that Do does not supply, and each must log one error
    // instead of reading empty fields.
    for (const auto type : {Request::SetCurParam, Request::SavePrefab, Request::SetMatColor}) {
        Do(type);
        EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("came without")));
    }
}

TEST_F(EditMode, AFailedSaveKeepsTheCharacterOnTheStage) {
    Begin();
    Send<Request>(kLongLegsAndATop);
    // Three ways to fail follow: a write that is refused, an empty name, and a folder that does
    // not exist. Each must log one error and keep both the mode and the actor, so that the user
    // can try again.
    FailNextWrite("hero");
    for (const char* name : {"hero", "", "/no/such/folder/hero.bytes"}) {
        Do(Request::SaveEdit, name);
        RunSeconds(0.3);
        EXPECT_THAT(TakeErrors(), SizeIs(1)) << name;
        ASSERT_TRUE(Editor().isEditActor && Editor().curActor);
    }
    EXPECT_THAT(notices, IsEmpty());

    // A full path is used as given, with its own extension, whereas a bare name such as "tall"
    // ends up as self/Actor/tall.bytes.
    End(Request::SaveEdit, DataPath("hero.actor"));
    EXPECT_TRUE(fs::exists(DataPath("hero.actor")));
    EXPECT_THAT(notices, ElementsAre(testing::EndsWith("  已完成！")));
    EXPECT_THAT(Actors(), SizeIs(1));
}

TEST_F(EditMode, PresetsApplyToTheirOwnPartsOnly) {
    Begin();
    ASSERT_TRUE(Body().defaultDpp()) << "The drive package brings the default look";
    // Asking for Default returns the ids of all face parts in one map, keyed by part.
    const auto faces = [] { return Body().GetCurFaceIds(pb::Default); };
    const auto legs = [] { return MapAt(Editor().GetCurData(pb::Body).changesliders(), "身体_&_腿部长度"); };
    EXPECT_EQ(faces().at(pb::FaceIrises), "iris_blue");

    Do(Request::SetPrefab, "FaceSets_&_shy");
    Do(Request::SetPrefab, "Body_&_tall");
    // An unknown preset must leave the 70 set by "tall" in place. So must the next request,
    // because a leg slider does not belong to FaceNose and its -5 is dropped.
    Do(Request::SetPrefab, "Body_&_unknown");
    Send<Request>(R"({"operType": "SetCurParam",
                      "prefabs": [{"pType": "FaceNose", "changeSliders": [{"key": "身体_&_腿部长度", "value": -5}]}]})");
    EXPECT_EQ(legs(), 70);
    EXPECT_EQ(faces().at(pb::FaceIrises), "iris_amber");
    EXPECT_TRUE(faces().contains(pb::FaceCheeks));

    // The text "none" takes the part off; its entry disappears from the map, and the other parts
    // stay.
    Send<Request>(R"({"operType": "SetPrefab", "pType": "FaceCheeks", "operStr": "none"})");
    EXPECT_FALSE(faces().contains(pb::FaceCheeks));
    EXPECT_TRUE(faces().contains(pb::FaceIrises));

    // One slider stands for a pair of shapes, Pos for values above zero and Neg for those below.
    // With Pos at 0 and Neg at 12.7 it reads -12, cut towards zero and not rounded to -13.
    Editor().mc->SetShapeValue("", "Leg_Length_Pos", 0);
    Editor().mc->SetShapeValue("", "Leg_Length_Neg", 12.7f);
    EXPECT_EQ(legs(), -12);
}

TEST_F(EditMode, ALookSavedBeforeItsGroupWasRenamedStillSetsItsSliders) {
    Begin();
    Send<Request>(
        R"({"operType": "SetCurParam", "prefabs": [{"changeSliders": [{"key": "表情其它_&_鼓腮", "value": 60}]}]})");
    // The slider was sent under the old group name and must be found under the new one, so the old
    // prefix has to stay known.
    EXPECT_EQ(MapAt(Editor().GetCurData(pb::Default).changesliders(), "表情面部_&_鼓腮"), 60);
}

TEST_F(EditMode, EachPresetIsWrittenWhereItIsLookedFor) {
    Begin();
    const auto queue = [this](const std::string& name, bool isOfficial, int legs) {
        auto request = Msg<Request>(R"({"operType": "SavePrefab", "prefabs": [{"pType": "Body"}]})");
        request.mutable_prefabs(0)->set_pname(name);
        request.mutable_prefabs(0)->set_isofficial(isOfficial);
        MapSet(*request.mutable_prefabs(0)->mutable_changesliders(), "身体_&_腿部长度", legs);
        // All five requests are queued before any frame runs, so a save must not mix up its name
        // or values with those of its neighbours.
        Queue(request);
    };
    FailNextWrite("lost");
    queue("lost", true, 1);
    queue("../../out", true, 2);
    queue("a", false, 10);
    queue("b", false, 20);
    queue("c", true, 30);
    RunFrames(5);
    // "lost" fails to write and "../../out" would leave the preset folder, which makes two errors.
    // Of the three that succeed, only the official "c" is announced, and only "a" and "b" count as
    // local files.
    EXPECT_THAT(TakeErrors(), SizeIs(2));
    EXPECT_THAT(notices, ElementsAre("保存成功 Body_&_c"));
    EXPECT_THAT(World::Com<ArchiveCom>()->GetLocalDiyFiles(pb::SaveKuvoPose::DiyActorParamPrefab), SizeIs(2));

    // Unofficial presets go to the self folder, official ones into the drive package of the body.
    // The leg values 10, 20 and 30 differ so that each load shows which file was read.
    for (const auto& [file, legs] : {std::pair{"self/DiyActorParamPrefab/Body_&_a.bytes", 10},
                                     {"self/DiyActorParamPrefab/Body_&_b.bytes", 20},
                                     {"assets/drive/drive_ch_vriod_002/prefab/Body_&_c.bytes", 30}}) {
        Do(Request::SetSelfPrefab, DataPath(file));
        EXPECT_EQ(MapAt(Editor().GetCurData(pb::Body).changesliders(), "身体_&_腿部长度"), legs);
    }
}

TEST_F(EditMode, TheRulerReadsTheBodyAndStaysLevel) {
    Begin();
    // The permission to show outranks the request for the ruler: it stays hidden until SetCanShow
    // allows it.
    Editor().SetCanShow(false);
    Editor().SetBodyHeightActive(true);
    const Ref<DiyBodyHeightPlane> ruler = Editor().heightPlane;
    EXPECT_FALSE(ruler->GetObject().IsActive());
    Editor().SetCanShow(true);
    const float neutral = Editor().GetHeight();
    EXPECT_NEAR(neutral, 165, 1);  // The plate floats 2 cm above 1.63 m.

    Send<Request>(kLongLegsAndATop);
    Editor().CheckRebindBonesVRoid();
    EXPECT_GT(Editor().GetHeight(), neutral + 2);

    Transform& plate = ruler->GetTransform();
    // The parent is tilted and doubled in size, and the plate must undo both. A local scale of
    // 0.5, 0.005, 0.5 gives 1, 0.01, 1 in the world, and its up axis stays vertical.
    plate.Parent()->SetLocal({plate.Parent()->LocalPosition(), Quat::Euler(20, 30, 10), kOne * 2});
    plate.SetPosition({0, 1.5946f, 0});
    ruler->UpdateHeightShow();
    EXPECT_THAT(plate.LocalScale(), IsNear(Vec3{0.5f, 0.005f, 0.5f}));
    EXPECT_THAT(plate.Rotation() * kUp, IsNear(kUp));
    // 1.5946 m is 159.46 cm, shown with one decimal as 159.5. A whole number such as 160 drops the
    // decimal.
    EXPECT_EQ(ruler->GetComponentInChildren<Text>()->GetText(), "159.5cm");
    plate.SetPosition({0, 1.6f, 0});
    ruler->UpdateHeightShow();
    EXPECT_EQ(ruler->GetComponentInChildren<Text>()->GetText(), "160cm");
}

TEST_F(EditModePixels, TheSkinTakesItsColourAndIsSavedWithIt) {
    Begin();
    RunSeconds(0.1);
    const Color32 before = Forehead();

    Send<Request>(R"({"operType": "SetIntensity", "pType": "Body", "operFloat": 0.5})");
    Send<Request>(R"({"operType": "SetColorEnable", "pType": "Body", "operBool": true})");
    // Message colours run from 0 to 255 and unset channels count as 0, so this reads back as (1,
    // 0, 0, 1).
    Send<Request>(
        R"({"operType": "SetMatColor", "pType": "Body", "operStr": "肤色", "operColor": {"r": 255, "a": 255}})");
    EXPECT_EQ(Ask<Request>(R"({"operType": "GetIntensity", "pType": "Body"})").operfloat(), 0.5f);
    EXPECT_TRUE(Ask<Request>(R"({"operType": "GetColorEnable", "pType": "Body"})").operbool());
    EXPECT_FALSE(Ask<Request>(R"({"operType": "GetMapIsOverlay", "pType": "Body"})").operbool());
    const Request answer = Ask<Request>(R"({"operType": "GetMatColor", "pType": "Body", "operStr": "肤色"})");
    EXPECT_EQ(ProtocalTools::Color256ToColor(answer.opercolor()), Color(1, 0, 0, 1));
    EXPECT_EQ(answer.operstr(), "肤色");

    RunSeconds(0.1);
    // Only the Body part was tinted: the shoulder must turn red while the forehead keeps its exact
    // colour.
    const Color32 shoulder = Portrait().At(64, 4);
    EXPECT_GT(shoulder.r - shoulder.b, 30);
    EXPECT_EQ(Forehead(), before);

    // Spread to the face, in the very frame in which the character is saved.
    Queue(Msg<Request>(R"({"operType": "SetIntensity", "pType": "Body", "operFloat": 1})"));
    Queue(Msg<Request>(R"({"operType": "UniformColor", "pType": "Body"})"));
    End(Request::SaveEdit, "red");
    // A pure red tint takes the green out of the skin and leaves its red almost as it was. This
    // also proves that the queued changes were composed before the save.
    EXPECT_LT(Forehead().g, before.g / 3);
    EXPECT_NEAR(Forehead().r, before.r, 3);
}

TEST_F(EditModePixels, ASavedCharacterKeepsItsShapeAndClothesWhereverItStands) {
    Begin();
    RunSeconds(0.1);
    const Color32 skin = Forehead();
    Send<Request>(kLongLegsAndATop);
    EXPECT_TRUE(Body().GetMapEnable(pb::Body) && Body().GetMapEnable(pb::FaceSkin));
    // Taken before End, because saving ends the mode and the figure is then another object to be
    // compared with this one.
    const std::vector<Vec3> edited = ShapeOf(Body());
    End(Request::SaveEdit, "tall");

    const std::string file = DataPath("self/Actor/tall.bytes");
    const pb::ArchiveNode node = ProtocalTools::ReadMsgFromFile<pb::DIYNode>(file).value().node();
    const pb::DiyActorParamPrefab look = Unpack<pb::ActorExt>(node.ext()).diydatas();
    EXPECT_TRUE(node.has_texpack());
    EXPECT_FALSE(node.has_frame());
    EXPECT_EQ(look.height(), 159);
    EXPECT_EQ(MapAt(look.changesliders(), "身体_&_腿部长度"), 100);
    EXPECT_EQ(MapAt(look.cloths(), pb::OutfitTops), "sailor_blouse");

    ASSERT_THAT(Actors(), SizeIs(1));
    // Up to 2 mm of difference is accepted between the edited figure and the saved one.
    EXPECT_LT(Deviation(ShapeOf(*Actors()[0]), edited), 0.002f);
    // The parent is moved, not the actor, so the place must survive the reload while the shape in
    // actor space stays the same.
    Actors()[0]->GetTransform().Parent()->SetWorldPose({{3, 0, 2}, Quat::Euler(0, 90, 0)});
    SaveAndReload();
    RunSeconds(0.3);
    ASSERT_THAT(Actors(), SizeIs(1));
    EXPECT_THAT(Actors()[0]->GetTransform().Position(), IsNear(Vec3{3, 0, 2}));
    EXPECT_LT(Deviation(ShapeOf(*Actors()[0]), edited), 0.002f);

    // Opened again, it is composed from its layers; saving that adds no second figure.
    Begin(Request::ReEdit, file);
    // The node name is the file name without its folder and extension.
    EXPECT_EQ(Editor().reeditNodeName, "tall");
    EXPECT_LT(Deviation(ShapeOf(Body()), edited), 0.002f);
    // Long legs lift the head while the camera stays put. Back at 0, the forehead is again at the
    // sampled pixel and its colour can be compared.
    Send<Request>(R"({"operType": "SetCurParam",
                      "prefabs": [{"pType": "Body", "changeSliders": [{"key": "身体_&_腿部长度", "value": 0}]}]})");
    RunSeconds(0.1);
    EXPECT_NEAR(Forehead().g, skin.g, 2);
    End(Request::SaveEdit, "short");
    EXPECT_THAT(Actors(), SizeIs(1));
}

}  // namespace
}  // namespace Kuvo3
