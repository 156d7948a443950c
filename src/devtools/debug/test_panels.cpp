/*
 * Builds three developer panels in code and registers them as view templates. Each builder adds
 * the view component, lays out its cells and fills the view's public fields; Init later checks
 * those fields, so it has to run after the builder. Taps on the first two panels queue protocol
 * messages, call the host simulator or post main events, and both use the one shared
 * VerticalLayoutView for their option lists. The scene panel finds its builders in kScenes by
 * label and keeps two roots per scene, one for objects in the world and one for parts on the
 * editor's canvas, which must go away together.
 */
#include "devtools/debug/test_panels.h"

#include "actor/rig/ik/ik_component.h"
#include "common/models/layer_model.h"
#include "common/utils/ui_metrics.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/main_event.h"
#include "devtools/authoring/authoring_tools.h"
#include "devtools/authoring/skin_mapping_tools.h"
#include "devtools/debug/test_dolls.h"
#include "devtools/debug/test_scripts.h"
#include "devtools/host/kuvo3_test_com.h"
#include "messages/Operation.pb.h"
#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/device/folders.h"
#include "platform/device/screen.h"
#include "platform/geometry/primitives.h"
#include "platform/graphics/material.h"
#include "platform/graphics/texture.h"
#include "platform/image/image.h"
#include "platform/post/volume.h"
#include "platform/rendering/renderer.h"
#include "render/layers/layer_com.h"
#include "scene/actors/archive_actor.h"
#include "ui/widgets/helpers/template_parts.h"
#include "ui/widgets/pickers/item_lists.h"
#include "ui/widgets/style/style.h"
#include "viewport/selection/selected_target.h"

