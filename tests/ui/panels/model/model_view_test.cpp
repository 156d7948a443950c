// The model view: it opens on its event, lists the current model's materials and edits one directly, previews the
// model's clips, sets the gradient background and the grid, and posts post-processing values.

#include "ui/framework/model_view.h"

#include <gmock/gmock.h>

#include "common/models/mod_model.h"
#include "common/tools/color_picker.h"
#include "core/events/event_manager.h"
#include "core/events/render_events.h"
#include "core/events/ui_event.h"
#include "core/world/ring.h"
#include "platform/animation/animation_clip.h"
#include "platform/animation/clip_player.h"
#include "platform/canvas/button.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/scroll_view.h"
#include "platform/canvas/slider.h"
#include "platform/canvas/text.h"
#include "platform/graphics/material.h"
#include "platform/graphics/texture.h"
#include "platform/image/image.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/editor_keys.h"
#include "viewport/grid/scene_line.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;

// Each property starts from a value of its own, so an assertion can tell which one was read or
// written. Only the name and the metallic value differ between calls: the tests find a row by the
// name and compare the metallic slider with the number.
Shared<Material> MakeMaterial(const char* name, float metallic) {
    const Shared<Material> material = MakeShared<Material>("Kuvo/Lit");
    material->name = name;
    material->SetFloat("_Metallic", metallic);
    material->SetFloat("_Smoothness", 0.25f);
    material->SetFloat("_BumpScale", 1.5f);
    material->SetColor("_BaseColor", {0.5f, 0.25f, 0.125f, 1});
    material->SetColor("_EmissionColor", {0, 0, 0, 1});
    return material;
}

// The height runs from 0 at the start to 4 at `seconds`, so the tests can check both a clip's
// length and its pose at a given moment.
Shared<AnimationClip> MakeClip(float seconds) {
    const Shared<AnimationClip> clip = MakeShared<AnimationClip>();
    clip->SetCurve("", "localPosition.y", Curve({{0, 0}, {seconds, 4}}));
    return clip;
}

// Fixture that opens the panel by posting its event. The current model and its material list sit
// in the ModModel singleton, which AddModel fills and TearDown empties; a figure left there would
// spoil the tests that begin without a model.
class ModelViewTest : public CoordinatorTest {
protected:
    void SetUp() override {
        EventManager::Post(UIEvent::SHOW_MODEL_VIEW, true);
        RunFrames(2);
        // Keeps the last view found. The first test checks that there is exactly one, so the
        // choice makes no difference.
        for (const Ref<ModelView>& found : SceneObject::FindAll<ModelView>()) view = found;
        ASSERT_TRUE(view) << "SHOW_MODEL_VIEW made no " << BaseView::TemplatePath("ModelView");
    }
    void TearDown() override {
        ModModel::Instance()._model = nullptr;
        ModModel::Instance()._matList.clear();
    }
    /// A model with two materials and two clips becomes the current one.
    void AddModel() {
        figure = SceneObject::Create("figure");
        const Ref<ClipPlayer> player = figure->AddComponent<ClipPlayer>();
        // Nothing may play by itself, or the check after the first tap on the play button would
        // not show what that tap did.
        player->playOnStart = false;
        // The order counts: the selector lists idle before wave, and idle, as the default clip,
        // gives the slider its maximum of 2.
        player->AddClip(MakeClip(2), "idle");
        player->AddClip(MakeClip(1), "wave");
        ModModel::Instance()._model = figure;
        ModModel::Instance()._matList = {MakeMaterial("skin", 0.1f), MakeMaterial("cloth", 0.7f)};
        // A copy of the shared pointers, so materials[1] can still be compared after a test
        // shortens or clears the singleton's list.
        materials = ModModel::Instance()._matList;
    }
    Ref<Toggle> Tab(const Ref<Transform>& tab) const { return tab->GetObject().GetComponent<Toggle>(); }
    std::vector<Ref<SceneLine>> Grids() const {
        std::vector<Ref<SceneLine>> grids;
        Ring::Get().Execute<SceneLine>([&](SceneLine& line) { grids.push_back(&line); });
        return grids;
    }

    Ref<ModelView> view;
    Ref<SceneObject> figure;
    std::vector<Shared<Material>> materials;
};

