/*
 * Saves objects as template files, places instances of them in scenes and checks what survives
 * saving, reloading, copying and editing. The fixture writes a template and places one instance;
 * tests change it and reload, then look it up again by `index`, which stays the same across a
 * reload. Content comes from the template's file unless parts of the instance are marked dirty, in
 * which case the state saved with the scene wins. Editing the template itself swaps the user's
 * scene for a stage and back, so those tests must wait for scene loads.
 */
#include "actor/materials/material_com.h"
#include "animation/curves/anim_event.h"
#include "animation/keys/anim_com.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "scene/archive/archive_com.h"
#include "scene/archive/archive_nodes.h"
#include "scene/assets/assets_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/lights/archive_ambient.h"
#include "scene/lights/archive_light.h"
#include "scene/prefabs/archive_prefab.h"
#include "scene/prefabs/prefab_com.h"
#include "scene/scene_models/archive_scene.h"
#include "support/scene_test.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::SizeIs;
using Dirty = pb::PrefabDirtyData;
using Operation = pb::PrefabOperation;

/// Starts with the template of a table that carries a box, and one instance of it in a scene named "user".
class Templates : public SceneTest {
protected:
    // The order fixes the indexes that tests use as numbers: in the new scene 1 to 4 belong to the
    // scene itself, the table gets 5, the box 6 and the instance 7.
    Templates() {
        const auto table = AddProp("pro_table", {2, 0, 0});
        Attach(AddProp("pro_box", {2, 1, 0}), table);
        SaveItem(table, "Prop");
        NewScene("user");
        index = Place("Prop")->index;
    }

    void SaveItem(Ref<ArchiveBase> source, std::string_view target) { SaveItem(source, target, file); }
    // The message carries only a target and a path, so the selection decides what is saved. Tests
    // pass a null source together with the target "Scene". Waiting for the reply makes sure that
    // the file can be read afterwards.
    void SaveItem(Ref<ArchiveBase> source, std::string_view target, const std::string& path) {
        MarkSelected(source);
        Send(Msg<pb::SaveKuvoPose>(fmt::format(R"({{"operTarget": "{}", "path": "{}"}})", target, path)));
        EXPECT_EQ(Await<pb::SaveKuvoPoseDone>().errcode(), 0);
    }

    // Takes the last instance collected for the one just placed. The id "mine" given here is the
    // prefabID by which later tests find it.
    Ref<ArchivePrefab> Place(std::string_view target) {
        Send(Msg<pb::LoadKuvoPose>(fmt::format(R"({{"operTarget": "{}", "path": "{}", "id": "mine"}})", target, file)));
        EXPECT_EQ(Await<pb::LoadKuvoPose>().id(), "mine");
        return Ring::Get().Collect<ArchivePrefab>().back();
    }

    Operation Request(Operation::OperType type) const {
        Operation request;
        request.set_opertype(type);
        request.set_index(index);
        return request;
    }

    // For BeginEdit and EndEdit, which end with a scene load. Save and Reset load no scene, so
    // tests pass those to Send without this wait.
    void SwitchScene(Operation::OperType type) {
        Send(Request(type));
        Await(pb::Command::LoadKuvoSceneFinished);
    }

    /// A template of a group that holds an instance of the table's, as a file may hold one among other objects.
    std::string WriteGroupHoldingOne() const {
        // The held node gets a type, an id and a path but no content, so whoever loads the group
        // has to open the table's file to fill it.
        pb::DIYNode item;
        pb::ArchiveNode& group = *item.mutable_node();
        group.set_type(pb::Group);
        pb::ArchiveNode& held = *group.add_nodes();
        held.set_type(pb::Prefab);
        held.set_id("mine");
        pb::PrefabExt heldFile;
        heldFile.set_localpath(file);
        held.mutable_ext()->PackFrom(heldFile);
        const std::string path = DataPath("group.bytes");
        EXPECT_TRUE(ProtocalTools::WriteMsgToFile(path, item));
        return path;
    }

    // Instance and Box are resolved anew on each call, so they can be used after a reload, when
    // references taken earlier may be stale.
    Ref<ArchivePrefab> Instance() const { return Find<ArchivePrefab>(index); }
    // The box counts on being attached first. The content must exist, and at() throws if it has
    // nothing attached.
    Ref<ArchiveBase> Box() const { return Instance()->prefab->AttachedObjects().at(0); }
    pb::DIYNode File() const { return ProtocalTools::ReadMsgFromFile<pb::DIYNode>(file).value(); }
    static Ref<ArchiveBase> Copy(Ref<ArchiveBase> original) {
        // A fresh map for each copy, so that no index from one copy carries over into the next.
        CopyIndexMap indexMap;
        return Assets().CopyAsset(*original, indexMap);
    }

    static AssetsCom& Assets() { return *World::Com<AssetsCom>(); }
    static PrefabCom& Editor() { return *World::Com<PrefabCom>(); }
    static const std::string& SceneId() { return World::Com<ArchiveCom>()->curArchiveUUID; }

    // Initialised before the constructor's body runs, which already saves to this path.
    const std::string file = DataPath("mine.bytes");
    // The instance under test. A test that places another one assigns its index here, and
    // Instance, Box and Request follow.
    int index = 0;
    // Texts shown to the user, filled by the listener that the last test registers.
    std::vector<std::string> tips;
};

