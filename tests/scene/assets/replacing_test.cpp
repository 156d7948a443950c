/*
 * Replaces and copies objects in the scene and checks what carries over: place, group, attached
 * objects, names, clips and voice bindings. The fixture loads three cubes; Store turns an object
 * into an item file, and Replace selects the old object, sends the request and checks the answer,
 * so each call also tests the reply. The old object may be gone afterwards, so tests that go on to
 * ask about it hold it by Ref or by index, and new props are looked up with Only. The copying
 * tests use the same fixture under another name and call CopyAsset directly.
 */
#include "animation/keys/anim_com.h"
#include "animation/timeline/time_line_com.h"
#include "platform/assets/resources.h"
#include "platform/io/files.h"
#include "platform/physics/collider.h"
#include "scene/actors/archive_actor.h"
#include "scene/archive/archive_com.h"
#include "scene/groups/archive_group.h"
#include "scene/lights/archive_light.h"
#include "scene/prefabs/archive_prefab.h"
#include "scene/props/archive_prop.h"
#include "support/assets_test.h"

namespace Kuvo3 {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;
using Request = pb::ReplaceObject;

class Replacing : public AssetsTest {
protected:
    Replacing() {
        for (const char* id : {"box", "ball", "lid"}) Load(Cube(id));
    }

    static ArchiveProp& Add(const std::string& id) { return As<ArchiveProp>(Assets().AddProp(id)); }

    // Finds the one prop with this id, and gives null when there is none or more than one, so a
    // replacement that left a duplicate behind shows up too.
    static Ref<ArchiveProp> Only(const std::string& id) {
        std::vector<Ref<ArchiveProp>> props = Ring::Get().Collect<ArchiveProp>();
        std::erase_if(props, [&id](Ref<ArchiveProp> prop) { return prop->id != id; });
        return props.size() == 1 ? props[0] : nullptr;
    }

    /// Writes the object as a self-made item, and deletes it.
    std::string Store(ArchiveBase& object, const std::string& file) {
        pb::DIYNode item;
        *item.mutable_node() = object.Archive();
        // The node has to be archived before this, while the object is still in the scene.
        object.RemoveFromScene();
        WriteFile(WithFolderCreated(dataFolder / file), item.SerializeAsString());
        return dataFolder / file;
    }

