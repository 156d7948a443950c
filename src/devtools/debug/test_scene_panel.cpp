#include "devtools/debug/test_scene_panel.h"

#include "actor/rig/ik/ik_component.h"
#include "common/models/layer_model.h"
#include "core/world/ring.h"
#include "devtools/authoring/prepose_merge_inspector.h"
#include "devtools/authoring/preposing_test_loader.h"
#include "devtools/authoring/skinn_mesh_mapper.h"
#include "devtools/authoring/test_merge_mask.h"
#include "devtools/authoring/test_scale.h"
#include "devtools/debug/command_test.h"
#include "devtools/debug/debug_panels.h"
#include "devtools/debug/demo.h"
#include "devtools/debug/display_vertex_indices.h"
#include "devtools/debug/limit_test.h"
#include "devtools/debug/test.h"
#include "devtools/debug/test_del_compnent.h"
#include "devtools/debug/test_dolls.h"
#include "devtools/debug/test_protocal.h"
#include "devtools/debug/test_wf.h"
#include "devtools/debug/ui_test.h"
#include "devtools/debug/ui_test_run.h"
#include "devtools/debug/view_skeleton.h"
#include "platform/base/text.h"
#include "platform/canvas/button.h"
#include "platform/canvas/canvas_element.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "platform/device/screen.h"
#include "platform/geometry/primitives.h"
#include "platform/graphics/material.h"
#include "platform/graphics/texture.h"
#include "platform/post/volume.h"
#include "platform/rendering/renderer.h"
#include "render/layers/layer_com.h"
#include "scene/actors/archive_actor.h"
#include "ui/widgets/helpers/template_parts.h"
#include "ui/widgets/style/style.h"
#include "viewport/selection/selected_target.h"