TEST_F(Templates, AnInstanceStandsWhereTheObjectStoodAndKeepsItsOwnPlace) {
    EXPECT_THAT(Outline(Snapshot()), HasSubstr("7:mine_prefab[5:pro_table_parent[6:pro_box_parent]]"));
    EXPECT_THAT(Box()->GetTransform().Position(), IsNear(Vec3{2, 1, 0}));

    // The instance is moved, turned and doubled in size, and its content is shifted within it. If
    // a reload dropped one of these or applied it twice, the box would stand elsewhere.
    Instance()->GetTransform().SetLocal({{0, 0, 4}, Quat::Euler({0, 30, 0}), kOne * 2});
    Instance()->prefab->GetTransform().SetLocalPosition({1, 0, 0});
    Attach(AddProp("pro_sphere", {3, 3, 3}), Instance());
    const Placement box = WorldPlacement(*Box());
    SaveAndReload();
    EXPECT_THAT(WorldPlacement(*Box()), IsPlacedAt(box));
    // 8 is the sphere, the next index after the instance's 7. Attached to a turned and scaled
    // parent, it still keeps its world placement, with neither turn nor scale of its own.
    EXPECT_THAT(WorldPlacement(*Find(8)), IsPlacedAt({{3, 3, 3}}));
    EXPECT_EQ(Instance()->prefabMark, 7);
}

// Keys made as the channel box makes them, which no host command announces: on the content itself and on a part of it.
TEST_F(Templates, KeysMadeInTheEditorOnTheContentAndItsPartsAreSavedWithTheScene) {
    // Seeks before it moves the object: the other way round, the keys already there could replace
    // x when the frame is reached.
    const auto keyAll = [&](Ref<ArchiveBase> object, int frame, float x, int layer = 0) {
        AnimCom::Seek(static_cast<float>(frame));
        RunFrames();
        object->GetTransform().SetLocalPosition({x, 1, 0});
        AnimCom::CheckAnimation(object->GetTransform());
        EventManager::Post(AnimEvent::KEY_ALL, layer, Ref<Transform>(object->GetTransform()), frame);
    };
    const auto xAt = [&](Ref<ArchiveBase> object, int frame) {
        AnimCom::Seek(static_cast<float>(frame));
        RunFrames();
        return object->GetTransform().LocalPosition().x;
    };
    // Keys of 0 at frame 0 and 2 at frame 24 give 1 halfway, at frame 12. The box gets the
    // opposite sign, so that keys which land on the wrong object show.
    keyAll(Instance()->prefab, 0, 0);
    keyAll(Instance()->prefab, 24, 2);
    keyAll(Box(), 0, 0);
    keyAll(Box(), 24, -2);
    // A layer added to the content, with a key of its own.
    const int layer = Instance()->prefab->GetComponent<AnimCom>()->AddLayer().layerIndex;
    keyAll(Instance()->prefab, 6, 5, layer);
    SaveAndReload();
    // Fetched again, since the component from before the reload may be gone.
    const AnimCom& keys = *Instance()->prefab->GetComponent<AnimCom>();
    ASSERT_TRUE(keys.animationLayers.contains(layer));
    EXPECT_TRUE(AnimCom::HasFrame(Instance()->prefab->GetTransform(), layer, "localPosition.x", 6));
    EXPECT_NEAR(xAt(Instance()->prefab, 24), 2, 1e-3f);
    EXPECT_NEAR(xAt(Instance()->prefab, 12), 1, 1e-3f);
    EXPECT_NEAR(xAt(Box(), 24), -2, 1e-3f);
}

// The host's curve edits and layer commands on the content of a template that brought keys of its own.
TEST_F(Templates, TheHostsCurveEditsAndLayerCommandsOnTheContentAreSavedWithTheScene) {
    // These keys are made before the table is saved, so the template's file carries them: x is 0
    // at frame 0 and 2 at frame 24.
    const auto table = AddProp("pro_table");
    for (const auto& [frame, x] : {std::pair{0, 0.0f}, {24, 2.0f}}) {
        AnimCom::Seek(static_cast<float>(frame));
        RunFrames();
        table->GetTransform().SetLocalPosition({x, 0, 0});
        Send(Msg<pb::AnimationKeyOperation>(fmt::format(R"({{"index": {}, "type": "Add"}})", table->index)));
    }
    SaveItem(table, "Prop");
    // Each kind of edit gets a new scene and a new instance. On a shared one, the mark left by the
    // first edit could get the second saved as well.
    const auto edited = [&](bool curve) {
        NewScene("keyed");
        index = Place("Prop")->index;
        const int content = Instance()->prefab->index;
        if (curve) {
            // Changes the key at frame 24 from the file's 2 to 6, so a reload that took the file's
            // keys would show 2.
            Send(Msg<pb::AnimationCurveOperation>(fmt::format(
                R"({{"index": {}, "channel": "localPosition.x", "frameIndex": 24, "data": {{"time": 1, "value": 6}}}})",
                content)));
        } else {
            Send(Msg<pb::AnimationLayerOperation>(fmt::format(R"({{"objIndex": {}, "operType": "Create"}})", content)));
        }
        SaveAndReload();
        AnimCom::Seek(24);
        RunFrames();
    };
    edited(true);
    EXPECT_NEAR(Instance()->prefab->GetTransform().LocalPosition().x, 6, 1e-3f);
    edited(false);
    // Layer 1 is the one that the Create command made.
    EXPECT_TRUE(Instance()->prefab->GetComponent<AnimCom>()->animationLayers.contains(1));
}