namespace KuvoLab {

namespace {

// Layout measures shared by the panels and by the test scenes beside them. Cells are kRow - 8 = 46
// high in rows of 54, which leaves a gap of 8 between neighbours.
constexpr float kWidth = 340, kRow = 54, kPad = 10, kHeader = 52, kCornerPad = 24;

// Takes any message type, so the compiler does not check that `method` and `message` belong
// together; each caller has to pass a matching pair.
template <class Message>
void Queue(pb::Command::Method method, const Message& message) {
    ProtocalTools::QueueProtocal(method, message);
}

// Looks the simulator up on each call and throws when there is none, so callers need no null
// check. Use the returned reference at once rather than keeping it, since nothing here ties it to
// the simulator's lifetime.
Kuvo3TestCom& Simulator() {
    const Ref<Kuvo3TestCom> simulator = Kuvo3TestCom::Get();
    if (!simulator) throw Error("The test panels work only with the host simulator");
    return *simulator;
}

// Gives "title: option", for example "操作: 移动" for value 0 of the operation drop-down. An empty
// option list or a value outside it, negative ones included, makes at() throw std::out_of_range.
std::string DropLabel(const Kuvo3TestUICB::DropDown& drop) {
    return fmt::format("{}: {}", drop.title, drop.options.at(static_cast<size_t>(drop.value)));
}

// The button's object must have a RectTransform, because the result of the lookup is dereferenced
// unchecked.
Vec3 BelowOf(const Button& button) {
    return KuvoUtils::GetRectWordPos(*button.GetObject().GetComponent<RectTransform>());
}

/// On the objects of a test scene: a scene load takes them with the rest of the scene, and the scene's parts on the
/// editor's canvas, whose controls work on those objects, go with them.
class StageParts final : public Component {
public:
    Ref<SceneObject> canvas;

private:
    void OnDestroy() override {
        // Toggle destroys the canvas part as well, so it may be gone by the time this runs.
        if (!canvas) return;
        // Deactivating first takes the parts off the screen at once, whenever the destruction
        // itself takes effect.
        canvas->SetActive(false);
        canvas->Destroy();
    }
};

}  // namespace

// ---- The test button panel

void Kuvo3TestUICB::Init() {
    // The pointers in this list lead to members of this view, so the click handlers can keep them
    // for as long as the view lives. Setting the label here does not call `changed`: showing the
    // panel sends no command for the initial options.
    for (DropDown* drop : {&sceneDrop, &sublineDrop, &ikfkDrop, &spaceDrop}) {
        if (!drop->button || !drop->label)
            throw Error("The template {} lacks a drop-down", TemplatePath("Kuvo3TestUICB"));
        drop->label->SetText(DropLabel(*drop));
        drop->button->clicked.Add([this, drop] { OpenDropDown(*drop); });
    }
}

// The open list holds an action that refers to this view's drop-downs, so it must not stay on
// screen once the view is disabled.
void Kuvo3TestUICB::OnDisable() {
    VerticalLayoutView::SetHide();
    BaseSimpleView::OnDisable();
}

void Kuvo3TestUICB::OpenDropDown(DropDown& drop) {
    const Ref<VerticalLayoutView> list = VerticalLayoutView::SetShow(BelowOf(*drop.button), true);
    if (!list) return;
    // The drop-down is captured by reference, so that the pick is stored in the view itself and
    // not in a copy.
    list->SetStrArr(drop.options).SetAction([this, &drop](int picked) {
        // Picks outside the options are dropped and leave the list open.
        if (picked < 0 || static_cast<size_t>(picked) >= drop.options.size()) return;
        // The list closes and the new value and label are in place before `changed` runs, so the
        // panel is consistent even if the handler throws. Picking the current option again still
        // calls `changed`, which sends its command once more.
        VerticalLayoutView::SetHide();
        drop.value = picked;
        drop.label->SetText(DropLabel(drop));
        drop.changed(picked);
    });
}

void Kuvo3TestUICB::OnInitSceneSelected(int index) { Log("{}", index); }

void Kuvo3TestUICB::OnOpenPainting() {
    pb::OpenPainting request;
    request.set_archiveuuid("");
    Queue(pb::Command::OpenPainting, request);
}

void Kuvo3TestUICB::OnClickLoadAsset() { Simulator().LoadAssets(); }

void Kuvo3TestUICB::OnClickLoadKuvoScene() { Simulator().LoadTmpScene(); }

void Kuvo3TestUICB::OnClickSaveKuvoScene() { Simulator().SaveTmpScene(); }

void Kuvo3TestUICB::OnClickPlayPose() { Simulator().PlayPose("p_2_2"); }

void Kuvo3TestUICB::OnClickDelCurTarget() {
    Log("Del {}", 0);
    pb::DelObject request;
    request.set_object(0);
    Queue(pb::Command::DelObject, request);
}

// Asks for the full screen width but 0.6 of the height, the same share that the camera view takes
// in OnClickOpenPting. A screen of 1000 by 2000 gives a capture of 1000 by 1200.
void Kuvo3TestUICB::OnClickCapture() {
    const Vec2Int screen = Screen::Get().size;
    pb::CapturePainting request;
    request.mutable_size()->set_width(static_cast<float>(screen.x));
    request.mutable_size()->set_height(0.6f * static_cast<float>(screen.y));
    request.set_showguides(true);
    request.set_showbgcolor(true);
    request.set_shottype(pb::CapturePainting::To2D);
    request.set_path(DataFolder().string() + "/Tmp/TmpCaptureTo2D.png");
    Queue(pb::Command::CapturePainting, request);
    // The request has just been queued at this point, so the file may not exist yet when its path
    // appears in the log.
    Log("截图地址 : {}", request.path());
}

void Kuvo3TestUICB::OnClickOpenPting() {
    // Advances before use and wraps at three: from the initial 0 the presses give 1, 2, 0 and so
    // on, so the first press already leaves the default view.
    mode = mode + 1 >= 3 ? 0 : mode + 1;
    const float w = static_cast<float>(Screen::Get().size.x), h = static_cast<float>(Screen::Get().size.y);
    struct View {
        pb::SetViewMode::ViewMode mode;
        Vec2 start, size;
    };
    // Indexed by `mode`, so the order of the rows is the order of the steps. On a screen of 1000
    // by 2000 the camera row starts at (0, 400) with a size of 1000 by 1200, leaving a band of 400
    // at both ends; the mixed row is a small window of 200 by 400 at (800, 1400).
    const View views[] = {
        {pb::SetViewMode::Default, {0, 0}, {w, h}},
        {pb::SetViewMode::Camera, {0, 0.2f * h}, {w, 0.6f * h}},
        {pb::SetViewMode::Mixed, {0.8f * w, 0.7f * h}, {0.2f * w, 0.2f * h}},
    };
    const View& view = views[mode];
    pb::SetViewMode request;
    request.set_mode(view.mode);
    request.mutable_mixedstartpos()->set_x(view.start.x);
    request.mutable_mixedstartpos()->set_y(view.start.y);
    request.mutable_mixedviewsize()->set_width(view.size.x);
    request.mutable_mixedviewsize()->set_height(view.size.y);
    Queue(pb::Command::SetViewMode, request);
}

// The index of the picked option is cast straight to the enum, so the options in
// BuildKuvo3TestUICB must stay in the order of the enum's values. The same holds for the two
// handlers below.
void Kuvo3TestUICB::OnSublineTogChange(int index) {
    pb::SetSublineOptMode request;
    request.set_mode(static_cast<pb::SublineOptMode>(index));
    Queue(pb::Command::SetSublineOptMode, request);
}

void Kuvo3TestUICB::OnIKFKTogChange(int index) {
    pb::SetBoneShowMode request;
    request.set_mode(static_cast<pb::SetBoneShowMode::BoneShowMode>(index));
    Queue(pb::Command::SetBoneShowMode, request);
}

void Kuvo3TestUICB::OnSpaceTogChange(int index) {
    pb::SetSublineTransformSpace request;
    request.set_space(static_cast<pb::SetSublineTransformSpace::TransformSpace>(index));
    Queue(pb::Command::SetSublineTransformSpace, request);
}

// ---- The test panel

void TestPanel::Init() {
    // These four buttons are required, while `scenesBtn` is optional and is wired further down
    // only when it is present.
    if (!focusBtn || !getNormal2DBtn || !getManga2DBtn || !shotBtn)
        throw Error("The template {} lacks a button", TemplatePath("TestPanel"));
    focusBtn->clicked.Add(this, &TestPanel::OnFocusBtnClick);
    getNormal2DBtn->clicked.Add(this, &TestPanel::OnGetNormal2D);
    getManga2DBtn->clicked.Add(this, &TestPanel::OnGetManga2D);
    shotBtn->clicked.Add(this, &TestPanel::SendShot);
    if (scenesBtn) {
        // A hidden panel is shown again, with the scenes that it still has up.
        scenesBtn->clicked.Add([] {
            // Inactive panels are included in the search because a hidden one still holds the refs
            // to the scenes it set up. Creating a second panel instead would show them all as down
            // and leave no cell to remove them with. The last panel found is used when there are
            // several.
            const std::vector<Ref<TestScenePanel>> hidden = SceneObject::FindAll<TestScenePanel>(Inactive::Include);
            const Ref<BaseView> view = hidden.empty() ? FindOrCreateView("TestScenePanel", false, KVUILayer::UI)
                                                      : Ref<BaseView>(hidden.back());
            if (view) view->OnShow();
        });
    }
}

// The list of pages is a separate view, so hiding this panel would otherwise leave it open on its
// own.
void TestPanel::OnDisable() {
    VerticalLayoutView::SetHide();
    BaseSimpleView::OnDisable();
}

void TestPanel::SendShot() {
    EventManager::Post(MainEvent::SAVE_SHOT);
    OnHide();
}

void TestPanel::OnFocusBtnClick() {
    OnHide();
    Simulator().ChangeFocusMode();
}

// The button names say the opposite of what they list; their labels say what they list.
void TestPanel::OnGetNormal2D() { OpenPages(getNormal2DBtn, pb::OpenPainting::Manga, "漫[{}]"); }

void TestPanel::OnGetManga2D() { OpenPages(getManga2DBtn, pb::OpenPainting::Normal, "插[{}]"); }

// Shows the simulator's pages of one type in the shared list below `anchor`. `format` needs one
// placeholder for the page name, so a page "a" is listed as "漫[a]" or "插[a]". It goes through
// fmt::runtime because it is a parameter and not a compile-time constant.
void TestPanel::OpenPages(const Ref<Button>& anchor, pb::OpenPainting::PaintingType type, std::string_view format) {
    const std::vector<std::string> names = Simulator().Get2DTestFileList(type);
    std::vector<std::string> items;
    for (const std::string& name : names) items.push_back(fmt::format(fmt::runtime(format), name));
    const Ref<VerticalLayoutView> list = VerticalLayoutView::SetShow(BelowOf(*anchor), true);
    if (!list) return;
    // `names` and `items` run in parallel, the plain name for the simulator and the decorated one
    // for the log. Both are captured by value because the pick comes after this function has
    // returned.
    list->SetStrArr(items).SetAction([names, items, type](int picked) {
        if (picked < 0 || static_cast<size_t>(picked) >= names.size()) return;
        VerticalLayoutView::SetHide();
        Log("点击 {}", items[static_cast<size_t>(picked)]);
        // The page is set before the reset is posted, so that whatever reacts to the reset finds
        // the new choice.
        Simulator().Set2DTestFile(type, names[static_cast<size_t>(picked)]);
        EventManager::Post(MainEvent::SCENE_RESET);
    });
}

// ---- The test scenes

namespace {

using Kuvo3::Test::OpenDollStage;

/// The figure that is selected, or none.
Ref<Transform> SelectedFigure() {
    // Null when nothing is selected, and also when the selected entity has no ArchiveActor. The
    // scenes that use it read it once while they are set up, so a later change of selection does
    // not reach them.
    const Ref<GoEntity> entity = Ring::Get().GetGoEntity<SelectedTarget>();
    const Ref<ArchiveActor> actor = entity ? entity->GetComponent<ArchiveActor>() : nullptr;
    return actor ? Ref<Transform>(actor->GetTransform()) : nullptr;
}

/// A part of the canvas: a rectangle of that size at the middle of the screen's height, `offset` away to the right of
/// the test button panel, clear of the test scene panel and of the side panels' buttons.
SceneObject& AddCorner(SceneObject& canvas, std::string name, Vec2 size, Vec2 offset = {}) {
    // Anchor and pivot are both at the left edge, half way up, so x is the distance from the
    // screen's left edge to the part's left edge: 340 + 24 = 364 with no offset. A positive y
    // offset moves the part up.
    return Style::AddRect(canvas, std::move(name), {0, 0.5f}, {0, 0.5f}, {0, 0.5f},
                          {kWidth + kCornerPad + offset.x, offset.y}, size);
}

/// A row of buttons across `width`, each with its label and what it does.
void AddButtonRow(SceneObject& row, float width,
                  std::initializer_list<std::pair<const char*, std::function<void()>>> buttons) {
    const float count = static_cast<float>(buttons.size()), gap = 10;
    // The gaps come off the width before it is shared out. Three buttons across 320 give (320 -
    // 20) / 3 = 100 each, with their centres at x = 50, 160 and 270; two give 155 each.
    const float cell = (width - (count - 1) * gap) / count;
    float x = cell / 2;
    for (const auto& [label, action] : buttons) {
        TemplateParts::AddPressCell(row, label, label, {0, 0.5f}, {x, 0}, {cell, kRow - 8}).clicked.Add(action);
        x += cell + gap;
    }
}

/// A picture of the blend test's size: a sweep of colour with a clear corner, or a grey checker.
Shared<Texture2D> TestPicture(bool checker) {
    // A square is 1024 / 8 = 128 pixels, so the checker has 8 by 8 of them.
    constexpr int size = 1024, square = size / 8;
    Image picture(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Dividing by size - 1 makes u and v reach exactly 1 at the last pixel.
            const float u = static_cast<float>(x) / static_cast<float>(size - 1);
            const float v = static_cast<float>(y) / static_cast<float>(size - 1);
            // In the sweep, red rises and blue falls with x, while green goes from 0.3 to 0.8 with
            // y. Alpha is u + v capped at 1: fully clear at pixel (0, 0), half at u = v = 0.25,
            // and opaque from the diagonal u + v = 1 onwards.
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
    // Positions are relative to the parent bone, so moving a bone carries its whole chain along.
    const auto bone = [](const char* name, Transform& parent, Vec3 at) -> Transform& {
        Transform& transform = SceneObject::Create(name, parent)->GetTransform();
        transform.SetLocalPosition(at);
        return transform;
    };
    Transform& hips = bone("Hips", stage.GetTransform(), {0, 1, 0});
    Transform& chest = bone("Chest", bone("Spine", hips, {0, 0.2f, 0}), {0, 0.2f, 0});
    bone("Head", bone("Neck", chest, {0, 0.2f, 0}), {0, 0.15f, 0});
    // Side -1 builds the right limbs and +1 the left ones. Only the shoulders have the side in
    // their names; the other limb bones are called the same on both sides, so a search by name
    // cannot tell them apart. The offsets add up to hands 0.77 from the middle and feet at a
    // height of 1 - 0.05 - 0.45 - 0.42 = 0.08 above the stage's origin.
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
        // A figure without an IKComponent, or whose component has no hips bound, is still usable:
        // its own transform then serves as the root. The sample is built only when no figure is
        // selected at all.
        const Ref<IKComponent> ik = figure->GetObject().GetComponentInChildren<IKComponent>(Inactive::Include);
        const Ref<Transform> hips = ik ? ik->GetBindingNode(BonePath::Hips) : nullptr;
        return hips ? hips : figure;
    }
    return SampleSkeleton(stage);
}

/// A shape that the view shows, lit.
SceneObject& AddShape(SceneObject& stage, std::string name, Vec3 at, Shared<Mesh> mesh) {
    // The shape is a child of the stage, so it goes when the stage is destroyed and needs no
    // clean-up of its own.
    const Ref<SceneObject> shape = SceneObject::Create(std::move(name), stage.GetTransform());
    shape->GetTransform().SetLocalPosition(at);
    const Ref<MeshRenderer> renderer = shape->AddComponent<MeshRenderer>();
    renderer->mesh = std::move(mesh);
    renderer->materials = {MakeShared<Material>("Kuvo/Lit")};
    return *shape;
}

// The names of boxes are labels alone: whatever name is passed, the shape is the same cube, scaled
// to 0.2.
SceneObject& AddBox(SceneObject& stage, std::string name, Vec3 at) {
    SceneObject& box = AddShape(stage, std::move(name), at, MakeCubeMesh());
    box.GetTransform().SetLocalScale(Vec3(0.2f));
    return box;
}

using Builder = void (*)(SceneObject& stage, SceneObject& canvas);

// The label is both the text of the cell and the key by which Toggle finds the builder, so each
// must be unique. A builder should put its objects under `stage` and its controls under `canvas`,
// since those two roots are what gets removed. The lambdas must not capture anything, as Builder
// is a plain function pointer.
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
         // Raised by half a row so that picture and buttons are centred together: the picture
         // spans -133 to 187, the buttons at -164 span -187 to -141, and 8 is left between them.
         SceneObject& shown = AddCorner(canvas, "result", {320, 320}, {0, kRow / 2});
         stage.AddComponent<Volume>();
         const Ref<Kuvo3::Test::Test> test = stage.AddComponent<Kuvo3::Test::Test>();
         test->img = shown.AddComponent<RawImage>();
         // An offset of 340 clears the picture, which is 320 wide, by 20.
         test->rightBar = AddCorner(canvas, "rightBar", {60, 320}, {340, kRow / 2});
         test->rightBar->AddComponent<RawImage>()->color = Style::kAccent;
         test->rightBar->SetActive(false);
         test->a = TestPicture(false);
         test->b = TestPicture(true);
         test->blendMode = test->kMultiply;
         AddButtonRow(AddCorner(canvas, "buttons", {320, kRow - 8}, {0, -164}), 320,
                      {{"遮罩测试", [test] { test->CreateMask(); }},
                       {"混合测试", [test] { test->BlendMode(); }},
                       {"红点测试", [test] { test->BtnRedPoint(); }}});
     }},
    // A grid of sixteen vertices that faces the view, each labelled wherever the view shows it.
    {"顶点序号",
     [](SceneObject& stage, SceneObject& canvas) {
         // Three segments a side give four vertices a side, hence the sixteen.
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
         // The lower bound is the larger number because the range passes through 0: 330 and 30 lie
         // within it, 180 does not.
         limits->minY = 300;
         limits->maxY = 60;
         // Three rows of 54: the switches are centred 27 and 81 below the top, and the step
         // buttons fill the last row from the bottom up.
         SceneObject& panel = AddCorner(canvas, "limits", {320, 3 * kRow}, {});
         const float width = 320, cell = kRow - 8;
         TemplateParts::AddSwitch(panel, "IsCheck", "检查范围", {0.5f, 1}, {0, -kRow / 2}, {width, cell})
             .changed.Add([limits](bool on) { limits->IsCheck = on; });
         TemplateParts::AddSwitch(panel, "IsUpdate", "应用角度", {0.5f, 1}, {0, -1.5f * kRow}, {width, cell})
             .changed.Add([limits](bool on) { limits->IsUpdate = on; });
         SceneObject& steps = Style::AddRect(panel, "steps", {0, 0}, {1, 0}, {0.5f, 0}, {0, 4}, {0, cell});
         // The buttons change the wanted angle without bounding it; keeping to the range is left
         // to the component and its switches.
         AddButtonRow(steps, width,
                      {{"Y -30°", [limits] { limits->curY -= 30; }}, {"Y +30°", [limits] { limits->curY += 30; }}});
     }},
    {"控制器演示",
     [](SceneObject& stage, SceneObject&) {
         const char* names[] = {"Blue Cube",    "Sphere",     "Cylinder",      "Red Cube",
                                "Cylinder (1)", "Sphere (1)", "Blue Cube (1)", "Green Cube"};
         // The step is added before each use, so the eight boxes stand from x = -1.05 to x = 1.4,
         // and the start value itself is not taken.
         float x = -1.4f;
         for (const char* name : names) AddBox(stage, name, {x += 0.35f, 1, 0});
         stage.AddComponent<Kuvo3::Test::Demo>();
     }},
    {"按钮组",
     [](SceneObject& stage, SceneObject& canvas) {
         const Ref<Kuvo3::Test::CommandTest> test = stage.AddComponent<Kuvo3::Test::CommandTest>();
         // The parent is set before CreateGroup is called, so that the group has a place on the
         // canvas to go to.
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
         // The script gets a child object of its own, so the stage outlives that object and the
         // scene still counts as up until its cell is tapped again.
         SceneObject::Create("deleted", stage.GetTransform())->AddComponent<Kuvo3::Test::TestDelCompnent>();
     }},
    {"重载场景", [](SceneObject& stage, SceneObject&) { stage.AddComponent<Kuvo3::Test::UITestRun>(); }},
    {"蒙皮映射",
     [](SceneObject& stage, SceneObject&) { stage.AddComponent<SkinnMeshMapper>()->target = SelectedFigure(); }},
    {"比例调整", [](SceneObject& stage, SceneObject&) { stage.AddComponent<TestScale>(); }},
    {"蒙皮重绑",
     [](SceneObject& stage, SceneObject&) {
         // With no figure selected the scene is still set up, with a null target.
         const Ref<Transform> figure = SelectedFigure();
         stage.AddComponent<TestMergeMask>()->target = figure ? Ref<SceneObject>(figure->GetObject()) : nullptr;
     }},
    {"模板加载", [](SceneObject& stage, SceneObject&) { stage.AddComponent<PreposingTestLoader>(); }},
    {"模板合并", [](SceneObject& stage, SceneObject&) { stage.AddComponent<PreposeMergeInspector>(); }},
    {"姿势库往返",
     [](SceneObject& stage, SceneObject&) {
         const Ref<Kuvo3::Test::TestProtocal> test = stage.AddComponent<Kuvo3::Test::TestProtocal>();
         test->target = AddBox(stage, "posed", {-0.3f, 1, 0}).GetTransform();
         test->target1 = AddBox(stage, "copied", {0.3f, 1, 0}).GetTransform();
     }},
};

}  // namespace

