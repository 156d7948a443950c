// The views that templates place, each shown alone on a phone upright and on a desktop window: their controls lie on
// the screen, uncovered.

#include <fstream>

#include "common/models/mod_model.h"
#include "common/tools/path_tools.h"
#include "platform/canvas/button.h"
#include "platform/graphics/material.h"
#include "ui/coordinator/ui_layer.h"
#include "ui/framework/model_view.h"
#include "ui/panels/actor_changing/cloth_changing_view.h"
#include "ui/panels/actor_changing/face_changing_view.h"
#include "ui/panels/anim_panels/animation_layer_ban_view.h"
#include "ui/posing/posing_test.h"

namespace Kuvo3 {
namespace {

// The name ends up both in the picture names and in the name of the generated test, so it has to
// be unique among the cases and hold only letters, digits and underscores, as GoogleTest demands
// of parameter names.
struct ScreenCase {
    const char* name;
    Vec2Int size;
    float dpi;
};

class ViewLooks : public PosingTest, public testing::WithParamInterface<ScreenCase> {
protected:
    // GoogleTest sets the parameter before it constructs the fixture, which is why GetParam() can
    // already size the device here.
    ViewLooks() : PosingTest(Device{GetParam().size, GetParam().dpi, Drawing::WhenRead}) {}