TEST_F(Templates, ChangedPartsWinOverTheFile) {
    // Assigning the field tells nobody, so the part is marked by hand.
    Instance()->prefab->materialId = 3;
    Instance()->SetDirty(Dirty::Material);
    Box()->GetTransform().SetPosition({2, 5, 0});
    // The end of a drag is what marks the box's move. It is raised twice because a second drag
    // must not add a second mark: the list below holds Relation once.
    for (int drag = 0; drag < 2; ++drag) World::Com<ModelSublineCom>()->onEndOpt.Raise(Box()->GetTransform());

    SaveAndReload();
    EXPECT_THAT(Instance()->dirtyParts, ElementsAre(Dirty::Material, Dirty::Relation));
    EXPECT_EQ(Instance()->prefab->materialId, 3);
    EXPECT_THAT(Box()->GetTransform().Position(), IsNear(Vec3{2, 5, 0}));
}

TEST_F(Templates, ALocatorInAMovedInstanceAndACopyOfAPartStandWhereTheyShould) {
    // With the instance turned and doubled, a locator whose world position was read back as a
    // local one would miss {3, 3, 3}.
    Instance()->GetTransform().SetLocal({{0, 0, 4}, Quat::Euler({0, 30, 0}), kOne * 2});
    const auto locator = Assets().AddLocator()->GetComponent<ArchiveBase>();
    locator->GetTransform().SetPosition({3, 3, 3});
    Attach(locator, Instance()->prefab);
    Instance()->SetDirty(Dirty::Relation);
    SaveAndReload();
    // The box is at 0 and the locator, attached after it, at 1.
    EXPECT_THAT(Instance()->prefab->AttachedObjects().at(1)->GetTransform().Position(), IsNear(Vec3{3, 3, 3}));
    // A copied part keeps the place in the world that its original has inside the instance.
    EXPECT_THAT(WorldPlacement(*Copy(Box())), IsPlacedAt(WorldPlacement(*Box())));
}

TEST_F(Templates, ADeletedPartStaysDeleted) {
    // Announcing that the instance itself goes must not mark it as changed; only the loss of
    // something inside it counts.
    Editor().OnArchiveBaseDestory(Instance());
    EXPECT_THAT(Instance()->dirtyParts, testing::IsEmpty());
    // The notice comes before the removal, while the box still hangs in the instance that has to
    // be marked.
    Editor().OnArchiveBaseDestory(Box());
    Box()->RemoveFromScene();
    SaveAndReload();
    EXPECT_THAT(Instance()->prefab->AttachedObjects(), testing::IsEmpty());
}

TEST_F(Templates, OriginIndexesInsideAreSavedAndThoseOfACopyStayCleared) {
    Instance()->prefab->UpdateSelfOriginIndex();
    Box()->UpdateSelfOriginIndex();
    SaveAndReload();
    // 5 and 6 are the objects' own indexes, as the outline in the first test shows them.
    EXPECT_EQ(Instance()->prefab->tranInfo->originindex(), 5);
    EXPECT_EQ(Box()->tranInfo->originindex(), 6);

    // The content now goes into the file with its origin indexes set. `index` then moves on to a
    // copy of a new instance, whose indexes must read 0 even after a reload.
    SaveItem(Instance()->prefab, "Prop");
    index = Copy(Place("Prop"))->index;
    SaveAndReload();
    EXPECT_EQ(Instance()->prefab->tranInfo->originindex(), 0);
    EXPECT_EQ(Box()->tranInfo->originindex(), 0);
}

TEST_F(Templates, AReplacementInsideIsSavedAndLosesNothingThatWasAttached) {
    // The message does not name the object to replace, so the old one has to be selected first.
    const auto replace = [this](Ref<ArchiveBase> old, const std::string& id) {
        MarkSelected(old);
        Send(Msg<pb::ReplaceObject>(
            fmt::format(R"({{"operType": "ReplaceProp", "id": "{}", "path": "{}"}})", id, LibraryPath("pro/" + id))));
    };
    replace(Box(), "pro_sphere");
    SaveAndReload();
    EXPECT_EQ(Box()->id, "pro_sphere");

    // The lamp hangs on the instance, beside the content. Replacing the content must neither take
    // the lamp along nor move it.
    const auto lamp = AddProp("pro_cylinder", {3, 3, 3});
    Attach(lamp, Instance());
    replace(Instance()->prefab, "pro_chair");
    ASSERT_TRUE(lamp);
    EXPECT_THAT(WorldPlacement(*lamp), IsPlacedAt({{3, 3, 3}}));
}

TEST_F(Templates, AnInstanceOutlastsTheAbsenceOfItsFile) {
    Box()->GetTransform().SetPosition({2, 5, 0});
    // The position was set without a drag, so the mark is needed for the move to be saved with the
    // scene.
    Instance()->SetDirty(Dirty::Relation);
    // The reload finds no file, so the instance comes back without content but must stay in the
    // scene.
    std::filesystem::rename(file, file + ".away");
    SaveAndReload();
    EXPECT_FALSE(Instance()->prefab);
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("Wrong Prefab:mine with FilePath: " + file)));

    std::filesystem::rename(file + ".away", file);
    // This saves the scene while the instance is still empty. The box returns to y = 5, not the
    // file's 1, only if that save passed on the change stored earlier.
    SaveAndReload();
    EXPECT_THAT(Box()->GetTransform().Position(), IsNear(Vec3{2, 5, 0}));
}