TEST_F(ModelViewTest, TemplateNamesEveryControlAndTheEventShowsAndHidesIt) {
    for (const char* child :
         {"title", "tabs/btn_open", "tabs/btn_scene", "tabs/btn_light", "tabs/btn_mat", "tabs/btn_volume",
          "tabs/btn_anim", "scenePanel/bgUpBtn", "scenePanel/bgGroundBtn", "scenePanel/ColorWindow/ColorPicker",
          "matPage/matList/0", "matPage/matPanel/_colorWindow/picker", "volumePanel/content/vigSmooth/1",
          "animPanel/selector", "animPanel/time/animSlider"}) {
        EXPECT_TRUE(view->FindChild(child)) << BaseView::TemplatePath("ModelView") << " lacks " << child;
    }
    EXPECT_TRUE(view->btn_open && view->btn_scene && view->btn_light && view->btn_mat && view->btn_volume &&
                view->btn_anim && view->volumePanel && view->scenePanel && view->matList && view->matPanel &&
                view->animPanel && view->bgUpBtn && view->bgGroundBtn && view->ColorWindow && view->ColorPicker &&
                view->animSlider && view->selector);
    const Ref<MatPanel> panel = view->matPanel;
    EXPECT_TRUE(panel->_baseMap && panel->_baseColor && panel->_metalicMap && panel->_metalValue &&
                panel->_smoothValue && panel->_normalMap && panel->_normalScale && panel->_emissionMap &&
                panel->_emissionColor && panel->_emissionToggle && panel->_colorWindow && panel->picker &&
                panel->_hdrSlider);
    EXPECT_TRUE(view->currentAnimString.empty());
    EXPECT_TRUE(view->GetObject().IsActive());
    // Hiding deactivates the view's object and does not destroy it, so `view` stays usable and the
    // second show finds the same one.
    EventManager::Post(UIEvent::SHOW_MODEL_VIEW, false);
    RunFrames();
    EXPECT_FALSE(view->GetObject().IsActive());
    EventManager::Post(UIEvent::SHOW_MODEL_VIEW, true);
    RunFrames();
    EXPECT_TRUE(view->GetObject().IsActive()) << "the view is reused";
    EXPECT_EQ(SceneObject::FindAll<ModelView>().size(), 1u);
}

// The tab looks at the current model when it is tapped. Without one it turns itself off again, so
// the same label can be tapped once more after AddModel to switch it on.
TEST_F(ModelViewTest, MaterialTabNeedsAModelThenListsItsMaterials) {
    Tap("材质");
    EXPECT_FALSE(Tab(view->btn_mat)->IsOn()) << "without a model the tab springs back";
    EXPECT_FALSE(view->matPanel->GetObject().IsActive());

    AddModel();
    Tap("材质");
    ASSERT_TRUE(Tab(view->btn_mat)->IsOn());
    EXPECT_TRUE(view->matPanel->GetObject().IsActive());
    // A lower bound, because rows beyond the end of the list stay in the tree as inactive
    // children.
    ASSERT_GE(view->matList->ChildCount(), 2);
    EXPECT_EQ(view->matList->Child(1).GetObject().name, "1");
    EXPECT_THAT(Matches("cloth"), ElementsAre("toggle"));

    Tap("cloth");
    EXPECT_EQ(view->matPanel->_currentMat, materials[1]);
    EXPECT_FLOAT_EQ(view->matPanel->_metalValue->Value(), 0.7f);
    EXPECT_FLOAT_EQ(materials[1]->GetFloat("_Metallic"), 0.7f) << "showing writes nothing";
    // SetValue runs the panel's change handlers, which write to the current material;
    // SetValueSilently, used in the colour test, does not.
    view->matPanel->_smoothValue->SetValue(0.9f);
    view->matPanel->_normalScale->SetValue(0.5f);
    EXPECT_FLOAT_EQ(materials[1]->GetFloat("_Smoothness"), 0.9f);
    EXPECT_FLOAT_EQ(materials[1]->GetFloat("_BumpScale"), 0.5f);
    EXPECT_FLOAT_EQ(materials[0]->GetFloat("_Smoothness"), 0.25f) << "the other material's sliders are unwired";

    // A shorter list hides the rows past its end; an empty one hides them all.
    ModModel::Instance()._matList = {materials[0]};
    // Two materials shrink to one: row 0 stays and row 1 is switched off but kept, so Child(1) can
    // still be asked. No frame runs in between, so the listener has to act within the post.
    EventManager::Post(UIEvent::UPDATE_MAT_VIEW);
    EXPECT_TRUE(view->matList->Child(0).GetObject().IsActive());
    EXPECT_FALSE(view->matList->Child(1).GetObject().IsActive());
    ModModel::Instance()._model = nullptr;
    ModModel::Instance()._matList.clear();
    view->UpdateMatView();
    for (int i = 0; i < view->matList->ChildCount(); ++i) EXPECT_FALSE(view->matList->Child(i).GetObject().IsActive());
}