// Relies on the builder having filled `scenes`; an empty list passes the check and gives a panel
// without cells.
void TestScenePanel::Init() {
    for (const Scene& scene : scenes) {
        if (!scene.button)
            throw Error("The template {} lacks the cell of {}", TemplatePath("TestScenePanel"), scene.label);
    }
}

void TestScenePanel::OnShow() {
    // Placed anew at each showing, since the screen may have been turned while the panel was
    // hidden. This also replaces the left-hand position that BuildPanel gives it.
    Place();
    BaseSimpleView::OnShow();
}

// Between the side panels, below the top rows; on a screen held upright, where they leave no room, at the bottom.
void TestScenePanel::Place() {
    const Ref<RectTransform> rect = GetObject().GetComponent<RectTransform>();
    if (!rect) return;
    // A square screen counts as not upright and takes the place at the top. Anchor and pivot
    // change together, so the offset is measured from the same edge of the screen and of the
    // panel.
    const bool upright = Screen::Get().size.y > Screen::Get().size.x;
    rect->SetAnchors(upright ? Vec2{0.5f, 0} : Vec2{0.5f, 1});
    rect->SetPivot(upright ? Vec2{0.5f, 0} : Vec2{0.5f, 1});
    rect->SetAnchoredPosition(upright ? Vec2{0, kPad} : Vec2{0, -Style::kBelowTopRows});
}