TEST_F(Templates, AnInstanceFindsItsItemInTheStoreOfADataFolderThatHasMoved) {
    namespace fs = std::filesystem;
    // Puts a copy where the current data folder keeps its items, so there is something to find
    // under the same name.
    const fs::path item = ArchiveCom::ItemFile(pb::SaveKuvoPose::Prop, "mine");
    fs::copy_file(file, item);
    // The scene was saved when the data folder was elsewhere; a path that is no item of a store is taken as it is.
    const auto openWith = [this](const std::string& path) {
        pb::KuvoScene scene = World::Com<ArchiveCom>()->GetCurrentSceneInfo();
        for (pb::ArchiveNode& node : *scene.mutable_nodes()) {
            pb::PrefabExt instance;
            // Nodes that are no instances, or whose extension holds another message, keep their
            // data.
            if (node.type() != pb::Prefab || !node.ext().UnpackTo(&instance)) continue;
            instance.set_localpath(path);
            // `instance` is an unpacked copy, so the new path takes effect only once it is packed
            // again.
            node.mutable_ext()->PackFrom(instance);
        }
        const std::string saved = DataPath("moved.scene");
        // A failed ASSERT leaves only this lambda and not the test, so the caller checks the
        // instance itself.
        ASSERT_TRUE(ProtocalTools::WriteMsgToFile(saved, scene));
        Send(Msg<pb::LoadKuvoScene>(fmt::format(R"({{"path": "{}"}})", saved)));
        Await(pb::Command::LoadKuvoSceneFinished);
    };
    // The tail self/Prop/mine.bytes matches an item of the store, so the item is looked for in the
    // present folder. The path further down has "elsewhere" in place of "self" and must not be
    // redirected.
    openWith("/gone/data/self/Prop/mine.bytes");
    ASSERT_TRUE(Instance());
    EXPECT_TRUE(Instance()->prefab) << "found at " << item;
    EXPECT_EQ(Instance()->filePath, item.string()) << "and saved from there";
    EXPECT_THAT(TakeErrors(), testing::IsEmpty());

    openWith("/gone/data/elsewhere/Prop/mine.bytes");
    EXPECT_FALSE(Instance()->prefab);
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("Wrong Prefab:mine with FilePath: /gone/data/elsewhere")));
}

TEST_F(Templates, OneThatContainsItselfIsPassedOver) {
    // Writes the instance into the very file that it is read from, so opening the file leads back
    // to itself.
    SaveItem(Instance(), "Prop");
    SaveAndReload();
    EXPECT_THAT(Ring::Get().Collect<ArchivePrefab>(), SizeIs(1));
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("contains itself")));
}

/// Template files of which each holds `width` instances of the next within `groups` groups nested in each other,
/// `depth` files in all; the last holds a locator. Returns the first.
std::string WriteTemplateChain(const std::string& folder, int depth, int width, int groups = 0) {
    std::string next;
    // Runs from the last file to the first because each one needs the path of the next. For a
    // depth of 3 and a width of 2, t3 holds a locator, t2 two instances of t3 and t1 two of t2.
    for (int level = depth; level > 0; --level) {
        pb::DIYNode item;
        pb::ArchiveNode* innermost = item.mutable_node();
        // The last file has no next, so it gets no groups.
        for (int i = 0; i < groups && !next.empty(); ++i) {
            innermost->set_type(pb::Group);
            innermost->set_name(fmt::format("t{}g{}", level, i));
            innermost = innermost->add_nodes();
        }
        pb::ArchiveNode& node = *innermost;
        if (next.empty()) {
            node.set_type(pb::Locator);
        } else {
            node.set_type(pb::Group);
            for (int i = 0; i < width; ++i) {
                pb::ArchiveNode& inner = *node.add_nodes();
                inner.set_type(pb::Prefab);
                inner.set_id(fmt::format("t{}", level + 1));
                pb::PrefabExt instance;
                instance.set_localpath(next);
                inner.mutable_ext()->PackFrom(instance);
            }
        }
        next = fmt::format("{}/t{}.bytes", folder, level);
        EXPECT_TRUE(ProtocalTools::WriteMsgToFile(next, item));
    }
    // The path written last is that of level 1. A depth of 0 writes nothing and returns an empty
    // string.
    return next;
}

TEST_F(Templates, TemplatesHeldInTemplatesStopAtTheirBoundsWithTheReason) {
    struct Case {
        int depth, width, groups;
        const char* reason;
        int instances;  // The one placed included.
    };
    constexpr int kDeepest = ArchivePrefab::kDeepestTemplates;
    const Case cases[] = {
        // A chain of distinct files far deeper than the bound: the content ends at the bound, with no overflow.
        {300, 1, 0, "templates may hold each other only 16 deep", kDeepest},
        // Each holds two of the next: 2,047 files to open, well within the depth.
        {11, 2, 0, "holds more than 1000 templates in all", ArchivePrefab::kMostTemplatesOpened},
        // Few files, each with groups nested as deep as a file may hold them: thousands of levels in all.
        {10, 1, 390, "may lie only 400 deep", 2},
    };
    // In the last case the first file's 390 groups and the one around its instance stay below 400.
    // The instance of t2 is still placed, but its own groups pass the bound, which makes two
    // instances.
    for (const Case& each : cases) {
        NewScene(fmt::format("chain{}", each.depth));
        // The chains share a folder and overwrite each other's files. What a longer chain left
        // behind does no harm, since a shorter one ends in a locator and refers to nothing beyond
        // it.
        const std::string first = WriteTemplateChain(DataPath(""), each.depth, each.width, each.groups);
        Send(Msg<pb::LoadKuvoPose>(fmt::format(R"({{"operTarget": "Prop", "path": "{}", "id": "t1"}})", first)));
        EXPECT_EQ(Await<pb::LoadKuvoPose>().id(), "t1");
        EXPECT_EQ(std::ssize(Ring::Get().Collect<ArchivePrefab>()), each.instances) << each.depth;
        const std::vector<std::string> errors = TakeErrors();
        ASSERT_THAT(errors, testing::Not(testing::IsEmpty())) << each.depth;
        EXPECT_THAT(errors.front(), HasSubstr(each.reason));

        SaveAndReload();
        // Having stopped at a bound once, the instance must neither grow nor shrink when it is
        // saved and loaded.
        EXPECT_EQ(std::ssize(Ring::Get().Collect<ArchivePrefab>()), each.instances) << "saved as placed";
        // Clears the errors of the reload, or the next case would find them at the front of its
        // own.
        TakeErrors();
    }
}