    void Replace(const ArchiveBase& old, Request::OperType type, const std::string& id, const std::string& path = {}) {
        // The request names no old object: what is selected is what gets replaced.
        SelectOnly(old);
        Request request;
        request.set_opertype(type);
        request.set_id(id);
        request.set_path(path);
        const Request reply = Ask<Request>(request);
        // A request that cannot be met gets this same answer, so it proves nothing about the
        // scene. The old object may be gone by now and must not be touched here.
        EXPECT_EQ(reply.opertype(), Request::ReplaceFinish);
        EXPECT_EQ(reply.id(), id);
    }
};

TEST_F(Replacing, TheNewPropStaysInTheGroupAndKeepsWhatWasAttached) {
    ArchiveGroup& group = As<ArchiveGroup>(Assets().AddGroup());
    // A Ref turns false once its object is gone, which the test checks after replacing; a plain
    // reference could not show that.
    const Ref<ArchiveProp> box = Add("box"), lid = Add("lid");
    box->GetTransform().SetPosition({1, 0, 0});
    lid->GetTransform().SetPosition({1, 1, 0});
    lid->GetTransform().SetParent(box->childContainer());
    group.AddToGroup(box);
    // Moved after the box and the lid are in place, so both go along. The box's offset of 1 along
    // x is doubled and turned to -2 along z, which gives z = 5 - 2 = 3. The lid sits 1 higher, so
    // its y becomes 2.
    group.GetTransform().SetLocal({{0, 0, 5}, Quat::Euler({0, 90, 0}), {2, 2, 2}});

    Replace(*box, Request::ReplaceProp, "ball");

    EXPECT_FALSE(box);
    const Ref<ArchiveProp> ball = Only("ball");
    EXPECT_THAT(ball->GetTransform().Position(), IsNear(Vec3{0, 0, 3}));
    EXPECT_THAT(ball->GetTransform().WorldScale(), IsNear(Vec3{2, 2, 2}));
    EXPECT_THAT(group.members, ElementsAre(ball));
    EXPECT_THAT(group.GetGroupMembers(), ElementsAre(ball));
    EXPECT_THAT(ball->AttachedObjects(), ElementsAre(lid));
    EXPECT_THAT(lid->GetTransform().Position(), IsNear(Vec3{0, 2, 3}));
}

TEST_F(Replacing, TheNewModelKeepsTheNameThatTheUserGaveAndElseHasItsOwn) {
    const int box = Add("box").index;
    Replace(*Ring::Get().Find<ArchiveBase>(box), Request::ReplaceProp, "ball");
    EXPECT_EQ(Only("ball")->GetName(), "ball_parent");
    // The host hears of the change before the answer.
    ASSERT_THAT(ReceivedMethods(), Contains("SceneSnapshot"));
    std::vector<std::string> listed;
    const auto snapshot = Await<pb::SceneSnapshot>();
    for (const pb::ArchiveNode& node : snapshot.root().nodes()) {
        listed.push_back(fmt::format("{}:{}", node.index(), node.name()));
    }
    EXPECT_THAT(listed, ElementsAre(fmt::format("{}:ball_parent", Only("ball")->index)));

    // This name is not the one that the model brought, so it counts as the user's and goes on to
    // the lid.
    Only("ball")->GetObject().name = "football";
    Replace(*Only("ball"), Request::ReplaceProp, "lid");
    EXPECT_EQ(Only("lid")->GetName(), "football");
}

TEST_F(Replacing, AStoredOrImportedPropTakesThePlace) {
    const std::string selfMade = Store(Add("ball"), "ball.bytes");
    // An imported item is found by two names, here KuvoProp and Mine, and its file may lie in a
    // folder further down.
    Store(Add("lid"), "self/KuvoProp/Mine/inner/Mine.bytes");
    Add("box").GetTransform().SetPosition({1, 2, 3});

    // The self-made item is given by its full path; the ball in it keeps its own id, though the
    // request has none.
    Replace(*Only("box"), Request::ReplaceDiyProp, "", selfMade);
    Replace(*Only("ball"), Request::ReplaceImportedProp, "KuvoProp", "Mine");
    EXPECT_THAT(Ring::Get().Collect<ArchiveBase>(), ElementsAre(Only("lid")));
    EXPECT_EQ(Only("lid")->GetTransform().Position(), (Vec3{1, 2, 3}));
}

TEST_F(Replacing, TheContentOfATemplateLeavesNoEmptyInstance) {
    const Ref<GoEntity> instance = Assets().CreatePrefab("mine", Store(Add("box"), "box.bytes"));
    instance->GetTransform().SetPosition({1, 2, 3});
    Replace(*Only("box"), Request::ReplaceProp, "ball");
    // The list has the ball alone: the instance went with its old content.
    EXPECT_THAT(Ring::Get().Collect<ArchiveBase>(), ElementsAre(Only("ball")));
    EXPECT_EQ(Only("ball")->GetTransform().Position(), (Vec3{1, 2, 3}));
}

TEST_F(Replacing, ASelfMadeActorJoinsTheGroupWithItsInstance) {
    const auto addActor = [](const std::string& id) -> ArchiveBase& {
        return As<ArchiveBase>(
            Assets().AddActorCheckLoad(id, Resources::InstallFolder() / "library/ch" / (id + ".kvb")));
    };
    const std::string selfMade = Store(addActor("ch_vriod_002"), "hero.bytes");
    ArchiveGroup& group = As<ArchiveGroup>(Assets().AddGroup());
    const Ref<ArchiveBase> old = addActor("ch_mannequin");
    old->GetTransform().SetPosition({1, 0, 0});
    group.AddToGroup(old);
    group.GetTransform().SetPosition({0, 0, 5});

    Replace(*old, Request::ReplaceDiyActor, "hero", selfMade);

    EXPECT_FALSE(old);
    const Ref<ArchivePrefab> instance = Ring::Get().GetGoEntityCom<ArchivePrefab>();
    // The group holds the instance, with the actor as its content, not the actor directly.
    EXPECT_THAT(group.GetGroupMembers(), ElementsAre(instance));
    // The id comes from the stored node, not from the hero in the request.
    EXPECT_EQ(instance->prefab->id, "ch_vriod_002");
    EXPECT_THAT(instance->prefab->GetTransform().Position(), IsNear(Vec3{1, 0, 5}));
}

// A motion on the timeline was made for the object in that place, not for its model: it plays on the new one, also once
// the scene is opened again, and no track is left for the object that went.
TEST_F(Replacing, TheNewPropPlaysTheClipsOfTheOldOne) {
    PreferenceSettingCom::Values().isAutoClip = false;  // The clip plays from 0 s, as it was sent.
    const int box = Add("box").index;
    pb::TimelineClipOperation add;
    add.set_opertype(pb::TimelineClipOperation::Add);
    add.set_objindex(box);
    add.set_tracktype(pb::AnimationTrack);
    pb::KuvoTimeLineClip& clip = *add.mutable_clipdata();
    clip.set_clipname("slide");
    clip.set_end(2);
    pb::AnimationClipExt ext;
    pb::KuvoAnim& anim = *ext.mutable_clipanim();
    anim.set_totaltime(2);
    pb::KuvoCurve& x = *anim.add_node_data()->add_curve();
    anim.mutable_node_data(0)->set_relatepath("root");
    x.set_keypath("localPosition.x");
    x.set_channelname("localPositionX");
    // The curve takes x from 0 at 0 s to 4 at 2 s, so the value shows the time that is played.
    for (const auto& [time, value] : {std::pair{0.0f, 0.0f}, std::pair{2.0f, 4.0f}}) {
        pb::KuvoKeyframe& key = *x.add_framelist();
        key.set_time(time);
        key.set_value(value);
    }
    clip.mutable_clipdata()->PackFrom(ext);
    Send(add);

    Replace(*Ring::Get().Find<ArchiveBase>(box), Request::ReplaceProp, "ball");

    // Looks the ball up at each call, because opening the scene again makes new objects.
    const auto xAt = [](float frame) {
        AnimCom::Seek(frame);
        return Only("ball")->GetTransform().LocalPosition().x;
    };
    const Ref<TimeLineCom> timeline = TimeLineCom::Get();
    EXPECT_FALSE(timeline->HasTrack(box, pb::AnimationTrack));
    ASSERT_TRUE(timeline->HasTrack(Only("ball")->index, pb::AnimationTrack));
    // The keys are in seconds and Seek takes frames, 24 to a second: frame 48 is the end at 2 s,
    // and frame 24 is half way, so x is 2.
    EXPECT_NEAR(xAt(48), 4, 1e-4);
    EXPECT_NEAR(xAt(24), 2, 1e-4);
    SaveAndReopenScene();
    EXPECT_EQ(TimeLineCom::Get()->GetData().scenetracks_size(), 1);
    EXPECT_NEAR(xAt(48), 4, 1e-4);
}

// A model with motions of its own brings them along, and the clips of the old one's keys follow on.
TEST_F(Replacing, TheNewPropBringsItsOwnClips) {
    PreferenceSettingCom::Values().isAutoClip = false;
    const int box = Add("box").index;
    pb::TimelineClipOperation add;
    add.set_opertype(pb::TimelineClipOperation::Add);
    add.set_objindex(box);
    add.set_tracktype(pb::AnimationTrack);
    add.mutable_clipdata()->set_clipname("slide");
    add.mutable_clipdata()->set_begin(5);
    add.mutable_clipdata()->set_end(7);
    add.mutable_clipdata()->mutable_clipdata()->PackFrom(pb::AnimationClipExt());
    Send(add);

    Replace(*Ring::Get().Find<ArchiveBase>(box), Request::ReplaceProp, "pro_door",
            Resources::InstallFolder() / "library/pro/pro_door.kvb");
    const Ref<ArchiveProp> door = Only("pro_door");
    ASSERT_TRUE(door);
    const std::optional<pb::KuvoTimeLineTrack> track =
        TimeLineCom::Get()->GetTrackData(door->index, pb::AnimationTrack);
    ASSERT_TRUE(track);
    std::vector<std::pair<std::string, float>> clips;
    for (const auto& entry : track->clips()) clips.emplace_back(entry.value().clipname(), entry.value().begin());
    // The door's two clips come first, one after the other from 0 s; the old clip still begins at
    // 5 s and follows them.
    EXPECT_THAT(clips, ElementsAre(Pair("Open", 0), Pair("Close", testing::FloatEq(2.1f)), Pair("slide", 5)));
}

// A voice that moved the old figure's lips moves those of the figure that takes its place.
TEST_F(Replacing, TheNewFigureTakesTheVoiceOfTheOldOne) {
    const auto addActor = [](const std::string& id) -> ArchiveBase& {
        return As<ArchiveBase>(
            Assets().AddActorCheckLoad(id, Resources::InstallFolder() / "library/ch" / (id + ".kvb")));
    };
    const int old = addActor("ch_mannequin").index;
    pb::TimelineClipOperation add;
    add.set_opertype(pb::TimelineClipOperation::Add);
    // The sound track is kept under -1 and not under a figure's index, so a voice is tied to its
    // figures through the indexes bound to it.
    add.set_objindex(-1);
    add.set_tracktype(pb::SoundTrack);
    add.mutable_clipdata()->set_clipname("voice");
    add.mutable_clipdata()->set_end(2);
    pb::AudioClipExt voice;
    voice.add_bindingindex(old);
    // A second binding that has nothing to do with the old figure; it must stay as it is, in its
    // place.
    voice.add_bindingindex(99);
    add.mutable_clipdata()->mutable_clipdata()->PackFrom(voice);
    Send(add);

    Replace(*Ring::Get().Find<ArchiveBase>(old), Request::ReplaceActor, "ch_vriod_002",
            Resources::InstallFolder() / "library/ch/ch_vriod_002.kvb");
    const Ref<ArchiveBase> heir = Ring::Get().GetGoEntityCom<ArchiveActor>();
    ASSERT_TRUE(heir);
    ASSERT_NE(heir->index, old);
    const pb::KuvoTimeLineTrack sounds = *TimeLineCom::Get()->GetTrackData(-1, pb::SoundTrack);
    ASSERT_EQ(sounds.clips_size(), 1);
    pb::AudioClipExt bound;
    ASSERT_TRUE(sounds.clips(0).value().clipdata().UnpackTo(&bound));
    EXPECT_THAT(bound.bindingindex(), ElementsAre(heir->index, 99));
}

TEST_F(Replacing, ARequestThatCannotBeMetIsAnsweredAndChangesNothing) {
    // A readable item of the wrong kind: a group can take the place neither of a prop nor of an
    // actor.
    const std::string storedGroup = Store(As<ArchiveBase>(Assets().AddGroup()), "group.bytes");
    // Lies beside the KuvoProp folder, where the name ../Outside would lead from there.
    Store(Add("ball"), "self/Outside/Outside.bytes");
    const ArchiveBase& prop = Add("box");
    const ArchiveBase& light = As<ArchiveBase>(Assets().AddLight(pb::Spot));
    Load(Figure("figure"));
    ArchiveBase& actor = As<ArchiveBase>(Assets().AddActor("figure"));
    Assets().SaveAsPrefab(actor, "mine", "mine.bytes");
    RunFrames(3);  // The actor's gaze gives its handles their records over its first frames.
    const pb::ArchiveNode before = World::Com<ArchiveCom>()->SceneTree();

    Replace(prop, Request::ReplaceProp, "missing", "/no/such/file");
    // The id is a loaded one, but it belongs to a prop, and a prop is not replaced as an actor.
    // The reverse is tried below.
    Replace(prop, Request::ReplaceActor, "ball");
    Replace(prop, Request::ReplaceDiyProp, "", "/no/such/file");
    Replace(prop, Request::ReplaceDiyProp, "", storedGroup);
    Replace(prop, Request::ReplaceImportedProp, "KuvoProp", "../Outside");
    Replace(prop, Request::ReplaceImportedProp, "99", "Mine");
    Replace(actor, Request::ReplaceProp, "ball");
    Replace(actor, Request::ReplaceImportedActor, "0", "Nobody");
    Replace(actor, Request::ReplaceDiyActor, "other", "/no/such/file");
    Replace(actor, Request::ReplaceDiyActor, "other", storedGroup);
    Replace(light, Request::ReplaceLight, "Candle");

    EXPECT_THAT(TakeErrors(), Contains("Wrong Prefab:other with FilePath: /no/such/file"));
    EXPECT_EQ(World::Com<ArchiveCom>()->SceneTree().DebugString(), before.DebugString());
}

TEST_F(Replacing, ALightChangesItsKindInPlaceAndNothingSelectedGetsNoAnswer) {
    // Sent directly, because Replace would select an object and expect an answer.
    Send<Request>(R"({"operType": "ReplaceLight", "id": "Point"})");
    EXPECT_THAT(ReceivedMethods(), IsEmpty());

    const ArchiveLight& light = As<ArchiveLight>(Assets().AddLight(pb::Spot));
    Replace(light, Request::ReplaceLight, "Point");
    EXPECT_EQ(light.GetKVLightType(), pb::Point);
    // For a light the type of the operation does not matter here, and the kind can be given as a
    // number too.
    Replace(light, Request::ReplaceActor, "1");
    EXPECT_EQ(light.GetKVLightType(), pb::Directional);
}

using Duplicating = Replacing;

TEST_F(Duplicating, ACopyHasItsOwnAttachedObjectsAndNoOriginIndexes) {
    ArchiveProp& box = Add("box");
    ArchiveProp& lid = Add("lid");
    box.assetMark = "mine";
    lid.GetTransform().SetParent(box.childContainer());
    box.GetTransform().SetPosition({1, 2, 3});
    // Gives the originals their own index as origin index, so that there is something to tell them
    // from their copies.
    box.UpdateSelfOriginIndex();
    lid.UpdateSelfOriginIndex();

    CopyIndexMap indexMap;
    const Ref<ArchiveBase> copy = Assets().CopyAsset(box, indexMap);
    // A locator is not copied, and leaves no entry in the map that is checked below.
    EXPECT_FALSE(Assets().CopyAsset(As<ArchiveBase>(Assets().AddLocator()), indexMap));

    EXPECT_EQ(copy->assetMark, "mine");
    const Ref<ArchiveBase> copiedLid = copy->AttachedObjects().at(0);
    EXPECT_THAT(indexMap, ElementsAre(Pair(box.index, copy->index), Pair(lid.index, copiedLid->index)));
    EXPECT_NE(copiedLid->index, lid.index);
    EXPECT_EQ(copiedLid->GetTransform().Position(), (Vec3{1, 2, 3}));
    // Neither copy has an origin index, while the lid keeps the one that it got above.
    EXPECT_EQ(copy->tranInfo->originindex() + copiedLid->tranInfo->originindex(), 0);
    EXPECT_EQ(lid.tranInfo->originindex(), lid.index);
}

TEST_F(Duplicating, AnImportedPropIsClonedWithoutItsSelection) {
    ArchiveProp& door = As<ArchiveProp>(Assets().AddPropWithGameobj(*Door("door"), "1"));
    door.isImported = true;
    door.importPath = "/models/door.fbx";
    // The child rests at x = 0, as the reset below shows; 2 moves it out of that pose.
    door.boneRoot->Child(0).SetLocalPosition({2, 0, 0});
    Add("lid").GetTransform().SetParent(door.childContainer());
    // The door is copied while it is selected, so that marks of the selection could come along.
    SelectOnly(door);
    door.OnArchiveSelect();

    CopyIndexMap indexMap;
    const Ref<ArchiveProp> copy = Assets().CopyAsset(door, indexMap).As<ArchiveProp>();

    EXPECT_TRUE(copy->IsInScene() && door.IsInScene());
    EXPECT_EQ(copy->Archive().id(), "@/models/door.fbx");
    EXPECT_EQ(copy->GetComponentsInChildren<ArchiveProp>().size(), 2u);
    EXPECT_EQ(Ring::Get().Collect<ArchiveProp>().size(), 4u);
    EXPECT_FALSE(copy->GetComponent<SelectedTarget>());
    EXPECT_TRUE(copy->propColliders.at(0)->IsEnabled());
    // Resetting the copy brings its own bones back to rest and leaves those of the door where they
    // are.
    copy->ResetPos();
    EXPECT_EQ(copy->boneRoot->Child(0).LocalPosition().x, 0);
    EXPECT_EQ(door.boneRoot->Child(0).LocalPosition().x, 2);
}

}  // namespace
}  // namespace Kuvo3