bool TestScenePanel::IsUp(std::string_view label) const {
    const auto scene = std::ranges::find(scenes, label, &Scene::label);
    // One remaining part is enough to count as up, so that the next tap clears the rest instead of
    // building a second copy over it. An unknown label is simply not up, whereas Toggle throws for
    // it.
    return scene != scenes.end() && (scene->stage || scene->canvas);
}

void TestScenePanel::Toggle(std::string_view label) {
    const auto scene = std::ranges::find(scenes, label, &Scene::label);
    if (scene == scenes.end()) throw Error("There is no test scene {}", label);
    if (IsUp(label)) {
        // The refs are cleared right after the calls to Destroy, so IsUp answers false at once,
        // whenever the objects really go.
        for (Ref<SceneObject>* part : {&scene->stage, &scene->canvas}) {
            if (*part) (*part)->Destroy();
            *part = nullptr;
        }
        return;
    }
    // The result is used without a check against the end, which relies on BuildTestScenePanel
    // filling `scenes` from kScenes. A scene added to the panel by other means would need an entry
    // there too.
    const auto builder =
        std::ranges::find(kScenes, label, [](const auto& entry) { return std::string_view(entry.first); });
    const Ref<Transform> layer = LayerModel::Instance().GetLayer(KVUILayer::UI);
    // Checked before anything is created, so a failure here leaves no half-built scene behind.
    if (!layer) throw Error("The test scenes need the editor's canvas");
    scene->stage = SceneObject::Create(fmt::format("TestScene {}", label));
    // Stretched over the whole layer with no margins, so that anchors within it, such as those of
    // AddCorner, refer to the full area of the layer.
    SceneObject& canvas = Style::AddRect(layer->GetObject(), fmt::format("TestScene {}", label), {0, 0}, {1, 1},
                                         {0.5f, 0.5f}, {0, 0}, {0, 0});
    scene->canvas = canvas;
    // Both refs and this link are in place before the builder runs. If the builder throws, the
    // scene counts as up, and another tap removes whatever was made so far.
    scene->stage->AddComponent<StageParts>()->canvas = canvas;
    builder->second(*scene->stage, canvas);
    // The panel stays above what the scene shows, so that it can take the scene down again; its close button
    // uncovers the scene, and the test panel brings it back.
    GetTransform().SetAsLastSibling();
}

