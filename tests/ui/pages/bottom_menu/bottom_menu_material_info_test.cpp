// The material page on a selected prop, driven by taps and typing: its own material's rows, values sent as typed,
// colours from the board, and the ready-made materials.

#include "actor/materials/material_com.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "devtools/host/ui_probe.h"
#include "platform/assets/resources.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "scene/actors/archive_actor.h"
#include "scene/props/archive_prop.h"
#include "ui/pages/bottom_menu/bottom_page_test.h"
#include "ui/widgets/colour/hsv_color_board.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

using KuvoLab::BottomMenuMaterialInfo;
using testing::ElementsAre;
using testing::IsEmpty;

// Puts a box prop into the scene, selects it with a tap on the screen and opens the material
// category, so a test starts with the category's four toggles showing. Input then reaches the page
// in two ways: taps and typing go through the buttons, and events posted to the page's own keys go
// to it directly. The results are read back from the queued commands, the labels of the rows and,
// for a ready-made material, from the box itself.
class MaterialPage : public BottomPageTest {
protected:
    MaterialPage() {
        pb::AddProp prop;
        prop.set_id("pro_box");
        prop.set_path((Resources::InstallFolder() / "library/pro/pro_box.kvb").string());
        Queue(prop);
        RunUntil([] { return bool(Ring::Get().GetGoEntityCom<ArchiveProp>()); }, "the prop");
        RunFrames(2);
        // Looked up after the wait, because the prop is built some frames after its command is
        // queued.
        box = Ring::Get().GetGoEntityCom<ArchiveProp>();
        // The tap has to land on the box, so its world position is projected through the main
        // camera to a screen point. The selection is then waited for before the category is opened
        // on it.
        const Vec3 point = World::Com<LayerCom>()->mainCamera()->WorldToScreenPoint(box->GetTransform().Position());
        KuvoLab::UiProbe::FeedTap({point.x, point.y});
        RunUntil([] { return bool(Ring::Get().GetGoEntity<SelectedTarget>()); }, "the prop's selection");
        RunFrames(2);
        using enum ButtonType;
        const std::string_view key = BottomMenuMaterialInfo::evtKey;
        OpenCategory("材质", {RowButton("随机", ExtendToggle, ButtonState::UnSelected, key),
                              RowButton("自带", ExtendToggle, ButtonState::UnSelected, key),
                              RowButton("已购", ExtendToggle, ButtonState::UnSelected, key),
                              RowButton("自制", ExtendToggle, ButtonState::UnSelected, key)});
    }

    /// The property sent last.
    std::tuple<std::string, std::string, float> Sent() const {
        // Reads the float value alone. A colour travels in colorvalue, which the colour test reads
        // for itself.
        const auto operation = LastQueued<pb::MaterialOperation>();
        return {operation.partname(), operation.operkeyvalue().key(), operation.operkeyvalue().floatvalue()};
    }

    Ref<ArchiveProp> box;
};

TEST_F(MaterialPage, APropsWholeMaterialShowsItsValuesAndSendsWhatIsTyped) {
    queued.clear();
    Tap("自带");
    EXPECT_EQ(LastQueued<pb::GetMaterialData>().index(), box->index) << "asked for at once";
    // The request goes out with the tap, but its answer comes later. Row 2 is therefore still
    // empty here and is checked again after a short run.
    EXPECT_THAT(Labels(2), IsEmpty());
    RunSeconds(0.1);
    EXPECT_THAT(Labels(2), ElementsAre("使用", "编辑"));

    Tap("编辑");
    EXPECT_THAT(Labels(3), ElementsAre("整体材质"));
    Tap("整体材质");
    EXPECT_THAT(Labels(5), ElementsAre("编辑", "0/0/1", "0/0/1"));

    // A tap on a box only begins typing: the profile holds no smoothness yet, and none is sent for it.
    queued.clear();
    Tap("0", 2);
    EXPECT_THAT(QueuedMethods(), IsEmpty());
    EXPECT_EQ(Matches("0").size(), 2u) << "both boxes still show 0";

    Fill("0", "0.75", 2);
    EXPECT_EQ(Sent(), std::make_tuple(std::string("整体"), std::string("Smoothness"), 0.75f));
    // Beyond the bound, the box keeps to it.
    Fill("0", "1.5", 1);
    // The bound of this box is 1, so the typed 1.5 is sent as 1.0 instead of being dropped.
    EXPECT_EQ(Sent(), std::make_tuple(std::string("整体"), std::string("Metallic"), 1.0f));

    // Words that parse as numbers but are none, which every bound lets through.
    queued.clear();
    // The standard number parsers accept these spellings in either case and with a minus sign, so
    // a parse that succeeds does not prove that the text is a number fit to send. The label posted
    // with each joins the part and the property with an underscore.
    for (const char* text : {"nan", "-NaN", "inf", "-infinity"}) {
        EventManager::Post(KuvoLab::PageRows::Texts(BottomMenuMaterialInfo::valueKey), std::string(text),
                           std::any(std::string("整体_Smoothness")));
    }
    EXPECT_THAT(QueuedMethods(), IsEmpty());
}

