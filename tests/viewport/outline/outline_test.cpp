/*
 * Checks through the selection and highlight calls when a box is outlined, in which colour and for
 * how long. The fixture puts two boxes before the camera, and each test chooses or highlights
 * boxes, lets frames or seconds run, then reads the outline colours back from the renderers'
 * materials. A lone choice gives a flash that ends by itself, while several chosen objects keep
 * steady outlines. The last test compares rendered pictures instead of materials.
 */
#include "actor/materials/material_com.h"
#include "core/preferences/preference_setting_com.h"
#include "platform/assets/resources.h"
#include "platform/graphics/material.h"
#include "scene/archive/archive_com.h"
#include "scene/cameras/view_test.h"
#include "viewport/gizmo/ext_transform.h"
#include "viewport/input/input_com.h"
#include "viewport/outline/play_highlight_anim.h"
#include "viewport/selection/obj_select_com.h"

namespace Kuvo3 {
namespace {

class Outlines : public ViewTest {
protected:
    explicit Outlines(Drawing drawing = Drawing::Off) : ViewTest(drawing) {
        left = AddBox({-0.6f, 0, 0});
        right = AddBox({0.6f, 0, 0});
        LookFrom({0, 1.5f, -4}, {0, 0.3f, 0});
    }

    // Returns the box through the archive component's current baseIndex, so the lookup has to
    // follow its own Send directly, before another object is added.
    Ref<ArchiveBase> AddBox(Vec3 position) {
        pb::AddProp request;
        request.set_id("pro_box");
        request.set_path(Resources::InstallFolder() / "library/pro/pro_box.kvb");
        Send(request);
        const Ref<ArchiveBase> box = Ring::Get().Find<ArchiveBase>(World::Com<ArchiveCom>()->baseIndex);
        box->GetTransform().SetPosition(position);
        return box;
    }
    void Choose(const ArchiveBase& box) {
        World::Com<InputCom>()->SelectTargetObject(Ring::GetGoEntity(box.GetObject()), true, false, true);
        RunFrames();
    }
    // Doubled braces are literal braces to fmt, so "Multi" becomes {"mode": "Multi"}. The mode is
    // pasted in unescaped and must not hold quotes.
    void SetMode(const char* mode) { Send<pb::SetSelectionMode>(fmt::format(R"({{"mode": "{}"}})", mode).c_str()); }

    /// The outline materials on the object's renderers, one list per renderer.
    static std::vector<std::vector<Color>> Outline(const ArchiveBase& object) {
        // A renderer without an outline still adds an empty list, so a box with one plain renderer
        // gives {{}} and one with a yellow outline gives {{yellow}}. Inactive children count too,
        // and empty material slots are skipped.
        std::vector<std::vector<Color>> colors;
        for (const Ref<Renderer>& renderer : object.GetComponentsInChildren<Renderer>(Inactive::Include)) {
            auto& mine = colors.emplace_back();
            for (const Shared<Material>& material : renderer->materials) {
                if (material && material->GetShader()->name == "Custom/Outline")
                    mine.push_back(material->GetColor("_Color"));
            }
        }
        return colors;
    }
    // Each renderer must carry exactly one outline of this colour, so an outline added twice
    // fails. The empty check is needed because all_of is true for an object with no renderers.
    static bool IsOutlinedIn(const ArchiveBase& object, Color color) {
        const auto all = Outline(object);
        return !all.empty() && std::ranges::all_of(all, [&](const auto& one) { return one == std::vector{color}; });
    }
    static bool IsPlain(const ArchiveBase& object) {
        return std::ranges::all_of(Outline(object), [](const auto& one) { return one.empty(); });
    }

