/*
 * Checks drives, named sliders that move the bones of a figure or a whole prop by a share of a
 * recorded motion. A drive is found only once its package is loaded, so the Drives fixture loads
 * the default one before each test body, while DriveLists loads packages itself to vary their
 * order. Slide changes a value by message, and the tests then read transforms; lists and begin
 * frames are asked of the driver directly.
 */
#include "platform/assets/package_writer.h"
#include "posing/drives/actor_driver_com.h"
#include "support/posing_test.h"

namespace Kuvo3 {
namespace {

class Drives : public PosingTest {
protected:
    Drives() { World::Com<AssetsCom>()->LoadAsset("drive_default", LibraryPath("drive/drive_default")); }

    static ActorDriverCom& Driver() { return *World::Com<ActorDriverCom>(); }

    // Values here run from 0 to 100. The rest value differs by drive, 50 for one that bends both
    // ways and 0 for a fist, so 0 is not always neutral.
    void Slide(Ref<ArchiveBase> object, const std::string& name, int value) {
        pb::ActorDriveOperation operation;
        operation.set_objindex(object->index);
        operation.set_opername(name);
        operation.set_opervalue(value);
        Send(operation);
    }
};

TEST_F(Drives, AddToThePoseFromTheirRestValue) {
    const auto actor = AddFigure();
    Transform& ankle = Bone(HumanBone::LeftFoot);
    Slide(actor, "LeftFoot_脚踝", 50);
    EXPECT_THAT(ankle.LocalRotation(), IsNear(Quat{}, 0.01f));
    Slide(actor, "LeftFoot_脚踝", 80);
    // 80 lies 30 steps above the rest value of 50 and turns the ankle by 24 degrees, which is 0.8
    // degrees a step.
    EXPECT_THAT(ankle.LocalRotation(), IsNear(Quat::Euler(24, 0, 0), 0.05f));

    const Quat edit = Quat::Euler(0, 30, 0);
    ankle.SetLocalRotation(edit * ankle.LocalRotation());
    // Going back to 50 takes away just the drive's own 24 degrees, so the edit made by hand in
    // between remains.
    Slide(actor, "LeftFoot_脚踝", 50);
    Slide(actor, "NoSuchDrive", 10);
    EXPECT_THAT(ankle.LocalRotation(), IsNear(edit, 0.05f));
    EXPECT_EQ(actor->GetDriveValue("NoSuchDrive"), ArchiveBase::kNoDriveValue);

    // A keyed bone starts anew in each frame, so it moves on from the key before.
    const auto allKeyed = [](Transform&, std::string_view) { return true; };
    Driver().PlayDriveAnim(actor->index, "LeftFoot_脚踝", 100, -1, allKeyed);
    Driver().PlayDriveAnim(actor->index, "LeftFoot_脚踝", 100, 75, allKeyed);
    // 20 degrees are 25 steps of 0.8 degrees, the gap between the values 100 and 75.
    EXPECT_THAT(ankle.LocalRotation(), IsNear(edit * Quat::Euler(20, 0, 0), 0.05f));
}

TEST_F(Drives, EveryDefaultOneMovesBothSidesAlike) {
    const auto actor = AddFigure();
    // Places are taken relative to the rig, so that its middle plane is x = 0 wherever the figure
    // stands.
    const auto bones = [&] {
        std::vector<Vec3> places;
        for (const auto& bone : Bone(HumanBone::Hips).GetComponentsInChildren<Transform>(Inactive::Include)) {
            if (bone->GetName().starts_with("J_"))
                places.push_back(rig->GetTransform().InverseTransformPoint(bone->Position()));
        }
        return places;
    };
    const auto drives = Driver().GetAllDriveById("drive_default", "", false);
    EXPECT_EQ(Driver().GetDriveValuesByIndex(actor->index).size(), drives.size());
    for (const DriveInfo& drive : drives) {
        EXPECT_EQ(drive.fileName, drive.type + "_" + drive.displayName);
        if (!drive.type.starts_with("Left")) continue;
        // Cuts the four letters of "Left": "LeftFoot_脚踝" becomes "RightFoot_脚踝".
        const std::string twin = "Right" + drive.fileName.substr(4);
        const std::vector<Vec3> rest = bones();
        for (const std::string& name : {drive.fileName, twin}) Slide(actor, name, 100);

        float travel = 0, lean = 0;
        for (size_t i = 0; const Vec3 place : bones()) {
            travel += Distance(place, rest[i++]);
            // In a mirrored pose the x of each left bone cancels that of its right twin, so the
            // sum stays near 0.
            lean += place.x;
        }
        // An unmoved figure is balanced too, so the balance below proves something only if the
        // bones have travelled.
        EXPECT_GT(travel, 0.02f) << drive.fileName;
        EXPECT_NEAR(lean, 0, 0.001f) << drive.fileName;
        // Drives add to the pose, so both go back to their rest value before the next pair is
        // measured.
        for (const std::string& name : {drive.fileName, twin}) Slide(actor, name, drive.beginFrame);
    }
}

/// Whether the actor's own package is read before the default one.
class DriveLists : public PosingTest, public testing::WithParamInterface<bool> {};

TEST_P(DriveLists, AnActorsOwnDrivesAreJoinedByTheDefaultOnesWhicheverIsReadFirst) {
    const bool ownFirst = GetParam();
    ActorDriverCom& driver = *World::Com<ActorDriverCom>();
    const auto load = [](const std::string& id) { World::Com<AssetsCom>()->LoadAsset(id, LibraryPath("drive/" + id)); };
    if (ownFirst) {
        load("drive_ch_vriod_002");
        // Asking now makes the driver list the actor's drives before the default ones are known;
        // the later call must still include those.
        EXPECT_EQ(driver.GetAllDriveById("drive_ch_vriod_002", "", false).size(), 2u);
    }
    load("drive_default");
    if (!ownFirst) load("drive_ch_vriod_002");
    const std::vector<DriveInfo> drives = driver.GetAllDriveById("drive_ch_vriod_002", "", false);
    ASSERT_EQ(drives.size(), 2 + driver.GetAllDriveById("drive_default", "", false).size());
    // The actor's own drives come before the default ones in either order of loading.
    EXPECT_EQ(drives.front().fileName, "Body_&_tall");
    EXPECT_EQ(driver.GetDriveBeginFrame("ch_vriod_002", "RightHand_手腕"), 50);
}

INSTANTIATE_TEST_SUITE_P(Orders, DriveLists, testing::Bool());

TEST_F(Drives, TheBeginFrameIsKnownBeforeAnythingListedTheDrives) {
    // Sampling asks first; the wrist rests at 50 both ways, the fist at 0, and a drive that no list has answers -1.
    EXPECT_EQ(Driver().GetDriveBeginFrame("pro_box", "RightHand_手腕"), 50);
    // Only the default package is loaded here, so the answers for this prop come from the default
    // list.
    EXPECT_EQ(Driver().GetDriveBeginFrame("pro_box", "LeftHand_握拳"), 0);
    EXPECT_EQ(Driver().GetDriveBeginFrame("pro_box", "NoSuchDrive"), -1);
}

TEST_F(Drives, APropTakesThePoseAtThatShareOfItsOwnDrive) {
    // The height runs from 1 to 3 over two seconds, so a value of 50 means second 1 and a height
    // of 2.
    const auto lift = Msg<pb::KuvoAnim>(R"({"node_data": [{"relatePath": "root", "curve": [{
        "keyPath": "localPosition.y", "framelist": [{"time": 0, "value": 1}, {"time": 2, "value": 3}]}]}]})");
    PackageWriter package("drive/drive_pro_box");
    package.AddText("Lift.bytes", lift.SerializeAsString());
    package.Save(DataPath("drive.kvb"));
    // The id is the prop's own with "drive_" in front, which ties the package to pro_box.
    World::Com<AssetsCom>()->LoadAsset("drive_pro_box", DataPath("drive.kvb"));

    const auto box = AddProp("pro_box", {5, 9, 0});
    // Sent twice to show that a prop is set to the pose rather than moved by it: its height of 9
    // gives way to 2 and stays there, while x and z, which have no curve, are kept.
    for (int i = 0; i < 2; ++i) Slide(box, "Lift", 50);
    EXPECT_THAT(box->GetTransform().Position(), IsNear(Vec3{5, 2, 0}));
}

}  // namespace
}  // namespace Kuvo3