TEST_F(Templates, AFileWithGapsPlacesWhatItCan) {
    const pb::DIYNode whole = File();
    const std::function<void(pb::ArchiveNode&)> gaps[] = {
        [](pb::ArchiveNode& node) { node.clear_ext(); },
        [](pb::ArchiveNode& node) {
            node.clear_traninfo();
            node.clear_root();
        },
        [](pb::ArchiveNode& node) { node.set_type(static_cast<pb::NodeType>(77)); },
    };
    // Starts from the whole file each time, so the gaps do not add up.
    for (const auto& make : gaps) {
        pb::DIYNode item = whole;
        ForEachNode(*item.mutable_node(), make);
        ASSERT_TRUE(ProtocalTools::WriteMsgToFile(file, item));
        Send(Msg<pb::LoadKuvoPose>(fmt::format(R"({{"operTarget": "Prop", "path": "{}", "id": "mine"}})", file)));
        // Runs a few frames instead of waiting for a reply, which a file with gaps may not bring.
        RunFrames(3);
        SaveAndReload();
        TakeErrors();
        // 1 and 2 are the scene's own objects: whatever the template lacks, the scene around it
        // must load again.
        EXPECT_TRUE(Find(1) && Find(2));
    }
}

TEST_F(Templates, MovingAnInstanceHeldInAnotherIsSavedWithTheOuterOne) {
    const std::string outerFile = WriteGroupHoldingOne();
    NewScene("outer");
    Send(Msg<pb::LoadKuvoPose>(fmt::format(R"({{"operTarget": "Prop", "path": "{}", "id": "outer"}})", outerFile)));
    ASSERT_EQ(Await<pb::LoadKuvoPose>().id(), "outer");

    const std::vector<Ref<ArchivePrefab>> instances = Ring::Get().Collect<ArchivePrefab>();
    // The two are told apart by id, so the order in which they are collected does not matter.
    const auto outer = std::ranges::find(instances, "outer", &ArchivePrefab::prefabID);
    const auto inner = std::ranges::find(instances, "mine", &ArchivePrefab::prefabID);
    ASSERT_TRUE(outer != instances.end() && inner != instances.end());
    (*inner)->GetTransform().SetPosition({4, 0, 4});
    // The drag names only the inner instance, but the mark has to reach the outer one, with which
    // the change is saved.
    World::Com<ModelSublineCom>()->onEndOpt.Raise((*inner)->GetTransform());
    EXPECT_THAT((*outer)->dirtyParts, ElementsAre(Dirty::Relation));

    // A changed instance keeps its parts as they show, so the held one comes back as plain objects where it was put.
    SaveAndReload();
    const std::vector<Ref<ArchivePrefab>> loaded = Ring::Get().Collect<ArchivePrefab>();
    ASSERT_THAT(loaded, SizeIs(1));
    const std::vector<Ref<ArchiveBase>> parts = loaded[0]->prefab->AttachedObjects();
    ASSERT_THAT(parts, SizeIs(1));
    EXPECT_THAT(parts[0]->GetTransform().Position(), IsNear(Vec3{4, 0, 4}));
}

/// Each object of the template's, as the user sees it: its id, where it stands and its material.
std::vector<std::string> TableAndBox() {
    std::vector<std::string> parts;
    for (const Ref<ArchiveBase>& object : Ring::Get().Collect<ArchiveBase>()) {
        if (object->id != "pro_table" && object->id != "pro_box") continue;
        const Vec3 at = object->GetTransform().Position();
        parts.push_back(
            fmt::format("{} at {:.2f} {:.2f} {:.2f}, material {}", object->id, at.x, at.y, at.z, object->materialId));
    }
    // Sorting makes lists comparable whatever the order of collection, and duplicates stay in, so
    // an object that comes back twice is noticed. The two decimals hide rounding from the save.
    std::ranges::sort(parts);
    return parts;
}