namespace KuvoLab {

// ---- The test scenes

namespace {

using Kuvo3::Test::OpenDollStage;

/// Takes a test scene's parts on the canvas down with its stage: a scene load takes the stage, and the buttons left on
/// the canvas would work on its destroyed scripts.
class StageCanvas final : public Component {
public:
    Ref<SceneObject> canvas;

private:
    void OnDestroy() override {
        if (canvas) canvas->Destroy();
    }
};

/// The figure that is selected, or none.
Ref<Transform> SelectedFigure() {
    const Ref<GoEntity> entity = Ring::Get().GetGoEntity<SelectedTarget>();
    const Ref<ArchiveActor> actor = entity ? entity->GetComponent<ArchiveActor>() : nullptr;
    return actor ? Ref<Transform>(actor->GetTransform()) : nullptr;
}

/// A part of the canvas: a rectangle of that size at the middle of the screen's height, `offset` away to the right of
/// the test button panel, clear of the test scene panel and of the side panels' buttons.
SceneObject& AddCorner(SceneObject& canvas, std::string name, Vec2 size, Vec2 offset = {}) {
    return Style::AddRect(canvas, std::move(name), {0, 0.5f}, {0, 0.5f}, {0, 0.5f},
                          {DebugPanels::kWidth + DebugPanels::kCornerPad + offset.x, offset.y}, size);
}

/// A row of buttons across `width`, each with its label and what it does.
void AddButtonRow(SceneObject& row, float width,
                  std::initializer_list<std::pair<const char*, std::function<void()>>> buttons) {
    const float count = static_cast<float>(buttons.size()), gap = 10;
    const float cell = (width - (count - 1) * gap) / count;
    float x = cell / 2;
    for (const auto& [label, action] : buttons) {
        TemplateParts::AddPressCell(row, label, label, {0, 0.5f}, {x, 0}, {cell, DebugPanels::kRow - 8})
            .clicked.Add(action);
        x += cell + gap;
    }
}

/// A picture of the blend test's size: a sweep of colour with a clear corner, or a grey checker.
Shared<Texture2D> TestPicture(bool checker) {
    constexpr int size = 1024, square = size / 8;
    Image picture(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(size - 1);
            const float v = static_cast<float>(y) / static_cast<float>(size - 1);
            const Color colour = checker ? (((x / square) + (y / square)) % 2 ? Color{0.8f, 0.8f, 0.8f, 1}
                                                                              : Color{0.35f, 0.35f, 0.4f, 1})
                                         : Color{u, 0.3f + 0.5f * v, 1 - u, std::min(1.0f, u + v)};
            picture.At(x, y) = ToColor32(colour);
        }
    }
    return MakeShared<Texture2D>(std::move(picture));
}

/// A small standing skeleton, for a view with no figure selected: hips, spine, head and arms.
Ref<Transform> SampleSkeleton(SceneObject& stage) {
    const auto bone = [](const char* name, Transform& parent, Vec3 at) -> Transform& {
        Transform& transform = SceneObject::Create(name, parent)->GetTransform();
        transform.SetLocalPosition(at);
        return transform;
    };
    Transform& hips = bone("Hips", stage.GetTransform(), {0, 1, 0});
    Transform& chest = bone("Chest", bone("Spine", hips, {0, 0.2f, 0}), {0, 0.2f, 0});
    bone("Head", bone("Neck", chest, {0, 0.2f, 0}), {0, 0.15f, 0});
    for (const float side : {-1.0f, 1.0f}) {
        Transform& shoulder = bone(side < 0 ? "RightShoulder" : "LeftShoulder", chest, {0.15f * side, 0.15f, 0});
        bone("Hand", bone("ForeArm", bone("Arm", shoulder, {0.15f * side, 0, 0}), {0.25f * side, 0, 0}),
             {0.22f * side, 0, 0});
        bone("Foot", bone("Leg", bone("UpLeg", hips, {0.1f * side, -0.05f, 0}), {0, -0.45f, 0}), {0, -0.42f, 0});
    }
    return hips;
}

/// The root of the selected figure's skeleton, or else a sample skeleton of the stage's own.
Ref<Transform> SkeletonRoot(SceneObject& stage) {
    if (const Ref<Transform> figure = SelectedFigure()) {
        const Ref<IKComponent> ik = figure->GetObject().GetComponentInChildren<IKComponent>(Inactive::Include);
        const Ref<Transform> hips = ik ? ik->GetBindingNode(BonePath::Hips) : nullptr;
        return hips ? hips : figure;
    }
    return SampleSkeleton(stage);
}

/// A shape that the view shows, lit.
SceneObject& AddShape(SceneObject& stage, std::string name, Vec3 at, Shared<Mesh> mesh) {
    const Ref<SceneObject> shape = SceneObject::Create(std::move(name), stage.GetTransform());
    shape->GetTransform().SetLocalPosition(at);
    const Ref<MeshRenderer> renderer = shape->AddComponent<MeshRenderer>();
    renderer->mesh = std::move(mesh);
    renderer->materials = {MakeShared<Material>("Kuvo/Lit")};
    return *shape;
}

SceneObject& AddBox(SceneObject& stage, std::string name, Vec3 at) {
    SceneObject& box = AddShape(stage, std::move(name), at, MakeCubeMesh());
    box.GetTransform().SetLocalScale(kOne * 0.2f);
    return box;
}

using Builder = void (*)(SceneObject& stage, SceneObject& canvas);

const std::pair<const char*, Builder> kScenes[] = {
    {"人偶调试",
     [](SceneObject& stage, SceneObject& canvas) { OpenDollStage(3, stage.GetTransform(), canvas.GetTransform()); }},
    {"相机截图",
     [](SceneObject& stage, SceneObject& canvas) {
         const Ref<Kuvo3::Test::TestWF> test = stage.AddComponent<Kuvo3::Test::TestWF>();
         test->image = AddCorner(canvas, "capture", {320, 320}).AddComponent<RawImage>();
     }},
    // The result above its three buttons, and the bar that the red point shows and hides beside it. The blend lays
    // a sweep of colour over a checker.
    {"混合与遮罩",
     [](SceneObject& stage, SceneObject& canvas) {
         SceneObject& shown = AddCorner(canvas, "result", {320, 320}, {0, DebugPanels::kRow / 2});
         stage.AddComponent<Volume>();
         const Ref<Kuvo3::Test::Test> test = stage.AddComponent<Kuvo3::Test::Test>();
         test->img = shown.AddComponent<RawImage>();
         test->rightBar = AddCorner(canvas, "rightBar", {60, 320}, {340, DebugPanels::kRow / 2});
         test->rightBar->AddComponent<RawImage>()->color = Style::kAccent;
         test->rightBar->SetActive(false);
         test->a = TestPicture(false);
         test->b = TestPicture(true);
         test->blendMode = test->kMultiply;
         AddButtonRow(AddCorner(canvas, "buttons", {320, DebugPanels::kRow - 8}, {0, -164}), 320,
                      {{"遮罩测试", [test] { test->CreateMask(); }},
                       {"混合测试", [test] { test->BlendMode(); }},
                       {"红点测试", [test] { test->BtnRedPoint(); }}});
     }},
    // A grid of sixteen vertices that faces the view, each labelled wherever the view shows it.
    {"顶点序号",
     [](SceneObject& stage, SceneObject& canvas) {
         SceneObject& grid = AddShape(stage, "vertices", {0, 1, 0}, MakePlaneMesh({0.9f, 0.9f}, 3));
         grid.GetTransform().SetLocalEulerAngles({90, 0, 0});
         const Ref<Kuvo3::Test::DisplayVertexIndices> display = grid.AddComponent<Kuvo3::Test::DisplayVertexIndices>();
         display->labelParent = canvas.GetTransform();
         display->cam = World::Com<LayerCom>()->mainCamera();
         display->displayDistance = 100;
         display->fontSize = Style::kTextSize;
     }},
    {"骨骼显示", [](SceneObject& stage,
                    SceneObject&) { stage.AddComponent<Kuvo3::Test::ViewSkeleton>()->rootNode = SkeletonRoot(stage); }},
    // A bar that may turn about y only from 300 through 0 to 60 degrees: the two switches check the range and
    // apply the wanted angle, which the buttons step.
    {"角度限制",
     [](SceneObject& stage, SceneObject& canvas) {
         SceneObject& bar = AddBox(stage, "limited", {0, 1, 0});
         bar.GetTransform().SetLocalScale({0.6f, 0.08f, 0.08f});
         const Ref<Kuvo3::Test::LimitTest> limits = bar.AddComponent<Kuvo3::Test::LimitTest>();
         limits->minY = 300;
         limits->maxY = 60;
         SceneObject& panel = AddCorner(canvas, "limits", {320, 3 * DebugPanels::kRow}, {});
         const float width = 320, cell = DebugPanels::kRow - 8;
         TemplateParts::AddSwitch(panel, "IsCheck", "检查范围", {0.5f, 1}, {0, -DebugPanels::kRow / 2}, {width, cell})
             .changed.Add([limits](bool on) { limits->IsCheck = on; });
         TemplateParts::AddSwitch(panel, "IsUpdate", "应用角度", {0.5f, 1}, {0, -1.5f * DebugPanels::kRow},
                                  {width, cell})
             .changed.Add([limits](bool on) { limits->IsUpdate = on; });
         SceneObject& steps = Style::AddRect(panel, "steps", {0, 0}, {1, 0}, {0.5f, 0}, {0, 4}, {0, cell});
         AddButtonRow(steps, width,
                      {{"Y -30°", [limits] { limits->curY -= 30; }}, {"Y +30°", [limits] { limits->curY += 30; }}});
     }},
    {"控制器演示",
     [](SceneObject& stage, SceneObject&) {
         const char* names[] = {"Blue Cube",    "Sphere",     "Cylinder",      "Red Cube",
                                "Cylinder (1)", "Sphere (1)", "Blue Cube (1)", "Green Cube"};
         float x = -1.4f;
         for (const char* name : names) AddBox(stage, name, {x += 0.35f, 1, 0});
         stage.AddComponent<Kuvo3::Test::Demo>();
     }},
    {"按钮组",
     [](SceneObject& stage, SceneObject& canvas) {
         const Ref<Kuvo3::Test::CommandTest> test = stage.AddComponent<Kuvo3::Test::CommandTest>();
         test->father = AddCorner(canvas, "group", {600, 240}).GetTransform();
         test->CreateGroup();
     }},
    {"取色板",
     [](SceneObject&, SceneObject& canvas) {
         SceneObject& image = AddCorner(canvas, "picked", {120, 120});
         image.AddComponent<RawImage>();
         image.AddComponent<Kuvo3::Test::UITest>();
     }},
    {"自删除",
     [](SceneObject& stage, SceneObject&) {
         SceneObject::Create("deleted", stage.GetTransform())->AddComponent<Kuvo3::Test::TestDelCompnent>();
     }},
    {"重载场景", [](SceneObject& stage, SceneObject&) { stage.AddComponent<Kuvo3::Test::UITestRun>(); }},
    {"蒙皮映射",
     [](SceneObject& stage, SceneObject&) { stage.AddComponent<SkinnMeshMapper>()->target = SelectedFigure(); }},
    {"比例调整", [](SceneObject& stage, SceneObject&) { stage.AddComponent<TestScale>(); }},
    {"蒙皮重绑",
     [](SceneObject& stage, SceneObject&) {
         const Ref<Transform> figure = SelectedFigure();
         stage.AddComponent<TestMergeMask>()->target = figure ? Ref<SceneObject>(figure->GetObject()) : nullptr;
     }},
    // The storyboard that the starter library holds.
    {"模板加载",
     [](SceneObject& stage, SceneObject&) {
         stage.AddComponent<PreposingTestLoader>()->fPath = "preposing/pre/prepose_blocks";
     }},
    // What to merge, as the merger starts with it, and the button that merges: the ids separated by spaces.
    {"模板合并",
     [](SceneObject& stage, SceneObject& canvas) {
         const Ref<PreposeMergeInspector> merger = stage.AddComponent<PreposeMergeInspector>();
         constexpr float width = 560, row = DebugPanels::kRow;
         SceneObject& panel = AddCorner(canvas, "merge", {width, 4 * row});
         const auto input = [&panel](std::string name, std::string hint, std::string text, int at) {
             TextInput& field = TemplateParts::AddInput(panel, std::move(name), {0.5f, 1}, {0.5f, 1},
                                                        {0, -static_cast<float>(at) * row}, {width, row - 8});
             Text& shown = Style::AddLabel(Style::AddFill(field.GetObject(), "hint", 8), std::move(hint),
                                           Style::kTextSize, {0, 0.5f});
             shown.color = Style::kDimTextColor;
             shown.catchesPointer = false;
             field.placeholder = &shown;
             field.SetTextSilently(std::move(text));
             // A long list shows its start at rest, and the part around the caret while it is edited.
             field.GetObject().AddComponent<RectMask>();
             return Ref<TextInput>(&field);
         };
         const Ref<TextInput> ids = input("mergeIdList", "合并的模板ID", Join(merger->mergeIdList, " "), 0);
         const Ref<TextInput> newId = input("newIdStr", "新模板ID", merger->newIdStr, 1);
         const Ref<TextInput> newName = input("newNameStr", "新模板名称", merger->newNameStr, 2);
         SceneObject& buttons = Style::AddRect(panel, "buttons", {0, 0}, {1, 0}, {0.5f, 0}, {0, 4}, {0, row - 8});
         AddButtonRow(buttons, width, {{"合并模板", [merger, ids, newId, newName] {
                                            merger->mergeIdList.clear();
                                            for (std::string& id : Split(ids->GetText(), " ")) {
                                                if (!id.empty()) merger->mergeIdList.push_back(std::move(id));
                                            }
                                            merger->newIdStr = newId->GetText();
                                            merger->newNameStr = newName->GetText();
                                            merger->CreateNewPre();
                                        }}});
     }},
    {"姿势库往返",
     [](SceneObject& stage, SceneObject&) {
         const Ref<Kuvo3::Test::TestProtocal> test = stage.AddComponent<Kuvo3::Test::TestProtocal>();
         test->target = AddBox(stage, "posed", {-0.3f, 1, 0}).GetTransform();
         test->target1 = AddBox(stage, "copied", {0.3f, 1, 0}).GetTransform();
     }},
};

}  // namespace

