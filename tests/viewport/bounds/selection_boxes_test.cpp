/*
 * Follows the oriented box that appears round a selected prop. The fixture turns the boxes on and
 * adds one prop; the tests tap it, send edits and undos as messages, and run frames before they
 * look at the box. BoxOf finds the box through its target, so a test can tell whether an object
 * has one and whether it is still the same one.
 */
#include "core/preferences/preference_setting_com.h"
#include "core/world/ring.h"
#include "viewport/bounds/bound_box.h"
#include "viewport/bounds/bound_box_com.h"
#include "viewport/selection/selection_test.h"

namespace Kuvo3 {
namespace {

/// A prop picked by taps, with oriented boxes switched on.
class SelectionBoxes : public SelectionTest {
protected:
    SelectionBoxes() {
        PreferenceSettingCom::Values().isOBB = true;
        prop = AddProp("pro_box", kZero);
        RunFrames(2);
    }
    ~SelectionBoxes() override { PreferenceSettingCom::Values().isOBB = false; }

    Ref<BoundBox> BoxOf(const ArchiveBase& object) const {
        // Boxes that are not in use or that belong to another object are passed over; null means
        // that the object has no box at present.
        for (const Ref<BoundBox>& box : Ring::Get().Collect<BoundBox>()) {
            if (box->isUser && box->target.Get() == &object.GetTransform()) return box;
        }
        return nullptr;
    }

    Ref<ArchiveBase> prop;
};

TEST_F(SelectionBoxes, ATappedObjectHasItsOrientedBoxUntilItIsLetGo) {
    Tap(*prop);
    ASSERT_EQ(Selected(), std::vector{prop->index});
    const Ref<BoundBox> box = BoxOf(*prop);
    ASSERT_TRUE(box) << "the selection hands its list to the oriented boxes";
    EXPECT_TRUE(box->GetObject().IsActive());

    TapEmptySpace();
    EXPECT_FALSE(BoxOf(*prop));
}

TEST_F(SelectionBoxes, TheBoxStaysOnItsObjectWhateverMovesIt) {
    Tap(*prop);
    const Ref<BoundBox> box = BoxOf(*prop);
    ASSERT_TRUE(box);
    // Taken before the first edit, as the later checks are relative to them.
    const Vec3 centre = box->GetTransform().Position(), size = box->GetTransform().LocalScale();
    const auto edit = [&](const char* axis, float value) {
        // Doubled braces come out of fmt as single ones, and the lone pairs take the index, the
        // axis and the value.
        Send<pb::EditChannelBoxNode>(fmt::format(R"({{"operType": "SetCurValue", "optIndex": {}, "cAxis": "{}", )"
                                                 R"("optValue": {}}})",
                                                 prop->index, axis, value)
                                         .c_str());
        RunFrames();
    };

    edit("MoveX", 2);
    EXPECT_THAT(box->GetTransform().Position(), IsNear(centre + Vec3{2, 0, 0}));
    Send<pb::OperHistory>(R"({"operType": "Last"})");
    RunFrames();
    EXPECT_THAT(box->GetTransform().Position(), IsNear(centre)) << "an undo takes the box back with the object";

    edit("RotateY", 90);
    EXPECT_THAT(box->GetTransform().Rotation(), IsNear(prop->GetTransform().Rotation()));
    // The prop is already turned by 90 degrees here, but the scale is local, so it is still the
    // box's x that doubles.
    edit("ScaleX", 2);
    EXPECT_THAT(box->GetTransform().LocalScale(), IsNear(Vec3{2 * size.x, size.y, size.z}));
    // The same box has followed all the edits; it was not replaced by a new one.
    EXPECT_EQ(BoxOf(*prop), box);
}

TEST_F(SelectionBoxes, AnEditThatNamesAnotherObjectMovesTheBoxOntoIt) {
    const Ref<ArchiveBase> other = AddProp("pro_box", Vec3{3, 0, 0});
    RunFrames(2);
    Tap(*prop);
    ASSERT_TRUE(BoxOf(*prop));
    // The prop is still selected while the message names the other object by its index, so the
    // edit itself has to change the selection.
    Send<pb::EditChannelBoxNode>(
        fmt::format(R"({{"operType": "SetCurValue", "optIndex": {}, "cAxis": "MoveY", "optValue": 1}})", other->index)
            .c_str());
    RunFrames();
    EXPECT_EQ(Selected(), std::vector{other->index});
    EXPECT_FALSE(BoxOf(*prop));
    const Ref<BoundBox> box = BoxOf(*other);
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->GetTransform().Position().x, 3, 1e-3f);
}

}  // namespace
}  // namespace Kuvo3