TEST_F(Templates, EveryEditInsideAnInstanceHeldInAnotherIsSavedWithTheOuterOne) {
    // Two ways to hold one: an instance saved as an item of its own is the content of the item's instances; a file
    // may hold one among other objects.
    const std::string itself = DataPath("itself.bytes");
    // Goes to a path of its own, so that `file` still holds the plain table which both outer files
    // refer to.
    SaveItem(Instance(), "Prop", itself);
    const std::string inGroup = WriteGroupHoldingOne();

    using Edit = std::function<void(ArchivePrefab & inner)>;
    // Raises the end of the drag after the move, as that is what marks the change for saving.
    const auto drag = [](Transform& moved, Vec3 to) {
        moved.SetPosition(to);
        World::Com<ModelSublineCom>()->onEndOpt.Raise(moved);
    };
    const auto moveByChannel = [this](const ArchiveBase& object) {
        auto edit = Msg<pb::EditChannelBoxNode>(R"({"operType": "SetCurValue", "cAxis": "MoveY", "optValue": 3})");
        edit.set_optindex(object.index);
        Send(edit);
    };
    const auto recolour = [](ArchiveBase& object) {
        MaterialCom& materials = *World::Com<MaterialCom>();
        // The change has to lie between BeginEdit and EndEdit, through which the material edit
        // becomes known.
        materials.BeginEdit(object);
        object.materialId = 3;
        materials.EndEdit();
    };
    const auto remove = [](ArchiveBase& object) {
        Editor().OnArchiveBaseDestory(object);
        object.RemoveFromScene();
    };
    const auto box = [](ArchivePrefab& inner) { return inner.prefab->AttachedObjects().at(0); };
    const struct {
        const char* edit;
        Edit apply;
        // For an edit that makes sense only in the group: where the held instance is the whole
        // content, deleting it would leave the outer one with nothing.
        bool onlyAmongOthers = false;
    } edits[] = {
        {"a part moved",
         [&](ArchivePrefab& inner) {
             drag(box(inner)->GetTransform(), {2, 4, 1});
         }},
        {"its content moved",
         [&](ArchivePrefab& inner) {
             drag(inner.prefab->GetTransform(), {5, 0, 5});
         }},
        {"a part moved by the host's channel box", [&](ArchivePrefab& inner) { moveByChannel(*box(inner)); }},
        {"its content moved by the host's channel box", [&](ArchivePrefab& inner) { moveByChannel(*inner.prefab); }},
        {"its content recoloured", [&](ArchivePrefab& inner) { recolour(*inner.prefab); }},
        {"a part recoloured", [&](ArchivePrefab& inner) { recolour(*box(inner)); }},
        {"a part deleted", [&](ArchivePrefab& inner) { remove(*box(inner)); }},
        {"the held one deleted", [&](ArchivePrefab& inner) { remove(inner); }, true},
    };
    for (const std::string& outerFile : {itself, inGroup}) {
        for (const auto& [edit, apply, onlyAmongOthers] : edits) {
            if (onlyAmongOthers && outerFile == itself) continue;
            const std::string what = fmt::format("{} in {}", edit, outerFile);
            NewScene("outer");
            Send(Msg<pb::LoadKuvoPose>(
                fmt::format(R"({{"operTarget": "Prop", "path": "{}", "id": "outer"}})", outerFile)));
            ASSERT_EQ(Await<pb::LoadKuvoPose>().id(), "outer");
            const std::vector<Ref<ArchivePrefab>> instances = Ring::Get().Collect<ArchivePrefab>();
            const auto inner = std::ranges::find(instances, "mine", &ArchivePrefab::prefabID);
            ASSERT_TRUE(inner != instances.end()) << what;
            // Taken before the edit, so that the check after it can tell an edit without effect,
            // which would survive any reload.
            const std::vector<std::string> placed = TableAndBox();
            apply(**inner);
            const std::vector<std::string> edited = TableAndBox();
            ASSERT_NE(edited, placed) << what;

            SaveAndReload();
            EXPECT_EQ(TableAndBox(), edited) << what;
            const std::vector<Ref<ArchivePrefab>> loaded = Ring::Get().Collect<ArchivePrefab>();
            // Searched for again after the reload, and by id, as the held instance may no longer
            // be one.
            const auto outer = std::ranges::find(loaded, "outer", &ArchivePrefab::prefabID);
            ASSERT_TRUE(outer != loaded.end()) << what;
            ASSERT_TRUE(Copy(*outer)) << what;
            // The copy stands exactly where its original does, so the scene must show each entry
            // twice. After the held one was deleted both lists are empty, and the copy must not
            // bring it back.
            std::vector<std::string> twice = edited;
            twice.insert(twice.end(), edited.begin(), edited.end());
            std::ranges::sort(twice);
            EXPECT_EQ(TableAndBox(), twice) << what << ", copied";
            EXPECT_THAT(TakeErrors(), testing::IsEmpty()) << what;
        }
    }
}

TEST_F(Templates, AnAttachedInstanceSurvivesItsHoldersUndoAndIsSavedInPlace) {
    const auto chair = AddProp("pro_chair", {0, 0, 3});
    Attach(Instance(), chair);
    // Taken while the instance is attached at its first place. Unpacking it after the move stands
    // for the undo.
    const pb::ArchiveNode node = chair->Archive();
    Instance()->GetTransform().SetPosition({9, 9, 9});
    chair->Unpack(node);
    // Compares with the instance found by its index: the undo must leave it attached, and only
    // once.
    EXPECT_THAT(chair->AttachedObjects(), ElementsAre(Instance()));
    EXPECT_THAT(Box()->GetTransform().Position(), IsNear(Vec3{2, 1, 0}));

    SaveAndReload();
    // 6 is the box's index from the fixture, which the reload keeps.
    EXPECT_THAT(Find(6)->GetTransform().Position(), IsNear(Vec3{2, 1, 0}));
}

TEST_F(Templates, DissolvingLeavesTheContentInPlace) {
    Send(Request(Operation::Unpack));
    // The instance, 7, is gone, and its content stands at the top level under the indexes it had.
    EXPECT_THAT(Outline(Snapshot()), testing::EndsWith("4:Ambient 5:pro_table_parent[6:pro_box_parent]"));
    EXPECT_THAT(Find(6)->GetTransform().Position(), IsNear(Vec3{2, 1, 0}));
}