void TestScenePanel::Clear() {
    for (const Scene& scene : scenes) {
        // Toggle works both ways, so without this test the scenes that are down would be set up
        // instead.
        if (IsUp(scene.label)) Toggle(scene.label);
    }
}

// ---- Templates

namespace {

constexpr Vec2 kTopLeft{0, 1};

/// A panel at the left or the right of the screen, below the top rows, with a title, a button that hides it and room
/// for `rows` cells.
void BuildPanel(SceneObject& root, BaseView& view, std::string title, int rows, bool atRight) {
    // The height follows from the rows: 5 cells give 52 + 5 * 54 + 10 = 332. The caller's `rows`
    // must match the cells it then adds, or they run past the frame or leave it partly empty.
    RectTransform& rect = TemplateParts::RectOf(root);
    const Vec2 corner = atRight ? Vec2{1, 1} : kTopLeft;
    rect.SetAnchors(corner);
    rect.SetPivot(corner);
    rect.SetAnchoredPosition({atRight ? -kPad : kPad, -Style::kBelowTopRows});
    rect.SetSizeDelta({kWidth, kHeader + static_cast<float>(rows) * kRow + kPad});
    Style::AddPanelFrame(root);
    SceneObject& header = Style::AddRect(root, "title", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, kHeader});
    // The title lets the pointer through, as does the icon below, where a tap has to reach the
    // button that carries it.
    Style::AddLabel(header, std::move(title), Style::kTitleSize).catchesPointer = false;
    SceneObject& close =
        Style::AddRect(header, "closeBtn", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-4, 0}, {kHeader - 4, kHeader - 4});
    Style::AddIcon(Style::AddFill(close, "icon"), "close").catchesPointer = false;
    // Hides the view without destroying it, which is why the scene panel can come back with its
    // scenes still known. The ref is tested at the tap because the view may be gone by then.
    close.AddComponent<Button>()->clicked.Add([view = Ref<BaseView>(view)] {
        if (view) view->OnHide();
    });
}