// The board holds the screen while it is open: it is closed by its own button, and the page stops listening once the
// colour button is switched off.
TEST_F(MaterialPage, AColourFollowsTheBoardUntilItsButtonIsSwitchedOff) {
    Tap("自带");
    RunSeconds(0.1);
    Tap("编辑");
    Tap("整体材质");
    Tap("编辑", 1);  // The colour's: row 5 lies above the own row.
    ASSERT_FALSE(SceneObject::FindAll<KuvoLab::HSVColorBoard>().empty()) << "the board opens";

    queued.clear();
    // Posted to the board's listeners instead of picked on the board, which makes the colour
    // exact: the red 1, 0, 0, 1 must arrive as 255, 0, 0, 255.
    KuvoLab::PostColorBoard({std::string("取色"), Color{1, 0, 0, 1}});
    const auto picked = LastQueued<pb::MaterialOperation>();
    EXPECT_EQ(picked.partname(), "整体");
    EXPECT_EQ(picked.operkeyvalue().key(), "Color");
    const pb::Color256& colour = picked.operkeyvalue().colorvalue();
    EXPECT_EQ(std::make_tuple(colour.r(), colour.g(), colour.b(), colour.a()), std::make_tuple(255, 0, 0, 255));

    Tap("关闭");
    RunFrames(2);
    EXPECT_TRUE(SceneObject::FindAll<KuvoLab::HSVColorBoard>().empty()) << "the board closes";
    // Closing the board leaves the colour button switched on, so the blue posted next must still
    // send one command. The green posted after the second tap on the button must send none.
    queued.clear();
    KuvoLab::PostColorBoard({std::string("取色"), Color{0, 0, 1, 1}});
    EXPECT_THAT(QueuedMethods(), ElementsAre("MaterialOperation")) << "still heard while the button is on";

    Tap("编辑", 1);
    queued.clear();
    KuvoLab::PostColorBoard({std::string("取色"), Color{0, 1, 0, 1}});
    EXPECT_THAT(QueuedMethods(), IsEmpty()) << "no longer heard";
}

TEST_F(MaterialPage, AReadyMadeMaterialOfACategoryIsPutOnTheSelection) {
    Tap("已购");
    EXPECT_THAT(Labels(2), ElementsAre("漫画", "金属", "塑料", "固有色", "卡通", "多灯光"));
    Tap("金属");
    const std::optional<std::vector<GeneralMaterials>> metals = World::Com<MaterialCom>()->GetMatbyPath("metal_mat");
    ASSERT_TRUE(metals && !metals->empty()) << "the starter library has metals";
    std::vector<std::string> names;
    // The expected names come from the same list in the same order, so the first label in row 3
    // stands for the first entry, whose id the box must hold after the tap.
    for (const GeneralMaterials& metal : *metals) names.push_back(metal.displayName);
    EXPECT_EQ(Labels(3), names);

    Tap(names.front());
    EXPECT_EQ(box->materialId, metals->front().id);
}