// The colour window edits the material live: opening it stores the property's key and loads its
// colour into the picker, each pick writes at once, and closing either restores the old colour or
// keeps the new one. The test sets pickedColor and then calls the handler itself.
TEST_F(ModelViewTest, MaterialColourWindowWritesScalesAndRestores) {
    AddModel();
    const Ref<MatPanel> panel = view->matPanel;
    panel->SetMaterial(materials[0]);
    Material& material = *materials[0];

    // No window open: a pick writes nothing.
    panel->picker->pickedColor = {1, 0, 0, 0.5f};
    panel->OnPickColor();
    EXPECT_EQ(material.GetColor("_BaseColor"), (Color{0.5f, 0.25f, 0.125f, 1}));

    panel->baseMapBtn->clicked.Raise();
    EXPECT_TRUE(panel->_colorWindow->GetObject().IsActive());
    EXPECT_EQ(panel->targetColorKey, "_BaseColor");
    EXPECT_EQ(panel->picker->pickedColor, (Color{0.5f, 0.25f, 0.125f, 1}));
    panel->picker->pickedColor = {1, 0, 0, 0.5f};
    panel->OnPickColor();
    EXPECT_EQ(material.GetColor("_BaseColor"), (Color{1, 0, 0, 0.5f})) << "without HDR the alpha is the picked one";
    // Set silently, so that the write comes from the next pick and not from the slider. The factor
    // is 2 to the power of the slider: at 1 the red of 1 becomes 2, and the alpha becomes 1 in
    // place of the picked 0.5.
    panel->_hdrSlider->SetValueSilently(1);
    panel->OnPickColor();
    EXPECT_EQ(material.GetColor("_BaseColor"), (Color{2, 0, 0, 1}));
    // Two picks have been written since the window opened; cancelling goes back to the colour from
    // before the first.
    panel->OnCloseColor();
    EXPECT_EQ(material.GetColor("_BaseColor"), (Color{0.5f, 0.25f, 0.125f, 1})) << "cancel restores the colour";
    EXPECT_FALSE(panel->_colorWindow->GetObject().IsActive());
    EXPECT_TRUE(panel->targetColorKey.empty());

    // The HDR slider always writes the emission with alpha 1; confirming keeps it.
    panel->emissionBtn->clicked.Raise();
    panel->picker->pickedColor = {0.25f, 0.5f, 1, 0.2f};
    // The slider's own handler writes here, with no call to OnPickColor. A value of 2 multiplies
    // by four, so 0.25, 0.5 and 1 become 1, 2 and 4.
    panel->_hdrSlider->SetValue(2);
    EXPECT_EQ(material.GetColor("_EmissionColor"), (Color{1, 2, 4, 1}));
    EXPECT_EQ(panel->currentColor, (Color{1, 2, 4, 1}));
    panel->OnConfirmColor();
    EXPECT_EQ(material.GetColor("_EmissionColor"), (Color{1, 2, 4, 1}));
    // Left at 2, the slider would multiply the next colour by four as well.
    EXPECT_FLOAT_EQ(panel->_hdrSlider->Value(), 0);
}

