/*
 * Checks display layers, which hide, lock and redraw groups of objects together. Tests put entries
 * straight into the selection list and then send operations; CreateSelected, AddSelected and
 * RemoveSelected act on that list, while the others name a layer by its number. The first fixture
 * uses bare objects without meshes, enough for visibility and locks. The second uses library
 * boxes, whose materials can be watched and which can be saved and loaded.
 */
#include "actor/asset/kuvo_asset.h"
#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "platform/assets/package.h"
#include "platform/assets/package_writer.h"
#include "platform/rendering/renderer.h"
#include "scene/archive/archive_base.h"
#include "scene/assets/assets_com.h"
#include "scene/display_layers/display_layer_com.h"
#include "support/scene_test.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {
namespace {

using Operation = pb::DisplayLayerOperation;
using Entry = Shared<ObjTranInfo>;

class DisplayLayers : public EngineTest {
protected:
    // The default of 0 serves operations that name no existing layer, such as the two that create
    // one.
    void Do(Operation::OperType type, int layer = 0, bool isOn = false) {
        Operation request;
        request.set_opertype(type);
        request.set_layerid(layer);
        request.set_ison(isOn);
        Send(request);
    }
    static Entry AddObject(int index) {
        const auto object = SceneObject::Create("Object")->AddComponent<ArchiveBase>();
        object->Init("1", index);
        // Registered under the same index that Init received, so that the object can also be found
        // by its number.
        Ring::Get().AddGoEntity(object->GetObject(), index);
        return MakeShared<ObjTranInfo>(object->GetTransform(), ObjType::Prop);
    }
    static void Select(std::vector<Entry> entries) { World::Com<ObjSelectCom>()->selectTranList = std::move(entries); }
    static bool IsShown(const Entry& entry) { return entry->transform->GetObject().IsActive(); }
    static bool IsLocked(const Entry& entry) { return entry->archiveBase->tranInfo->islockindisplaylayer(); }