TEST_F(Templates, APlacedSceneComesBackWithCamerasAndLightsOfItsOwn) {
    NewScene();
    AddProp("pro_box", {1, 0, 0});
    SaveItem(nullptr, "Scene");
    NewScene();
    index = Place("Scene")->index;
    Instance()->GetTransform().SetPosition({0, 0, 5});

    // The second round repeats the checks on the reloaded scene, where a camera or light taken
    // over twice would raise the counts.
    for (int round = 0; round < 2; ++round) {
        // Three cameras and two lights make five: the scene's own three, with indexes 1 to 3, and
        // the two that lie beside the box in the content.
        EXPECT_THAT(Ring::Get().Collect<ArchiveCamera>(), SizeIs(3));
        EXPECT_THAT(Ring::Get().Collect<ArchiveLight>(), SizeIs(2));
        ASSERT_THAT(Instance()->prefab->AttachedObjects(), SizeIs(3));
        // The box was saved at {1, 0, 0}, and the instance has moved by 5 along z.
        EXPECT_THAT(Box()->GetTransform().Position(), IsNear(Vec3{1, 0, 5}));
        for (const int own : {1, 2, 3}) EXPECT_FALSE(Find(own)->GetTransform().Parent());
        SaveAndReload();
    }
}

TEST_F(Templates, APlacedSceneSurvivesBeingAttachedDissolvedAndCopied) {
    const auto shadowDistance = [] { return Ring::Get().GetGoEntityCom<ArchiveAmbient>()->ambNode.maxshadowdis(); };
    const auto setShadowDistance = [](int distance) {
        Ring::Get().GetGoEntityCom<ArchiveAmbient>()->ambNode.set_maxshadowdis(distance);
    };
    NewScene();
    AddProp("pro_box", {1, 0, 0});
    // Saved with the scene, so placing that scene brings 11 into the new one.
    setShadowDistance(11);
    SaveItem(nullptr, "Scene");
    NewScene();
    index = Place("Scene")->index;
    EXPECT_EQ(shadowDistance(), 11);
    // From here on 22 is the user's value. Copying or attaching the instance must not apply the 11
    // from the file again.
    setShadowDistance(22);

    Instance()->GetTransform().SetPosition({0, 0, 5});
    Instance()->SetDirty(Dirty::Relation);
    Attach(Copy(Instance()), AddProp("pro_table", {4, 0, 0}));
    EXPECT_EQ(shadowDistance(), 22);
    // Kept before the instance dissolves, since afterwards it can no longer be asked for its
    // content.
    const auto content = Instance()->prefab;
    Send(Request(Operation::Unpack));
    ASSERT_TRUE(Copy(content));

    SaveAndReload();
    std::vector<Vec3> boxes;
    for (const auto& object : Ring::Get().Collect<ArchiveBase>()) {
        if (object->id == "pro_box") boxes.push_back(object->GetTransform().Position());
    }
    // Three boxes: one in the copy attached to the table, one in the dissolved content and one in
    // the copy of that. All stand where the instance had put them.
    EXPECT_THAT(boxes, testing::AllOf(SizeIs(3), testing::Each(IsNear(Vec3{1, 0, 5}))));
}

TEST_F(Templates, EditingRewritesTheFileAndBringsTheSceneBack) {
    pb::DIYNode item = File();
    // Put in by hand as something that no object in the stage carries, so Save has to take it over
    // from the existing file.
    item.set_thumbnail("picture");
    ASSERT_TRUE(ProtocalTools::WriteMsgToFile(file, item));

    SwitchScene(Operation::BeginEdit);
    EXPECT_EQ(SceneId(), "EditScene");
    const auto table = Find(Editor().GetEditingIndex());
    table->GetTransform().SetPosition({9, 9, 9});
    // Reset goes back to the file's state within the stage. `table` is used again afterwards, so
    // the object has to be the same one, and its box must not be doubled.
    Send(Request(Operation::Reset));
    EXPECT_THAT(table->GetTransform().Position(), IsNear(Vec3{2, 0, 0}));
    ASSERT_THAT(table->AttachedObjects(), SizeIs(1));

    table->AttachedObjects()[0]->GetTransform().SetPosition({2, 7, 0});
    Send(Request(Operation::Save));
    EXPECT_EQ(File().thumbnail(), "picture");
    EXPECT_THAT(File().ids(), ElementsAre("pro_table", "pro_box"));

    SwitchScene(Operation::EndEdit);
    RunFrames();
    EXPECT_EQ(SceneId(), "user");
    EXPECT_THAT(Box()->GetTransform().Position(), IsNear(Vec3{2, 7, 0}));
    // Coming back selects the instance from which the edit was begun.
    EXPECT_EQ(Ring::Get().GetGoEntity<SelectedTarget>(), Ring::GetGoEntity(Instance()->GetObject()));
}