TEST_F(ModelViewTest, MapTapsClearMapsAndEmissionStaysOn) {
    AddModel();
    Material& material = *materials[0];
    const Shared<Texture2D> map = MakeShared<Texture2D>(Image(2, 2));
    material.SetTexture("_EmissionMap", map);
    material.SetTexture("_MetallicGlossMap", map);
    material.SetKeyword("_METALLICSPECGLOSSMAP", true);
    // Set before the row is tapped, because the emission toggle takes its state from the material
    // when the panel shows it.
    material.SetKeyword("_EMISSION", true);
    Tap("材质");
    Tap("skin");
    ASSERT_EQ(view->matPanel->_currentMat, materials[0]);
    EXPECT_TRUE(view->matPanel->_emissionToggle->IsOn());

    Tap("自发光图");
    EXPECT_FALSE(material.GetTexture("_EmissionMap"));
    EXPECT_TRUE(material.HasKeyword("_EMISSION"));
    // Removing this map also drops its keyword and resets two numbers: metallic goes from 0.1 to 0
    // and smoothness from 0.25 to 0.5. Removing the emission map above left its keyword alone.
    Tap("金属贴图");
    EXPECT_FALSE(material.GetTexture("_MetallicGlossMap"));
    EXPECT_FALSE(material.HasKeyword("_METALLICSPECGLOSSMAP"));
    EXPECT_FLOAT_EQ(material.GetFloat("_Metallic"), 0);
    EXPECT_FLOAT_EQ(material.GetFloat("_Smoothness"), 0.5f);

    material.SetTexture("_EmissionMap", map);
    Tap("自发光");
    EXPECT_FALSE(material.HasKeyword("_EMISSION"));
    Tap("自发光");
    EXPECT_TRUE(material.HasKeyword("_EMISSION"));
    EXPECT_FALSE(material.GetTexture("_EmissionMap")) << "switching emission on clears its map";
}

TEST_F(ModelViewTest, AnimationTabListsClipsAndPlaysTheChosenOne) {
    Tap("动画");
    EXPECT_FALSE(view->animPanel->GetObject().IsActive()) << "without a model the tab does nothing";
    // Tapped again while there is still no model, so that the tap after AddModel is the one that
    // switches the tab on.
    Tap("动画");

    AddModel();
    Tap("动画");
    ASSERT_TRUE(view->animPanel->GetObject().IsActive());
    EXPECT_THAT(view->selector->Items(), ElementsAre("idle", "wave"));
    EXPECT_FLOAT_EQ(view->animSlider->MaxValue(), 2);
    const Ref<ClipPlayer> player = figure->GetComponent<ClipPlayer>();

    Tap("播放动画");
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(player->CurrentState()->name, "idle") << "the default clip, with none chosen";
    // Stepping the selector switches the running player to the new clip at once, with no further
    // tap on the play button.
    Tap(">");
    EXPECT_EQ(view->currentAnimString, "wave");
    EXPECT_EQ(player->CurrentState()->name, "wave");
    Tap("播放动画");
    EXPECT_FALSE(player->IsPlaying());

    // Playback has stopped, so the slider alone poses the figure. It samples idle although wave is
    // chosen: idle is halfway to 4 after one second, whereas wave would already have reached 4.
    view->animSlider->SetValue(1);
    EXPECT_FLOAT_EQ(figure->GetTransform().LocalPosition().y, 2) << "the default clip sampled at one second";
}