/// The cell of row `row`, which acts as a button.
Ref<Button> AddCell(SceneObject& root, std::string name, std::string label, int row) {
    // Measured from the top edge of the panel to the centre of the cell: row 0 lies at -52 - 27 =
    // -79, row 1 at -133. The width of 320 leaves kPad free on both sides.
    const Vec2 position{0, -kHeader - kRow / 2 - static_cast<float>(row) * kRow};
    return TemplateParts::AddPressCell(root, std::move(name), std::move(label), {0.5f, 1}, position,
                                       {kWidth - 2 * kPad, kRow - 8});
}

void AddDropDown(SceneObject& root, Kuvo3TestUICB::DropDown& drop, std::string name, std::string title,
                 std::vector<std::string> options, int row, std::function<void(int)> changed) {
    // The cell starts with an empty text because Init writes the title and current option into it.
    // `value` stays 0, so there has to be at least one option.
    drop.button = AddCell(root, std::move(name), "", row);
    drop.label = drop.button->GetObject().GetComponentInChildren<Text>(Inactive::Include);
    drop.title = std::move(title);
    drop.options = std::move(options);
    drop.changed = std::move(changed);
}

void BuildKuvo3TestUICB(SceneObject& root) {
    using Operation = void (Kuvo3TestUICB::*)();
    struct Entry {
        const char* name;
        const char* label;
        Operation operation;
    };
    // The buttons take their rows in the order of this table, and the panel's height counts its
    // entries, so a new operation needs just one more line here.
    static constexpr Entry kButtons[] = {
        {"openPaintingBtn", "打开画布", &Kuvo3TestUICB::OnOpenPainting},
        {"loadAssetBtn", "加载资源", &Kuvo3TestUICB::OnClickLoadAsset},
        {"loadSceneBtn", "读取临时场景", &Kuvo3TestUICB::OnClickLoadKuvoScene},
        {"saveSceneBtn", "保存临时场景", &Kuvo3TestUICB::OnClickSaveKuvoScene},
        {"addActorBtn", "快速添加角色", &Kuvo3TestUICB::OnClickAddActorQuick},
        {"playPoseBtn", "播放测试姿势", &Kuvo3TestUICB::OnClickPlayPose},
        {"delTargetBtn", "删除选中", &Kuvo3TestUICB::OnClickDelCurTarget},
        {"captureBtn", "截图到临时文件", &Kuvo3TestUICB::OnClickCapture},
        {"viewModeBtn", "切换视图模式", &Kuvo3TestUICB::OnClickOpenPting},
    };
    // Has to equal the number of AddDropDown calls below, since the panel's height is fixed before
    // they run. With the nine buttons it makes 13 rows and a height of 764.
    constexpr int kDrops = 4;
    const Ref<Kuvo3TestUICB> view = root.AddComponent<Kuvo3TestUICB>();
    BuildPanel(root, *view, "测试按钮", static_cast<int>(std::size(kButtons)) + kDrops, false);
    int row = 0;
    AddDropDown(root, view->sceneDrop, "initSceneDrop", "初始场景", {"0", "1", "2"}, row++,
                [view](int index) { view->OnInitSceneSelected(index); });
    for (const Entry& entry : kButtons) {
        const Ref<Button> button = AddCell(root, entry.name, entry.label, row++);
        // The member pointer is copied into the handler, and the operation is then called on this
        // view at the tap.
        button->clicked.Add([view, operation = entry.operation] { ((*view).*operation)(); });
        view->buttons.push_back(button);
    }
    // The order of the options here and in the two drop-downs below is part of the protocol: the
    // index goes out as the enum value, so reordering them changes what is sent.
    AddDropDown(root, view->sublineDrop, "sublineDrop", "操作", {"移动", "旋转", "缩放"}, row++,
                [view](int index) { view->OnSublineTogChange(index); });
    AddDropDown(root, view->ikfkDrop, "ikfkDrop", "骨骼", {"FK", "IK", "FK+IK"}, row++,
                [view](int index) { view->OnIKFKTogChange(index); });
    AddDropDown(root, view->spaceDrop, "spaceDrop", "空间", {"全局", "局部"}, row++,
                [view](int index) { view->OnSpaceTogChange(index); });
}