std::vector<std::string> TestScenePanel::Labels() {
    std::vector<std::string> labels;
    for (const auto& [label, builder] : kScenes) labels.emplace_back(label);
    return labels;
}

void TestScenePanel::Init() {
    for (const Scene& scene : scenes) {
        if (!scene.button)
            throw Error("The template {} lacks the cell of {}", TemplatePath("TestScenePanel"), scene.label);
    }
}

void TestScenePanel::OnShow() {
    Place();
    BaseSimpleView::OnShow();
}

// Between the side panels, below the top rows; on a screen held upright, where they leave no room, at the bottom.
void TestScenePanel::Place() {
    const Ref<RectTransform> rect = GetObject().GetComponent<RectTransform>();
    if (!rect) return;
    const bool upright = Screen::Get().size.y > Screen::Get().size.x;
    rect->SetAnchors(upright ? Vec2{0.5f, 0} : Vec2{0.5f, 1});
    rect->SetPivot(upright ? Vec2{0.5f, 0} : Vec2{0.5f, 1});
    rect->SetAnchoredPosition(upright ? Vec2{0, DebugPanels::kPad} : Vec2{0, -Style::kBelowTopRows});
}

bool TestScenePanel::IsUp(std::string_view label) const {
    const auto scene = std::ranges::find(scenes, label, &Scene::label);
    return scene != scenes.end() && (scene->stage || scene->canvas);
}