TEST_F(ModelViewTest, BackgroundColoursEditRestoreAndTheGridSwitches) {
    const std::vector<Ref<SceneLine>> grids = Grids();
    ASSERT_FALSE(grids.empty()) << "the scene has no grid";
    SceneLine& grid = *grids.front();
    const Color sky = grid.skStartColor, ground = grid.skEndColor;
    Tap("场景");
    Tap("渐变背景");
    EXPECT_TRUE(grid.showSk);
    EXPECT_EQ(view->bgUpBtn->GetObject().GetComponent<Picture>()->color, sky);

    Tap("天空色");
    EXPECT_TRUE(view->ColorWindow->GetObject().IsActive());
    // One picker serves both ends of the gradient, and bgTarget says which end it edits: 0 for the
    // sky, 1 for the ground.
    EXPECT_EQ(view->bgTarget, 0);
    view->ColorPicker->pickedColor = {1, 0, 0, 1};
    view->OnOpenBGColorPicker(view->ColorPicker);
    EXPECT_EQ(grid.skStartColor, (Color{1, 0, 0, 1}));
    // Opening the ground colour before confirming puts the sky colour back first.
    view->bgGroundBtn->clicked.Raise();
    // Changing the target counts as a cancel. The red was never confirmed, so the sky gets its
    // first colour back before bgTarget becomes 1.
    EXPECT_EQ(grid.skStartColor, sky);
    EXPECT_EQ(view->bgTarget, 1);
    view->ColorPicker->pickedColor = {0, 1, 0, 1};
    view->OnOpenBGColorPicker(view->ColorPicker);
    EXPECT_EQ(grid.skEndColor, (Color{0, 1, 0, 1}));
    Tap("取消");
    EXPECT_EQ(grid.skEndColor, ground);
    EXPECT_FALSE(view->ColorWindow->GetObject().IsActive());

    Tap("天空色");
    view->ColorPicker->pickedColor = {0, 0, 1, 1};
    view->OnOpenBGColorPicker(view->ColorPicker);
    Tap("确定");
    // Confirming also stores the new colour in oldColor1, so the view's remembered sky colour
    // matches the grid.
    EXPECT_EQ(view->oldColor1, (Color{0, 0, 1, 1}));
    EXPECT_EQ(grid.skStartColor, (Color{0, 0, 1, 1}));

    Tap("网格");
    EXPECT_FALSE(grid.showXYZLine);
    Tap("渐变背景");
    EXPECT_FALSE(grid.showSk);
}

TEST_F(ModelViewTest, SampleModelBecomesTheCurrentModel) {
    // A plain object stands in the sample model's place. It starts inactive because the button
    // toggles it: one tap shows it and makes it current, the next hides it and leaves no current
    // model.
    view->cc3 = SceneObject::Create("cc3");
    view->cc3->SetActive(false);
    Tap("场景");
    Tap("示例模型");
    EXPECT_TRUE(view->cc3->IsActive());
    EXPECT_EQ(ModModel::Instance()._model, view->cc3);
    Tap("示例模型");
    EXPECT_FALSE(view->cc3->IsActive());
    EXPECT_FALSE(ModModel::Instance()._model);
}

TEST_F(ModelViewTest, PostProcessingPostsByTheControlsNumber) {
    std::vector<std::string> heard;
    // Takes the key as `auto`, so one lambda serves several events. The listener copies the key,
    // because the parameter is gone by the time an event arrives.
    const auto listen = [&](auto key) {
        EventManager::AddEventListener(
            key, [&heard, key](float value, int n) { heard.push_back(fmt::format("{} {} {}", key.text, value, n)); });
    };
    listen(VOLUME_EVENT::SET_VIG);
    listen(VOLUME_EVENT::SET_BLOOM);
    listen(VOLUME_EVENT::SET_DOF);
    EventManager::AddEventListener(VOLUME_EVENT::SWITCH_VOLUME, [&heard](VOLUME_TYPE type, bool on) {
        heard.push_back(fmt::format("switch {} {}", static_cast<int>(type), on));
    });
    // The last part of the path is the number posted with the value: 1 for this slider, 2 for the
    // bloom one.
    const Ref<Slider> vigSmooth = view->FindChild<Slider>("volumePanel/content/vigSmooth/1");
    const Ref<Slider> bloomScatter = view->FindChild<Slider>("volumePanel/content/bloomScatter/2");
    ASSERT_TRUE(vigSmooth && bloomScatter);
    // These sliders run in percent, so 50 is posted as 0.5 and 20 as 0.2.
    vigSmooth->SetValue(50);
    bloomScatter->SetValue(20);
    // SetColorTone passes the slider's value on undivided, hence 20 and not 0.2 in the SET_DOF
    // entry.
    view->SetColorTone(bloomScatter);
    view->SetOnVolume(static_cast<int>(VOLUME_TYPE::BLOOM));
    EXPECT_THAT(heard, ElementsAre("SET_VIG 0.5 1", "SET_BLOOM 0.2 2", "SET_DOF 20 2", "switch 4 true"));
    // Only the component's enabled flag is checked here, not whether its object is active.
    view->OnDisableScroll(view->volumePanel);
    EXPECT_FALSE(view->volumePanel->IsEnabled());
    view->OnEnableScroll(view->volumePanel);
    EXPECT_TRUE(view->volumePanel->IsEnabled());
}

}  // namespace
}  // namespace Kuvo3