void BuildTestPanel(SceneObject& root) {
    const Ref<TestPanel> view = root.AddComponent<TestPanel>();
    // The 5 is the number of cells added below, and their last argument is the row, so both need
    // to change when a cell is added.
    BuildPanel(root, *view, "测试面板", 5, true);
    view->focusBtn = AddCell(root, "focusBtn", "分格聚焦", 0);
    view->getNormal2DBtn = AddCell(root, "getNormal2DBtn", "漫画测试页", 1);
    view->getManga2DBtn = AddCell(root, "getManga2DBtn", "插画测试页", 2);
    view->shotBtn = AddCell(root, "shotBtn", "截图", 3);
    view->scenesBtn = AddCell(root, "scenesBtn", "测试场景", 4);
}

// Two columns, each cell a test scene; a scene that is up shows its cell selected.
void BuildTestScenePanel(SceneObject& root) {
    const Ref<TestScenePanel> view = root.AddComponent<TestScenePanel>();
    // Rounds up, so that an odd scene at the end still gets a row: 17 scenes make (17 + 1) / 2 = 9
    // rows.
    const int rows = static_cast<int>(std::size(kScenes) + 1) / 2;
    BuildPanel(root, *view, "测试场景", rows, false);
    // BuildPanel makes a single column, so the width is doubled afterwards while the height it
    // worked out is kept.
    TemplateParts::RectOf(root).SetSizeDelta({2 * kWidth, TemplateParts::RectOf(root).SizeDelta().y});
    for (size_t i = 0; i < std::size(kScenes); ++i) {
        const std::string label = kScenes[i].first;
        // Fills row by row: scene 5 goes to column 1 of row 2. The columns are centred 170 to the
        // left and to the right of the panel's middle.
        const int column = static_cast<int>(i) % 2, row = static_cast<int>(i) / 2;
        const Vec2 position{(static_cast<float>(column) - 0.5f) * kWidth,
                            -kHeader - kRow / 2 - static_cast<float>(row) * kRow};
        const Ref<Button> button = TemplateParts::AddPressCell(root, fmt::format("scene{}", i), label, {0.5f, 1},
                                                               position, {kWidth - 2 * kPad, kRow - 8});
        // The handler keeps a copy of the label and not a reference into `scenes`, which is still
        // growing here and may move its elements.
        button->clicked.Add([view, label] { view->Toggle(label); });
        view->scenes.push_back({.label = label, .button = button});
    }
}

}  // namespace

// Has to run before one of these views is first created from its template. The names must match
// those used for lookup, such as "TestScenePanel" in TestPanel::Init.
void RegisterDebugTemplates() {
    Resources::RegisterTemplate(BaseView::TemplatePath("Kuvo3TestUICB"), BuildKuvo3TestUICB);
    Resources::RegisterTemplate(BaseView::TemplatePath("TestPanel"), BuildTestPanel);
    Resources::RegisterTemplate(BaseView::TemplatePath("TestScenePanel"), BuildTestScenePanel);
}

}  // namespace KuvoLab