    DisplayLayerCom& layers = *World::Com<DisplayLayerCom>();
    const Entry a = AddObject(1), b = AddObject(2);
};

TEST_F(DisplayLayers, NoNumberIsGivenOutTwice) {
    // Asks for the numbers through a request, so the test sees what the host would see.
    const auto listed = [&] {
        std::vector<int> numbers;
        const auto reply = Ask<Operation>(R"({"operType": "GetData"})");
        for (const auto& layer : reply.infos()) numbers.push_back(layer.layerid());
        return numbers;
    };
    for (int i = 0; i < 3; ++i) Do(Operation::CreateEmpty);
    // The first three layers are 1, 2 and 3. With 2 deleted, the next one must be 4, and showing
    // the unknown layer 9 must not create it.
    Do(Operation::Delete, 2);
    Do(Operation::CreateEmpty);
    Do(Operation::Show, 9, true);
    EXPECT_THAT(listed(), testing::ElementsAre(1, 3, 4));
    // Clearing drops the layers but not the count, so the next number is 5. An empty selection
    // still makes a layer.
    layers.Clear();
    Do(Operation::CreateSelected);
    EXPECT_THAT(listed(), testing::ElementsAre(5));
}

TEST_F(DisplayLayers, MembersFollowTheirLayerUntilTheyLeaveIt) {
    Select({a, b});
    Do(Operation::CreateSelected);
    Do(Operation::Show, 1, false);
    Do(Operation::Lock, 1, true);
    EXPECT_TRUE(!IsShown(a) && IsLocked(a) && layers.IsHideInDisplayLayer(*a) && layers.IsLockInDisplayLayer(*a));

    Select({b});
    // Moving to layer 2 takes this object out of layer 1, which undoes the hiding and the lock.
    // Hiding layer 1 again then no longer reaches it.
    Do(Operation::CreateSelected);
    Do(Operation::Show, 1, false);
    EXPECT_TRUE(IsShown(b) && !IsLocked(b));

    Select({a});
    // There is no layer 9, so the object stays where it is and stays hidden.
    Do(Operation::RemoveSelected, 9);
    EXPECT_FALSE(IsShown(a));
    // The object is in layer 1, yet naming layer 2 releases it: the number has to exist but need
    // not be that of the layer holding the object.
    Do(Operation::RemoveSelected, 2);
    EXPECT_TRUE(IsShown(a) && !IsLocked(a) && !layers.IsInDisplayLayer(*a));

    // Layer 1 is still hidden, so a new member is hidden as soon as it joins.
    Do(Operation::AddSelected, 1);
    EXPECT_FALSE(IsShown(a));
    Do(Operation::Delete, 1);
    EXPECT_TRUE(IsShown(a) && !IsLocked(a) && layers.IsInDisplayLayer(*b));
}

TEST_F(DisplayLayers, ShowingBringsBackOnlyWhatTheLayerHid) {
    const Entry deleted = AddObject(3);
    // The object to be deleted comes first, so a layer that stopped at a missing member would fail
    // to bring back the ones after it.
    Select({deleted, a, b});
    Do(Operation::CreateSelected);
    Do(Operation::Show, 1, false);
    deleted->archiveBase->RemoveFromScene();
    // This object is now also hidden in its own right, so showing the layer must leave it hidden.
    b->archiveBase->SetArchiveActive(false, true);
    a->archiveBase->Archive();  // As every save does.
    RunFrames();

    Do(Operation::Show, 1, true);
    EXPECT_TRUE(IsShown(a));
    EXPECT_FALSE(IsShown(b));
    EXPECT_FALSE(layers.IsInDisplayLayer(*deleted));
}

TEST_F(DisplayLayers, HandlesAreHiddenWithoutTheirActorAndFoundAgainByPath) {
    const auto control = SceneObject::Create("Hand", a->transform)->AddComponent<IKCtrl>();
    const Ref<SceneObject> arm = SceneObject::Create("Arm", a->transform);
    // The bone sits below the selected arm, which has no such component itself. The layer has to
    // reach it through the arm's children.
    const auto bone = SceneObject::Create("Finger", arm->GetTransform())->AddComponent<FKBone>();
    Select({MakeShared<ObjTranInfo>(control->GetTransform(), ObjType::IK),
            MakeShared<ObjTranInfo>(arm->GetTransform(), ObjType::FK)});
    Do(Operation::CreateSelected);
    layers.SaveLayerDatas();
    // The round trip makes the layer find its members again by path, so the checks below apply to
    // what was loaded.
    layers.LoadLayerDatas();

    Do(Operation::Show, 1, false);
    Do(Operation::Lock, 1, true);
    EXPECT_TRUE(IsShown(a) && !IsLocked(a));
    EXPECT_TRUE(!control->activeInDisplayer && control->lockInDisplayer);
    EXPECT_TRUE(!bone->activeInDisplayer && bone->lockInDisplayer);
    // Looked up by transform, because the entries made for the selection above need not be the
    // ones in use after the load.
    EXPECT_TRUE(layers.IsHideInDisplayLayer(*World::Com<ObjSelectCom>()->objDic.at(arm->GetTransform())));
}

/// Two library boxes in layer 1, for the ways a layer is drawn.
class LayerBorders : public SceneTest {
protected:
    LayerBorders() {
        World::Com<ObjSelectCom>()->selectTranList = {EntryOf(box), EntryOf(other)};
        // This is the first layer of the scene, so the tests can name it as layer 1.
        Send<Operation>(R"({"operType": "CreateSelected"})");
    }
    static Entry EntryOf(Ref<ArchiveBase> object) {
        return MakeShared<ObjTranInfo>(object->GetTransform(), ObjType::Prop);
    }
    static std::vector<Shared<Material>> MaterialsOf(Ref<ArchiveBase> object) {
        return object->GetComponentInChildren<Renderer>()->materials;
    }
    void DrawAsLines(bool isOn) {
        Operation request;
        request.set_opertype(Operation::ChangeBorderType);
        request.set_layerid(1);
        request.set_ison(isOn);
        Send(request);
    }