    // The screen's name keeps the runs' pictures apart: "ban" becomes "view_portrait_ban" in one
    // run and "view_landscape_ban" in the other.
    void Shot(std::string_view view) { Shoot(fmt::format("view_{}_{}", GetParam().name, view)); }
    static void ExpectShown(std::initializer_list<const char*> labels) {
        // A label that cannot be located makes Locate throw; the expectation turns that into a
        // failure naming the label, and the loop goes on to the remaining ones.
        for (const char* label : labels) EXPECT_NO_THROW(KuvoLab::UiProbe::Locate(label)) << label;
    }
    /// Shows the framework view alone, takes its picture and hides it again.
    void ShowView(const char* typeName, std::initializer_list<const char*> labels) {
        const Ref<BaseView> view = BaseView::CreateView(typeName, false, KVUILayer::UI);
        // A failed assertion leaves only this helper, so the test still goes on to the next view.
        ASSERT_TRUE(view) << typeName;
        view->OnShow();
        RunFrames(3);
        Shot(typeName);
        ExpectShown(labels);
        // Views share labels, "显隐" being expected in three of them, so one left standing could
        // satisfy the check meant for a later one. The frames that follow let the removal take
        // effect.
        view->GetObject().Destroy();
        RunFrames(2);
    }
};

TEST_P(ViewLooks, EachViewShowsItsControlsUncovered) {
    const std::filesystem::path saves = PathTools::GetAnimationSaveFolder();
    std::filesystem::create_directories(saves);
    // The "walk" entry expected in AnimationDataPanel comes from this file, so it must exist
    // before that panel is shown. The temporary stream closes at the end of the statement, which
    // puts the content on disk.
    std::ofstream(saves / "walk.anim") << "keys";
    AddFigure();
    {
        // This view takes its parent layer and a list of body parts through its own Create, so
        // ShowView, which passes just a type name, cannot make it.
        const Ref<AnimationLayerBanView> ban =
            AnimationLayerBanView::Create(EditorLayer(KVUILayer::UI), 1, 0, {pb::AnimationClipExt::Head});
        RunFrames(3);
        Shot("ban");
        ExpectShown({"头部", "左手", "右小臂", "左腿", "胯部", "关闭"});
        ban->GetObject().Destroy();
    }
    ShowView("AnimationDataPanel", {"读取", "delToggle", "walk", "保存", "新建"});
    ShowView("ActionLibraryPanel", {"随机动作", "调节功能"});
    ShowView("AnimLibraryPanel", {"自制动画", "动画面板"});
    ShowView("FaceLibraryPanel", {"表情绘制"});
    ShowView("GestureLibraryPanel", {"左手", "右手"});
    ShowView("MaterialLibraryPanel", {"材质面板"});
    ShowView("SurfaceDiyPanel", {"脸妆", "饰品"});
    ShowView("TransformPanel", {"皮肤"});
    ShowView("VolumePanel", {"风格", "渲染", "全局效果", "景深", "白平衡"});
    ShowView("KuvoLocatorView", {"relationTog", "显隐"});
    ShowView("KuvoQuadView", {"贴图", "matsTog"});
    ShowView("KuvoSceneView", {"植物", "地编", "动画库"});
    ShowView("KuvoNote3DView", {"编辑", "确定", "显隐"});
    ShowView("ActorView", {"显隐", "btnCopy", "替换", "约束"});
    ShowView("LightPanel", {"新建聚光", "新建点光", "copyBtn", "开启", "硬阴影"});
    {
        const Ref<ModelView> model = BaseView::CreateView<ModelView>(false, KVUILayer::UI);
        model->OnShow();
        const Shared<Material> skin = MakeShared<Material>("Kuvo/Lit");
        // The tap on "skin" below finds the material's entry by this name.
        skin->name = "skin";
        ModModel::Instance()._model = SceneObject::Create("sample");
        ModModel::Instance()._matList = {skin};
        RunFrames(2);
        // Other panels of this screen carry tabs of the same names.
        model->btn_mat->GetObject().GetComponent<Toggle>()->SetOn(true);
        RunFrames(2);
        Tap("skin");
        RunFrames(2);
        Shot("ModelView_materials");
        ExpectShown({"导入", "后期", "基础颜色", "自发光图", "自发光"});
        model->btn_scene->GetObject().GetComponent<Toggle>()->SetOn(true);
        RunFrames(2);
        Shot("ModelView_scene");
        ExpectShown({"渐变背景", "天空色", "地面色", "网格", "示例模型"});
        // The model and its materials sit in a singleton that outlives the view, so they are taken
        // out here; otherwise the sample would still be set for whatever runs next.
        ModModel::Instance()._model = nullptr;
        ModModel::Instance()._matList.clear();
        model->GetObject().Destroy();
        RunFrames(2);
    }
    {
        const Ref<SceneObject> cloth =
            Resources::Instantiate(BaseView::TemplatePath("ClothChangingView"), EditorLayer(KVUILayer::UI));
        const Ref<ClothChangingView> view = cloth->GetComponent<ClothChangingView>();
        // The package arrives some frames after the view is made, and the category is tapped only
        // once its info is there.
        RunUntil([&] { return view->curClothInfo.has_value(); }, "the cloth package");
        RunFrames(2);
        Tap("服装下装");
        // The wait ends at exactly two cells, so a different number of items in this category has
        // to be matched here.
        RunUntil([&] { return view->btns.size() == 2; }, "the cells");
        RunFrames(3);
        Shot("cloth");
        ExpectShown({"服装上装", "服装鞋子", "发型整体", "保存Pose", "部位", "pleated_skirt"});
        cloth->Destroy();
    }
    {
        const Ref<SceneObject> face =
            Resources::Instantiate(BaseView::TemplatePath("FaceChangingView"), EditorLayer(KVUILayer::UI));
        const Ref<FaceChangingView> view = face->GetComponent<FaceChangingView>();
        RunUntil([&] { return view->curFaceInfo.has_value(); }, "the facial package");
        RunFrames(2);
        Tap("瞳孔");
        // As with the clothes, the count is exact: four cells for "瞳孔".
        RunUntil([&] { return view->btns.size() == 4; }, "the cells");
        RunFrames(3);
        Shot("face");
        ExpectShown({"瞳孔", "眉毛", "替换贴图", "调整参数", "iris_blue"});
    }
}

// The test runs once per screen, and the lambda replaces the default index in its name, giving
// Screens/ViewLooks.EachViewShowsItsControlsUncovered/portrait, for example.
INSTANTIATE_TEST_SUITE_P(Screens, ViewLooks,
                         testing::Values(ScreenCase{"portrait", {1080, 2340}, 400},
                                         ScreenCase{"landscape", {1600, 1000}, 96}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Kuvo3