// A whole scene saved as an item is no package: it opens for editing as it is placed, holding its members, and what
// its stage saves opens again, with the members that join the user's scene kept.
TEST_F(Templates, AWholeSceneOpensForEditingSavesAndOpensAgain) {
    NewScene();
    AddProp("pro_box", {1, 0, 0});
    SaveItem(nullptr, "Scene");
    // Counts the saved members that join the user's scene instead of the instance's content.
    // Saving from the stage must not lose them.
    const auto outside = [this] { return std::ranges::count_if(File().node().nodes(), ArchivePrefab::StaysOutside); };
    const auto keptOutside = outside();
    ASSERT_GT(keptOutside, 0) << "the scene's ambient light is saved with it";
    NewScene("user");
    index = Place("Scene")->index;

    // The second round opens what the first one saved, which is the case where a file that lost
    // its scene form would fail.
    for (const Vec3 moved : {Vec3{3, 0, 0}, Vec3{4, 0, 0}}) {
        SwitchScene(Operation::BeginEdit);
        ASSERT_TRUE(Editor().isEditing);
        ASSERT_EQ(SceneId(), "EditScene");
        const auto root = Find(Editor().GetEditingIndex());
        ASSERT_TRUE(root);
        EXPECT_EQ(root->nodeType, pb::Scene);
        const std::vector<Ref<ArchiveBase>> members = root->AttachedObjects();
        const auto box = std::ranges::find(members, std::string("pro_box"), &ArchiveBase::id);
        ASSERT_NE(box, members.end()) << "the stage holds the scene's members";
        (*box)->GetTransform().SetPosition(moved);
        Send(Request(Operation::Save));
        EXPECT_TRUE(ArchiveScene::IsSceneItem(File().node())) << "the file stays a scene item";
        EXPECT_EQ(outside(), keptOutside);
        SwitchScene(Operation::EndEdit);
        RunFrames();
        EXPECT_EQ(SceneId(), "user");
    }
    EXPECT_THAT(TakeErrors(), testing::Not(testing::Contains(HasSubstr("该场景异常"))));
    const auto content = Instance()->prefab;
    ASSERT_TRUE(content);
    const std::vector<Ref<ArchiveBase>> members = content->AttachedObjects();
    const auto box = std::ranges::find(members, std::string("pro_box"), &ArchiveBase::id);
    ASSERT_NE(box, members.end());
    // 4 is the position from the second round, so the instance shows the latest save.
    EXPECT_THAT((*box)->GetTransform().Position(), IsNear(Vec3{4, 0, 0}));
}

TEST_F(Templates, EndingTheEditBeforeItHasBegunLosesNothing) {
    const std::string before = File().SerializeAsString();
    // Queued together instead of sent one by one, so Save and EndEdit are already waiting while
    // the stage still loads.
    for (const auto type : {Operation::BeginEdit, Operation::Save, Operation::EndEdit}) Queue(Request(type));
    // One load leads into the stage and one back to the user's scene.
    for (int load = 0; load < 2; ++load) Await(pb::Command::LoadKuvoSceneFinished);
    EXPECT_FALSE(Editor().isEditing);
    EXPECT_EQ(SceneId(), "user");
    EXPECT_TRUE(Box());
    // The Save came before the stage was ready, so the file must be the same byte for byte.
    EXPECT_EQ(File().SerializeAsString(), before);
}

TEST_F(Templates, ASaveRightBehindTheEditWritesTheUsersScene) {
    SwitchScene(Operation::BeginEdit);
    // Only queued, so the save that follows arrives while the way back to the user's scene is
    // still open.
    Queue(Request(Operation::EndEdit));
    const pb::KuvoScene saved = SaveScene(DataPath("user.scene"));
    EXPECT_EQ(saved.archiveuuid(), "user");
    // The stage holds the table's own objects and no instance, so a count of one also tells the
    // two scenes apart.
    EXPECT_EQ(std::ranges::count(saved.nodes(), pb::Prefab, &pb::ArchiveNode::type), 1);
}

TEST_F(Templates, LoadingAnotherSceneEndsTheEdit) {
    const std::string before = File().SerializeAsString();
    SwitchScene(Operation::BeginEdit);
    NewScene("other");
    AddProp("pro_sphere");  // Under the index that the template's object had.
    // Both come too late, as the edit ended with the new scene. A Save that still trusted the old
    // index would write the sphere into the template.
    for (const auto type : {Operation::Save, Operation::EndEdit}) Send(Request(type));
    RunFrames(5);
    EXPECT_EQ(SceneId(), "other");
    EXPECT_EQ(File().SerializeAsString(), before);
}

TEST_F(Templates, OneThatCannotBeOpenedLeavesTheUserInTheirScene) {
    const auto expectUsersScene = [this] {
        Send(Request(Operation::BeginEdit));
        // No scene load can be awaited when the edit is refused, so some frames are run to let the
        // refusal arrive.
        RunFrames(10);
        EXPECT_FALSE(Editor().isEditing);
        EXPECT_EQ(SceneId(), "user");
        EXPECT_TRUE(Instance());
        EXPECT_THAT(TakeErrors(), testing::Contains(HasSubstr("该场景异常，请重新制作")));
        // The user reads why, where they tapped.
        EXPECT_THAT(tips, testing::Contains(HasSubstr("该场景异常，请重新制作（")));
        // Emptied so that the second call cannot pass on the text from the first.
        tips.clear();
    };
    KuvoLab::EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND,
                                            [this](const std::string& text) { tips.push_back(text); });
    // Read before the file is removed, because the second half writes it back with a change.
    pb::DIYNode item = File();
    std::filesystem::remove(file);
    expectUsersScene();

    // This file can be read but names an object that has not been loaded, so the edit has to fail
    // at a later step than with the file missing.
    item.mutable_node()->set_id("never_loaded");
    ASSERT_TRUE(ProtocalTools::WriteMsgToFile(file, item));
    expectUsersScene();
}

}  // namespace
}  // namespace Kuvo3