void TestScenePanel::Toggle(std::string_view label) {
    const auto scene = std::ranges::find(scenes, label, &Scene::label);
    if (scene == scenes.end()) throw Error("There is no test scene {}", label);
    if (IsUp(label)) {
        for (Ref<SceneObject>* part : {&scene->stage, &scene->canvas}) {
            if (*part) (*part)->Destroy();
            *part = nullptr;
        }
        return;
    }
    const auto builder =
        std::ranges::find(kScenes, label, [](const auto& entry) { return std::string_view(entry.first); });
    const Ref<Transform> layer = LayerModel::Instance().GetLayer(KVUILayer::UI);
    if (!layer) throw Error("The test scenes need the editor's canvas");
    scene->stage = SceneObject::Create(fmt::format("TestScene {}", label));
    SceneObject& canvas = Style::AddRect(layer->GetObject(), fmt::format("TestScene {}", label), {0, 0}, {1, 1},
                                         {0.5f, 0.5f}, {0, 0}, {0, 0});
    scene->canvas = canvas;
    scene->stage->AddComponent<StageCanvas>()->canvas = canvas;
    builder->second(*scene->stage, canvas);
    // The panel stays above what the scene shows, so that it can take the scene down again; its close button
    // uncovers the scene, and the test panel brings it back.
    GetTransform().SetAsLastSibling();
}

void TestScenePanel::Clear() {
    for (const Scene& scene : scenes) {
        if (IsUp(scene.label)) Toggle(scene.label);
    }
}

}  // namespace KuvoLab