// An underscore joins part and property in the labels of the value key, as in 整体_Smoothness. A tab
// or part label that holds one must neither open a row nor send a command.
TEST_F(MaterialPage, ALabelWithAnUnderscoreOnTheTabOrPartKeyChangesNothing) {
    queued.clear();
    EventManager::Post(KuvoLab::PageRows::Clicks(BottomMenuMaterialInfo::evtKey), true,
                       std::any(std::string("自带_1")));
    EventManager::Post(KuvoLab::PageRows::Clicks(BottomMenuMaterialInfo::partEvtKey), true,
                       std::any(std::string("头发_1")));
    // Rows come a moment after a request, so checking at once would find them empty in any case.
    RunSeconds(0.1);
    EXPECT_THAT(QueuedMethods(), IsEmpty());
    EXPECT_THAT(Labels(2), IsEmpty());
    EXPECT_THAT(Labels(5), IsEmpty());
}

}  // namespace
}  // namespace Kuvo3

namespace Kuvo3 {
namespace {

// Selects a figure by a queued command and opens the same four toggles as for the box. The
// figure's whole material fills rows 5 to 7 and has switches, which the box's does not.
class CartoonMaterial : public BottomPageTest {
protected:
    CartoonMaterial() {
        pb::AddActor figure;
        figure.set_id("ch_vriod_002");
        figure.set_path((Resources::InstallFolder() / "library/ch/ch_vriod_002.kvb").string());
        Queue(figure);
        RunUntil([] { return bool(Ring::Get().GetGoEntityCom<ArchiveActor>()); }, "the figure");
        RunFrames(3);
        pb::SelectObject select;
        // The command names its target by index, so the figure has to be in the scene before this
        // can be filled in.
        select.set_object(Ring::Get().GetGoEntityCom<ArchiveActor>()->index);
        Queue(select);
        RunUntil([] { return bool(Ring::Get().GetGoEntity<SelectedTarget>()); }, "the selection");
        RunFrames(3);
        using enum ButtonType;
        const std::string_view key = BottomMenuMaterialInfo::evtKey;
        OpenCategory("材质", {RowButton("随机", ExtendToggle, ButtonState::UnSelected, key),
                              RowButton("自带", ExtendToggle, ButtonState::UnSelected, key),
                              RowButton("已购", ExtendToggle, ButtonState::UnSelected, key),
                              RowButton("自制", ExtendToggle, ButtonState::UnSelected, key)});
    }
};

// The rows read the figure's profile as it is when they are built, edits made since included.
TEST_F(CartoonMaterial, ASwitchShowsTheStoredValueAndSendsItsKeyAlone) {
    Tap("自带");
    RunSeconds(0.1);
    Tap("编辑");
    // Sets IsSkin to 1 after the profile was asked for and before the rows of the whole material
    // are built. A switch that shows as on therefore has the edited value.
    pb::MaterialOperation skin;
    skin.set_partname("整体");
    skin.mutable_operkeyvalue()->set_key("IsSkin");
    skin.mutable_operkeyvalue()->set_floatvalue(1);
    Send(skin);
    RunFrames(2);

    Tap("整体材质");
    EXPECT_THAT(Labels(5), ElementsAre("编辑", "0/0/1", "关/开", "关/开", "关/开"));
    EXPECT_THAT(Labels(6), ElementsAre("关/开", "编辑", "0/0/4"));
    EXPECT_THAT(Labels(7), ElementsAre("关/开", "编辑", "0/0/3"));
    // The three switches of row 5 share one label, so they are told apart by position: 0 is the
    // colour, 1 the bounded value, and the switches begin at 2.
    EXPECT_EQ(Buttons(5)[2]->CurrentState(), ButtonState::Selected) << "皮肤材质";
    EXPECT_EQ(Buttons(5)[3]->CurrentState(), ButtonState::UnSelected) << "面部材质";

    queued.clear();
    // The five switches read alike: the skin's is tapped where it shows.
    FingerDrag(Buttons(5)[2]->GetComponent<RectTransform>()->WorldRect().Center(), {});
    RunFrames(2);
    EXPECT_EQ(LastQueued<pb::MaterialOperation>().partname(), "整体");
    EXPECT_EQ(LastQueued<pb::MaterialOperation>().operkeyvalue().key(), "IsSkin");
    // The switch stood at 1, so the tap turns it off and 0 is sent.
    EXPECT_EQ(LastQueued<pb::MaterialOperation>().operkeyvalue().floatvalue(), 0);
}

}  // namespace
}  // namespace Kuvo3