    const Ref<ArchiveBase> box = AddProp(), other = AddProp("pro_box", {3, 0, 0});
    // Copied before any layer is drawn differently. It must stay below the boxes, since members
    // are initialized in the order of declaration.
    const std::vector<Shared<Material>> own = MaterialsOf(box);
};

TEST_F(LayerBorders, LinesDrawEveryMemberPlainAndShadingBringsBackItsOwnMaterials) {
    DrawAsLines(true);  // Without the package of plain materials there is nothing to draw lines with.
    EXPECT_EQ(MaterialsOf(box), own);

    World::Com<AssetsCom>()->LoadAsset("basic_mat", LibraryPath("mat/basic/basic_mat"));
    DrawAsLines(true);
    const Shared<Material> plain =
        World::Com<AssetsCom>()->GetAsset("basic_mat")->bundle->Load<Material>("kuvo3_Normal");
    // A null material would make the comparisons below meaningless.
    ASSERT_TRUE(plain);
    EXPECT_THAT(MaterialsOf(box), testing::Each(plain));
    EXPECT_THAT(MaterialsOf(other), testing::Each(plain));

    DrawAsLines(false);
    EXPECT_EQ(MaterialsOf(box), own);
    EXPECT_EQ(MaterialsOf(other), own);
}

TEST_F(LayerBorders, APackageWithoutThePlainMaterialLeavesTheMaterialsAlone) {
    // The package has the expected name but holds only a text file, so the package itself is found
    // and the search for the material inside it fails.
    PackageWriter writer("basic_mat");
    writer.AddText("readme.txt", "no materials here");
    writer.Save(DataPath("basic_mat.kvb"));
    World::Com<AssetsCom>()->LoadAsset("basic_mat", DataPath("basic_mat.kvb"));

    DrawAsLines(true);
    // Once for each member.
    EXPECT_THAT(TakeErrors(), testing::AllOf(testing::SizeIs(2), testing::Each("Cant Find normalMat!!!")));
    EXPECT_EQ(MaterialsOf(box), own);
}

// Layers are not saved. A box loaded back from a file is in no layer, so no layer's lock may stay on it; one whose own
// node is put back while its locked layer holds it stays locked.
TEST_F(LayerBorders, ALockLeavesAnObjectWithTheLayerThatHeldIt) {
    Send<Operation>(R"({"layerID": 1, "operType": "Lock", "isOn": true})");
    ASSERT_TRUE(box->tranInfo->islockindisplaylayer());
    // Restoring an object in place does not take it out of its layer, so the lock must survive.
    box->Unpack(box->Archive());
    EXPECT_TRUE(box->tranInfo->islockindisplaylayer());

    // Kept as a number, because the reload replaces the object and the old reference cannot be
    // used to find the new one.
    const int index = box->index;
    SaveAndReload();
    const Ref<ArchiveBase> loaded = Find(index);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->tranInfo->islockindisplaylayer()) << "no layer could unlock it";
    World::Com<ObjSelectCom>()->selectTranList = {EntryOf(loaded)};
    Send<Operation>(R"({"operType": "CreateSelected"})");
    const auto layers = Ask<Operation>(R"({"operType": "GetData"})").infos();
    // The layer made by the fixture outlives the load, now without this box, and the new one comes
    // second in the list.
    ASSERT_EQ(layers.size(), 2);
    // The number is read from the reply instead of assumed. Doubled braces are how the format
    // string writes literal ones.
    Send<Operation>(fmt::format(R"({{"layerID": {}, "operType": "Lock", "isOn": true}})", layers[1].layerid()).c_str());
    EXPECT_TRUE(loaded->tranInfo->islockindisplaylayer()) << "a layer made after the load locks it";
}

}  // namespace
}  // namespace Kuvo3