    Ref<ArchiveBase> left, right;
};

// The same boxes and camera with drawing turned on, for the test that compares pictures.
class DrawnOutlines : public Outlines {
protected:
    DrawnOutlines() : Outlines(Drawing::On) {}
};

// Of several chosen objects the last is yellow and the others white; a lone flash starts yellow.
constexpr Color kYellow{1, 1, 0, 1}, kWhite{1, 1, 1, 1};

TEST_F(Outlines, OneObjectFlashesAndTheFlashGoesByItself) {
    Choose(*right);
    EXPECT_TRUE(IsOutlinedIn(*right, kYellow));
    EXPECT_TRUE(IsPlain(*left));
    // The flash must still be there after 1.1 seconds, since front().front() needs an outline to
    // read, and be gone after 1.4.
    RunSeconds(1.1);
    EXPECT_LT(Outline(*right).front().front().a, 1) << "It fades";
    RunSeconds(0.3);
    EXPECT_TRUE(IsPlain(*right));
    EXPECT_FALSE(right->GetComponent<PlayHighlightAnim>());
}

TEST_F(Outlines, FlashesThatShareAMaterialEachGoByThemselves) {
    // Four quick picks: the fourth flash takes the first one's material while the first is still showing.
    std::vector<Ref<ArchiveBase>> boxes{left, right, AddBox({0, 0, 0.6f}), AddBox({0, 0, -0.6f})};
    // No frames run between these calls, so all four flashes overlap.
    for (const Ref<ArchiveBase>& box : boxes) ExtTransform::SetHighlightShow(box->GetTransform());
    RunSeconds(1.5);
    for (const Ref<ArchiveBase>& box : boxes) {
        EXPECT_TRUE(IsPlain(*box));
        EXPECT_FALSE(box->GetComponent<PlayHighlightAnim>());
    }
    // A seventh flash takes that material once more, and lights no box but its own.
    for (const Ref<ArchiveBase>& box : {boxes[1], boxes[2], boxes[3]})
        ExtTransform::SetHighlightShow(box->GetTransform());
    // With three materials in turn, flashes 1, 4 and 7 share one. The first box flashed in it, so
    // it would light up again here if its renderer still held it.
    EXPECT_TRUE(IsPlain(*boxes[0]));
}

// An object chosen alone flashes, and turns steady when another joins it in time. Flashes take their materials from a
// pool of three, as the 3D notes' do each time a note is chosen: the third flash after it takes the pool's material
// that it flashed in, and must not paint the steady outline in its fading colour.
TEST_F(Outlines, AFlashTurnedSteadyKeepsItsColourWhateverFlashesLater) {
    // Chosen before the mode changes, so that this box starts as a flash and not as a steady
    // outline.
    Choose(*left);
    SetMode("Multi");
    Choose(*right);
    ASSERT_TRUE(IsOutlinedIn(*left, kWhite));
    for (const Vec3 at : {Vec3{0, 0, 0.6f}, Vec3{0, 0, -0.6f}, Vec3{0, 0, 1.8f}}) {
        ExtTransform::SetHighlightShow(AddBox(at)->GetTransform());
    }
    // Longer than a flash lasts, so a steady outline tied to a flash's fading or removal would
    // show it by now.
    RunSeconds(2);
    EXPECT_TRUE(IsOutlinedIn(*left, kWhite));
    EXPECT_TRUE(IsOutlinedIn(*right, kYellow));
}

TEST_F(Outlines, SeveralObjectsKeepOneSteadyOutlineEachAndTheLastIsYellow) {
    SetMode("Multi");
    // Repeating the cycle catches outlines that pile up or are left behind by an earlier round.
    for (int round = 0; round < 3; ++round) {
        Choose(*left);
        Choose(*right);
        EXPECT_TRUE(IsOutlinedIn(*left, kWhite)) << round;
        EXPECT_TRUE(IsOutlinedIn(*right, kYellow)) << round;
        World::Com<ObjSelectCom>()->UpdateHighlightShow(true);
        World::Com<InputCom>()->UnSelectTargetObject(false);
        EXPECT_TRUE(IsPlain(*left) && IsPlain(*right)) << round;
    }
    Choose(*left);
    Choose(*right);
    RunSeconds(2);
    EXPECT_TRUE(IsOutlinedIn(*right, kYellow)) << "A steady outline stays";
}

TEST_F(Outlines, WithThePreferenceOffNothingNewIsOutlinedButOldOutlinesGo) {
    SetMode("Multi");
    Choose(*left);
    Choose(*right);
    PreferenceSettingCom::Values().isOutline = false;
    ExtTransform::SetHighlightShow(right->GetTransform());
    // The list holds only the right box: the left one loses its outline, while the right keeps the
    // yellow it had before the preference went off.
    ExtTransform::SetHighlightShow({right->GetTransform()}, true);
    EXPECT_TRUE(IsPlain(*left));
    EXPECT_TRUE(IsOutlinedIn(*right, kYellow));
    left->GetObject().SetActive(false);
    // An empty list clears the outlines that remain, here with an inactive box in the scene.
    ExtTransform::SetHighlightShow({}, true);
    EXPECT_TRUE(IsPlain(*right));
    // The checks above are all EXPECT, which carries on after a failure, so this line is still
    // reached; a failed ASSERT would return with the preference off.
    PreferenceSettingCom::Values().isOutline = true;
}

TEST_F(Outlines, AnOutlineLeavesTheOtherMaterialsAsTheyAreNow) {
    SetMode("Multi");
    Choose(*right);
    Renderer& renderer = *right->GetComponentInChildren<Renderer>();
    const Shared<Material> swapped = MakeShared<Material>("Kuvo/Unlit");
    // Swapped while the outline is on: removing the outline must take out that material alone,
    // because putting back a list remembered from the time of choosing would undo the swap.
    renderer.materials.front() = swapped;
    World::Com<InputCom>()->UnSelectTargetObject(false);
    ASSERT_FALSE(renderer.materials.empty());
    EXPECT_EQ(renderer.materials.front(), swapped);
    EXPECT_TRUE(IsPlain(*right));
}

TEST_F(Outlines, AMaterialPutOnAndTakenOffLeavesTheOutlineToTheSelection) {
    SetMode("Multi");
    Choose(*left);
    Choose(*right);
    MaterialCom& materials = *World::Com<MaterialCom>();
    Renderer& renderer = *right->GetComponentInChildren<Renderer>();
    // Read while the box is outlined, so this relies on the outline standing behind the box's own
    // material in the list.
    const Shared<Material> own = renderer.materials.front();
    const Shared<Material> plain = MakeShared<Material>("Kuvo/Unlit");

    // Over a material put on and taken off while it is selected, the object stays outlined as it was.
    materials.ChangeMat(*right, plain);
    EXPECT_TRUE(IsOutlinedIn(*right, kYellow));
    materials.RestoreOriginMat(right->index);
    EXPECT_TRUE(IsOutlinedIn(*right, kYellow));

    // Taken off after the object has left the selection, it brings back no outline.
    materials.ChangeMat(*right, plain);
    World::Com<ObjSelectCom>()->UpdateHighlightShow(true);
    World::Com<InputCom>()->UnSelectTargetObject(false);
    materials.RestoreOriginMat(right->index);
    EXPECT_TRUE(IsPlain(*right));
    // IsPlain looks only for outlines, so the size is what shows that the temporary material has
    // gone as well.
    ASSERT_EQ(renderer.materials.size(), 1u);
    EXPECT_EQ(renderer.materials.front(), own);
}

TEST_F(Outlines, ASavedSceneKeepsNoOutline) {
    SetMode("Multi");
    Choose(*left);
    Choose(*right);
    SaveAndLoad();
    int renderers = 0;
    for (const Ref<ArchiveBase>& box : Ring::Get().Collect<ArchiveBase>()) {
        if (box->id != "pro_box") continue;
        EXPECT_TRUE(IsPlain(*box));
        for (const Ref<Renderer>& renderer : box->GetComponentsInChildren<Renderer>(Inactive::Include)) {
            // The count also catches an extra material that IsPlain would not recognise by its
            // shader name.
            EXPECT_EQ(renderer->materials.size(), 1u) << renderer->GetName();
            ++renderers;
        }
    }
    // One renderer for each of the two boxes. Without this total the loop would pass even if no
    // box came back from the save.
    EXPECT_EQ(renderers, 2);
}

TEST_F(DrawnOutlines, TheOutlineShowsAroundTheObjectAndLeavesNoTrace) {
    const Image before = Picture();
    SetMode("Multi");
    Choose(*left);
    Choose(*right);
    const Image outlined = Picture();
    SavePicture("outlines", outlined);
    // Pure yellow (255, 255, 0) passes here and fails isWhite on blue; pure white does the
    // reverse, so no pixel counts for both.
    const auto isYellow = [](Color32 c) { return c.r > 200 && c.g > 200 && c.b < 80; };
    const auto isWhite = [](Color32 c) { return c.r > 235 && c.g > 235 && c.b > 235; };
    // Counted against the picture taken before choosing, so yellow already in the scene does not
    // pass for an outline.
    EXPECT_GT(std::ranges::count_if(outlined.pixels, isYellow), std::ranges::count_if(before.pixels, isYellow) + 50);
    EXPECT_GT(std::ranges::count_if(outlined.pixels, isWhite), std::ranges::count_if(before.pixels, isWhite) + 50);

    World::Com<InputCom>()->UnSelectTargetObject(false);
    EXPECT_LE(Difference(Picture(), before), 2);
}

}  // namespace
}  // namespace Kuvo3
