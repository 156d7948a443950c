/*
 * Small scripts that each try out one part of the program: capture, compute programs, overlays,
 * angle limits, gizmos, buttons and colour events. They share no state with one another; the
 * engine's callbacks and, in places, debug keys or buttons drive them. Several reach into things
 * that outlive them, such as the environment's sky, the pipeline's scene callback, the gizmos and
 * the event listeners. What they put there at start or enable has to be taken back at disable or
 * destruction, so a change to one half needs the matching change to the other.
 */
#include "devtools/debug/test_scripts.h"

#include <cmath>
#include <random>

#include "common/models/layer_model.h"
#include "common/tools/utils.h"
#include "common/views/base_view.h"
#include "core/boot/boot.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/scenes/scene_com.h"
#include "devtools/host/kuvo3_test_com.h"
#include "platform/assets/package.h"
#include "platform/assets/resources.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/device/folders.h"
#include "platform/device/screen.h"
#include "platform/geometry/mesh.h"
#include "platform/geometry/primitives.h"
#include "platform/graphics/compute_program.h"
#include "platform/graphics/gpu.h"
#include "platform/graphics/immediate_batch.h"
#include "platform/graphics/material.h"
#include "platform/graphics/render_target.h"
#include "platform/graphics/texture.h"
#include "platform/post/volume.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/environment.h"
#include "platform/rendering/pipeline.h"
#include "platform/rendering/renderer.h"
#include "render/layers/layer_com.h"
#include "render/pipelines/pipeline_base.h"
#include "ui/widgets/buttons/button_params.h"
#include "ui/widgets/colour/hsv_color_board.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/rows/button_group.h"

namespace Kuvo3::Test {

using KuvoLab::ButtonParams;
using KuvoLab::ButtonState;
using KuvoLab::ButtonType;

// ---- Capture of the main camera

void TestWF::OnStart() {
    // A copy of the shared material, since each capture sets its own size on it.
    const Shared<Material> shared = Resources::Load<Material>("Shader/Painting/kuvo3_Painting_DepthCut");
    if (!shared) throw Error("There is no depth-cut material");
    material = MakeShared<Material>(*shared);
}

void TestWF::Update() {
    if (KuvoLab::Kuvo3TestCom::DebugKeyPressed(Key::A)) StartRoutine(Capture());
}

// Spans two frame ends. The camera is pointed at `mainRT`, the first wait lets it draw there, the
// picture is copied to `outputRT`, and after the second wait the camera is released and the copy
// becomes `tex2d`. Without the first wait the copy would be taken before the camera had drawn.
Routine TestWF::Capture() {
    const Ref<Camera> camera = Camera::Main();
    if (!camera) throw Error("There is no main camera to capture");
    // Both targets are kept between captures and replaced as a pair, so checking the size of one
    // covers both.
    if (!mainRT || mainRT->Size() != Vec2Int{width, height}) {
        const TargetDescription description{.size = {width, height}, .depth = true};
        mainRT = RenderTarget::Take(description, "TestWF main");
        outputRT = RenderTarget::Take(description, "TestWF output");
    }
    if (material) {
        material->SetFloat("_Width", static_cast<float>(width));
        material->SetFloat("_Height", static_cast<float>(height));
    }
    camera->target = mainRT;
    co_await EndOfFrame();
    if (isDepthCut && material) {
        Gpu::Blit(mainRT, outputRT, *material, 2);
    } else {
        Gpu::Blit(mainRT, outputRT);
    }
    co_await EndOfFrame();
    camera->target = nullptr;
    tex2d = Utils::CreateTex2DWithRtByHDR(outputRT);
    if (image) image->texture = tex2d;
    // Shown only: an empty path writes no file.
    Utils::TexOutput(tex2d, name, {});
}

// ---- Compute and bundle tests

void Test::OnStart() {
    blendModeShader = Resources::Load<ComputeProgram>("Shader/Painting/BlendMode");
    createMaskShader = Resources::Load<ComputeProgram>("Shader/Painting/CreateMask");
    LoadAB();
}

void Test::LoadAB() {
    // A developer's own build of the bundle comes first; the starter library keeps one for everybody else.
    std::filesystem::path path = DataFolder().string() + "/../BundleBuild/android/bg/bg_default.kvb";
    if (!std::filesystem::exists(path)) path = Resources::InstallFolder() / "library/engine/bg_default.kvb";
    Log("{}", path.string());
    // The optional lets the bundle be opened inside the try and used after it. Only a failure to
    // open becomes a log line; errors from the loads further down pass on to the caller.
    std::optional<Package> bundle;
    try {
        bundle.emplace(path);
    } catch (const std::exception&) {
        LogError("Cant Load Ab!!");
        return;
    }
    for (const std::string& item : bundle->ItemNames()) Log("{}", item);
    // The profile goes to a Volume on this same object, which must be there before OnStart runs.
    // Without one the method ends here and the sky stays as it was.
    const Ref<Volume> volume = GetObject().GetComponent<Volume>();
    if (!volume) {
        LogError("Cant find Volume");
        return;
    }
    volume->profile = bundle->Load<VolumeProfile>("global volume profile.asset");
    AddDefaultSkybox("sky_default");
}

void Test::AddDefaultSkybox(const std::string& skyName) {
    const Shared<Material> sky = Resources::Load<Material>("kuvo3/skybox/" + skyName);
    if (!sky) throw Error("There is no sky \"{}\"", skyName);
    // Only the first call records the sky it replaces, so after several calls OnDestroy still
    // restores the one from before the test. A missing material has thrown by now, with the
    // environment untouched.
    if (!replacedSky_) replacedSky_ = Environment::Get().sky;
    Environment::Get().sky = sky;
    Environment::Get().RefreshLighting();
}

void Test::OnDestroy() {
    if (!replacedSky_) return;
    Environment::Get().sky = *replacedSky_;
    Environment::Get().RefreshLighting();
}

void Test::CreateMask() {
    if (!createMaskShader) throw Error("The mask test has no program");
    const Shared<RenderTarget> target = RenderTarget::Take(
        {.size = {1024, 1024}, .format = PixelFormat::Float, .depth = true, .randomWrite = true}, "Test mask");
    Properties arguments;
    arguments.SetTexture("Result", target);
    arguments.SetVector("ab", {0, 0, 512, 0});
    arguments.SetVector("cd", {200, 512, 0, 512});
    createMaskShader->Dispatch(createMaskShader->FindKernel("Quad"), arguments, {1024, 1024});
    if (img) img->texture = target;
}

void Test::BlendMode() {
    if (!blendModeShader || !a || !b) throw Error("The blend test needs its program and both pictures");
    const Shared<RenderTarget> target =
        RenderTarget::Take({.size = {1024, 1024}, .depth = true, .randomWrite = true}, "Test blend");
    // `b` is copied first because the program gets the target both as `dst` and as `Result`: the
    // blend works in place, and `b` itself stays unchanged for the next run.
    Gpu::Blit(b, target);
    Properties arguments;
    // The program takes the mode as a number and as the keyword of its formula; `a` is laid over all of `b`, both at
    // their full weight.
    if (const std::string_view keyword = Painting::BlendModeKeyword(blendMode); !keyword.empty())
        arguments.SetKeyword(keyword, true);
    arguments.SetKeyword("MASK_WHOLE", true);
    arguments.SetTexture("src", a);
    arguments.SetTexture("dst", target);
    arguments.SetTexture("Result", target);
    arguments.SetInt("blendMode", blendMode);
    arguments.SetVector("opacity", {1, 1, 1, 1});
    blendModeShader->Dispatch(blendModeShader->FindKernel("Blend"), arguments, {1024, 1024});
    if (img) img->texture = target;
}

void Test::BtnRedPoint() {
    // The state moves on even when there is no bar to show, and at a value other than 0 or 1 the
    // button does nothing.
    if (rpState == 0) {
        if (rightBar) rightBar->SetActive(true);
        rpState = 1;
    } else if (rpState == 1) {
        if (rightBar) rightBar->SetActive(false);
        rpState = 0;
    }
}

// ---- Vertex indices

void DisplayVertexIndices::OnStart() {
    targetMeshObject = GetObject();
    if (const Ref<MeshRenderer> renderer = GetObject().GetComponent<MeshRenderer>()) mesh = renderer->mesh;
    if (mesh) vertices = mesh->positions;
    if (!cam) cam = Camera::Main();
    const Shared<Mesh> marker = MakeSphereMesh();
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Ref<SceneObject> sphere = SceneObject::Create(std::to_string(i));
        // Markers get world positions and no parent, so they show where the vertices were at the
        // start and stay there if the object moves. For the same reason they don't go with this
        // object, and OnDestroy has to remove them through `markers`.
        sphere->GetTransform().SetPosition(GetTransform().TransformPoint(vertices[i]));
        sphere->GetTransform().SetLocalScale(Vec3(0.001f));
        sphere->AddComponent<MeshRenderer>()->mesh = marker;
        markers.push_back(sphere);
    }
}

void DisplayVertexIndices::OnDisable() {
    // The labels hang under the canvas and not under this object, so they would stay visible
    // without this. LateUpdate switches them on again.
    if (labelRoot_) labelRoot_->GetObject().SetActive(false);
}

void DisplayVertexIndices::OnDestroy() {
    for (const Ref<SceneObject>& sphere : markers) {
        if (sphere) sphere->Destroy();
    }
    markers.clear();
    if (labelRoot_) labelRoot_->GetObject().Destroy();
}

// Gives the part of the screen that shows the camera's picture; `cam` must be set. The first
// active picture with the camera's texture wins, and if there is none the whole screen is used.
Rect DisplayVertexIndices::PictureOnScreen() const {
    const Vec2 screen = ToVec2(Screen::Get().size);
    if (!cam->target) return {0, 0, screen.x, screen.y};
    // A camera that draws into a texture is seen where the interface shows that texture.
    for (const Ref<RawImage>& image : SceneObject::FindAll<RawImage>()) {
        if (image->texture == cam->target && image->GetObject().IsActiveInHierarchy()) {
            if (const Ref<RectTransform> rect = image->GetObject().GetComponent<RectTransform>())
                return rect->WorldRect();
        }
    }
    return {0, 0, screen.x, screen.y};
}

// The labels are drawn after everything has moved, as the screen is drawn.
void DisplayVertexIndices::LateUpdate() {
    // The root is made on the first frame that offers a parent for it; until then each frame tries
    // again.
    if (!labelRoot_) {
        Ref<Transform> parent = labelParent;
        if (!parent) parent = KuvoLab::LayerModel::Instance().GetLayer(KuvoLab::KVUILayer::UI);
        if (!parent) return;
        labelRoot_ = RectTransform::Create("vertex labels", parent);
        labelRoot_->Stretch();
    }
    labelRoot_->GetObject().SetActive(true);
    const std::vector<std::pair<int, Vec2>> shown = Labels();
    const Rect picture = cam ? PictureOnScreen() : Rect{};
    const Vec2 pixels = cam ? ToVec2(cam->PixelSize()) : Vec2{1, 1};
    for (size_t i = 0; i < shown.size(); ++i) {
        // Labels are reused: `labels_` grows by at most one per step, and the surplus is hidden
        // below, not destroyed. With 16 labels made and 10 to show, entries 10 to 15 are switched
        // off.
        if (i == labels_.size()) {
            const Ref<RectTransform> rect = RectTransform::Create("label", labelRoot_->GetTransform());
            rect->SetPivot({0, 1});
            rect->SetSizeDelta({100, 100});
            const Ref<Text> text = rect->GetObject().AddComponent<Text>();
            text->wrap = false;
            text->catchesPointer = false;
            labels_.push_back(text);
        }
        Text& text = *labels_[i];
        text.fontSize = fontSize;
        text.color = textColor;
        const std::string index = std::to_string(shown[i].first);
        if (text.GetText() != index) text.SetText(index);
        // From the picture's top left, in its pixels, to the screen's bottom left.
        const Vec2 within{shown[i].second.x / pixels.x, 1 - shown[i].second.y / pixels.y};
        // With a camera of 800 by 600 pixels shown in a picture at (100, 50) of size 400 by 300, a
        // label at (200, 150) gives `within` (0.25, 0.75) and lands at (200, 275).
        const Vec2 onScreen = picture.Min() + within * picture.Size();
        if (const std::optional<Vec2> local = ScreenToLocalPoint(*labelRoot_, onScreen)) {
            text.GetTransform().SetLocalPosition(ToVec3(*local, 0));
        }
        text.GetObject().SetActive(true);
    }
    for (size_t i = shown.size(); i < labels_.size(); ++i) labels_[i]->GetObject().SetActive(false);
}

std::vector<Ref<Text>> DisplayVertexIndices::ShownLabels() const {
    std::vector<Ref<Text>> shown;
    for (const Ref<Text>& text : labels_) {
        if (text && text->GetObject().IsActiveInHierarchy()) shown.push_back(text);
    }
    return shown;
}

// A vertex counts when it lies in front of the camera and inside the 0 to 1 square of its view,
// edges included; whether another surface covers it is not tested. The positions are those last
// read by Labels(), or by OnStart before that.
std::vector<int> DisplayVertexIndices::VisibleIndices() const {
    std::vector<int> visible;
    if (!cam || !targetMeshObject) return visible;
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vec3 point = cam->WorldToViewportPoint(targetMeshObject->GetTransform().TransformPoint(vertices[i]));
        if (point.z > 0 && point.x >= 0 && point.x <= 1 && point.y >= 0 && point.y <= 1)
            visible.push_back(static_cast<int>(i));
    }
    return visible;
}

std::vector<std::pair<int, Vec2>> DisplayVertexIndices::Labels() {
    // The target is read again each time, so the labels follow a target or a mesh changed since the start.
    if (targetMeshObject) {
        const Ref<MeshRenderer> renderer = targetMeshObject->GetComponent<MeshRenderer>();
        mesh = renderer ? renderer->mesh : nullptr;
        vertices = mesh ? mesh->positions : std::vector<Vec3>();
    }
    std::vector<std::pair<int, Vec2>> labels;
    if (!cam || !mesh || !targetMeshObject) return labels;
    const float screenHeight = static_cast<float>(cam->PixelSize().y);
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vec3 world = targetMeshObject->GetTransform().TransformPoint(vertices[i]);
        if (Distance(world, cam->GetTransform().Position()) > displayDistance) continue;
        const Vec3 screen = cam->WorldToScreenPoint(world);
        // Turns y from counting up from the bottom to counting down from the top: at a height of
        // 600, 150 becomes 450. LateUpdate turns it back, so the two places have to agree.
        labels.emplace_back(static_cast<int>(i), Vec2{screen.x, screenHeight - screen.y});
    }
    return labels;
}

void DisplayVertexIndices::Update() {
    if (!KuvoLab::Kuvo3TestCom::DebugKeyHeld(Key::Space)) return;
    std::string line = "顶点为";
    for (const int index : VisibleIndices()) line += fmt::format("{},", index);
    Log("{}", line);
}

// ---- Skeleton view

void ViewSkeleton::PopulateChildren() {
    // The list is a snapshot, inactive nodes included. Lines() and Draw() refill it only when it
    // is empty, so after bones are added or `rootNode` changes this has to be called again.
    childNodes.clear();
    if (rootNode) childNodes = rootNode->GetComponentsInChildren<Transform>(Inactive::Include);
}

std::vector<std::pair<Vec3, Vec3>> ViewSkeleton::Lines() {
    std::vector<std::pair<Vec3, Vec3>> lines;
    if (!rootNode) return lines;
    if (childNodes.empty()) PopulateChildren();
    for (const Ref<Transform>& node : childNodes) {
        // The root gets no line, since its parent lies outside the skeleton.
        if (!node || node == rootNode || !node->Parent()) continue;
        lines.emplace_back(node->Position(), node->Parent()->Position());
    }
    return lines;
}

namespace {

/// A cube of that edge, lined up with the world's axes.
void AddCube(ImmediateBatch& batch, Vec3 centre, float edge) {
    // `at` takes a corner as three signs, so an edge of 0.1 reaches 0.05 from the centre each way.
    // The six faces list their corners in the same turning sense, with normals pointing inward by
    // the right-hand rule; a reordered face would break that.
    const float h = edge / 2;
    const auto at = [&](float x, float y, float z) { return centre + Vec3{x * h, y * h, z * h}; };
    batch.Quad(at(-1, -1, -1), at(1, -1, -1), at(1, 1, -1), at(-1, 1, -1));
    batch.Quad(at(-1, -1, 1), at(-1, 1, 1), at(1, 1, 1), at(1, -1, 1));
    batch.Quad(at(-1, -1, -1), at(-1, 1, -1), at(-1, 1, 1), at(-1, -1, 1));
    batch.Quad(at(1, -1, -1), at(1, -1, 1), at(1, 1, 1), at(1, 1, -1));
    batch.Quad(at(-1, -1, -1), at(-1, -1, 1), at(1, -1, 1), at(1, -1, -1));
    batch.Quad(at(-1, 1, -1), at(1, 1, -1), at(1, 1, 1), at(-1, 1, 1));
}

constexpr Color kRootColour{0, 1, 0, 1}, kBoneColour{0, 0, 1, 1};

}  // namespace

void ViewSkeleton::Draw(ImmediateBatch& batch) {
    if (!rootNode) return;
    if (childNodes.empty()) PopulateChildren();
    for (const Ref<Transform>& node : childNodes) {
        if (!node) continue;
        if (node == rootNode) {
            batch.SetColor(kRootColour);
            AddCube(batch, node->Position(), 0.1f);
            continue;
        }
        batch.SetColor(kBoneColour);
        if (node->Parent()) batch.Line(node->Position(), node->Parent()->Position());
        AddCube(batch, node->Position(), 0.05f);
    }
}

// OnDisable has to name the same object and method, or the pipeline would go on calling a script
// that is switched off.
void ViewSkeleton::OnEnable() { Pipeline::Get().afterScene.Add(this, &ViewSkeleton::DrawFor); }

void ViewSkeleton::OnDisable() { Pipeline::Get().afterScene.Remove(this, &ViewSkeleton::DrawFor); }

// Over the views of the scene, as the other overlays of the viewport are drawn.
void ViewSkeleton::DrawFor(Camera& camera, ImmediateBatch& batch) {
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    // When there are layers, their own check picks the cameras; otherwise only the main camera
    // shows the skeleton.
    const bool isView =
        layers && layers->layers ? layers->CheckRenderCameraWithOutMini(camera) : &camera == Camera::Main().Get();
    if (isView) Draw(batch);
}

// ---- Angle limits

float LimitTest::Conculat(float min, float max) {
    // Finds the angle opposite the middle of the allowed range. A range through 0 is unrolled
    // first: 300 to 60 becomes 300 to 420, its middle is 360 and the result 180. For 30 to 90 the
    // middle is 60, and -120 is brought up to 240. `max` is a copy, so the caller's limit keeps
    // its value.
    if (max < 180 && min > 180) max += 360;
    float mid = (min + max) * 0.5f - 180;
    if (mid < 0) mid += 360;
    return mid;
}

// `mid` decides which limit a stray angle goes back to. For 300 to 60 with `mid` at 180, an angle
// of 100 becomes 60 and 250 becomes 300, while 330 and 20 meet neither condition and stay.
void LimitTest::CheckAxisEulers(float& cur, float min, float max, float mid) {
    if (max < cur && cur < mid) {
        cur = max;
    } else if (mid < cur && cur < min) {
        cur = min;
    }
}

// The angles come in by value, so only the rotation is limited: with `maxY` 60 and a wanted 90,
// the object stands at 60 while `curY` stays 90. The mid angles must be up to date, which Update
// sees to before it calls this.
void LimitTest::Check(float x, float y, float z) {
    CheckAxisEulers(x, minX, maxX, midX);
    CheckAxisEulers(y, minY, maxY, midY);
    CheckAxisEulers(z, minZ, maxZ, midZ);
    GetTransform().SetLocalRotation(Quat::Euler({x, y, z}));
}

void LimitTest::Update() {
    const Vec3 current = GetTransform().LocalEulerAngles();
    curX2 = current.x;
    curY2 = current.y;
    curZ2 = current.z;
    midX = Conculat(minX, maxX);
    midY = Conculat(minY, maxY);
    midZ = Conculat(minZ, maxZ);
    // Wraps each wanted angle into one turn: -30 gives a floor of -1 and so 330, 390 gives 30, and
    // 360 gives 0. The limits are compared with angles in this range, so the wrap has to come
    // before Check. The clamp catches what rounding might push past the ends.
    for (float* angle : {&curX, &curY, &curZ}) {
        *angle = std::clamp(*angle - std::floor(*angle / 360) * 360, 0.0f, 360.0f);
    }
    // The unlimited rotation is set first, so with both switches on the limited one has the last
    // word. Check alone also applies the wanted angles; with both off the rotation is left alone.
    if (IsUpdate) GetTransform().SetLocalRotation(Quat::Euler({curX, curY, curZ}));
    if (IsCheck) Check(curX, curY, curZ);
}

// ---- Gizmos

namespace {

Ref<Transform> Named(std::string_view name) {
    const Ref<SceneObject> object = SceneObject::Find(name);
    if (!object) throw Error("The gizmo test needs an object named \"{}\"", name);
    return object->GetTransform();
}

}  // namespace

Shared<HandleGizmo> Demo::Make(HandleGizmo::Kind kind, const char* name, bool snapToVertices) {
    // `made_` is the list that OnDestroy works from, so a gizmo created without this method would
    // not be removed there.
    return made_.emplace_back(HandleGizmos::Create(kind, *Named(name), snapToVertices));
}

void Demo::AddMoveGizmos() {
    for (const char* name : {"Blue Cube", "Sphere"}) gizmos.push_back(Make(HandleGizmo::Kind::Move, name, true));
}

// The objects named here and in AddMoveGizmos must exist before this runs, since the first missing
// name throws. Gizmos made up to that point are already in `made_`.
void Demo::OnStart() {
    AddMoveGizmos();
    for (const char* name : {"Cylinder", "Red Cube"}) Make(HandleGizmo::Kind::Rotate, name);
    for (const char* name : {"Cylinder (1)", "Sphere (1)"}) Make(HandleGizmo::Kind::Scale, name);
    for (const char* name : {"Blue Cube (1)", "Green Cube"}) Make(HandleGizmo::Kind::Universal, name, true);
}

void Demo::OnDestroy() {
    for (const Shared<HandleGizmo>& gizmo : made_) HandleGizmos::Remove(gizmo);
}

void Demo::Update() {
    if (KuvoLab::Kuvo3TestCom::DebugKeyHeld(Key::Space)) {
        for (const Shared<HandleGizmo>& gizmo : gizmos) HandleGizmos::Remove(gizmo);
    }
    if (KuvoLab::Kuvo3TestCom::DebugKeyHeld(Key::A)) AddMoveGizmos();
}

// ---- A button group

ButtonParams CommandTest::GetButtonParams() {
    // Static, so it is seeded once and later calls carry on its sequence. The names run from 1 to
    // 99 and may repeat within a group.
    static std::mt19937 random{std::random_device{}()};
    ButtonParams params;
    params.name = std::to_string(std::uniform_int_distribution(1, 99)(random));
    params.type = ButtonType::SingleButton;
    params.beginState = ButtonState::UnSelected;
    // Nothing listens to it: the buttons only show.
    params.newEvent = "DASDS";
    return params;
}

std::vector<ButtonParams> CommandTest::GetButtonsParams(int n) {
    std::vector<ButtonParams> all;
    for (int i = 0; i < n; ++i) all.push_back(GetButtonParams());
    return all;
}

void CommandTest::CreateGroup() {
    if (!father) throw Error("The button test has no parent for its group");
    const std::vector<ButtonParams> three = GetButtonsParams(3), five = GetButtonsParams(5);
    const Ref<KuvoLab::BaseButtonCombine> combines[] = {KuvoLab::TripleButton::Create("测试", 1, three),
                                                        KuvoLab::ManyButton::Create(five, 1)};
    KuvoLab::ButtonGroup::Create(father, combines, 1);
}

// ---- The colour board

void UITest::OnCreate() {
    board = KuvoLab::HSVColorBoard::Create(GetTransform().Parent(), kWhite, true);
    image = GetObject().GetComponent<platform::Picture>();
    EventManager::AddEventListener(UIEvent::COLOR_BOARD_OPEARATION, this, &UITest::OnColorBoardOpeartion);
    listening_ = true;
}

void UITest::OnDestroy() {
    // Closing the board has already removed the listener; the flag keeps it from being removed
    // twice.
    if (listening_)
        EventManager::RemoveEventListener(UIEvent::COLOR_BOARD_OPEARATION, this, &UITest::OnColorBoardOpeartion);
}

void UITest::OnColorBoardOpeartion(bool, const std::any& message) {
    // The message is a list of loosely typed values: first the operation as a std::string, then,
    // for a picked colour, the Color. The pointer form of any_cast gives null for another type and
    // does not throw, so a message of another shape is ignored.
    const auto* elements = std::any_cast<KuvoLab::ColorBoardMessage>(&message);
    if (!elements || elements->empty()) return;
    const auto* operation = std::any_cast<std::string>(&elements->front());
    if (!operation) return;
    // Closing is final for this script: nothing here listens again, so later picks no longer reach
    // `image`.
    if (*operation == "关闭") {
        EventManager::RemoveEventListener(UIEvent::COLOR_BOARD_OPEARATION, this, &UITest::OnColorBoardOpeartion);
        listening_ = false;
    } else if (*operation == "取色" && elements->size() > 1 && image) {
        if (const auto* colour = std::any_cast<Color>(&(*elements)[1])) image->color = *colour;
    }
}

// ---- Trivial scripts

void TestDelCompnent::OnStart() { GetObject().Destroy(); }

void UITestRun::OnStart() { SceneCom::Get()->LoadSceneSync(std::string(kDefaultScene)); }

}  // namespace Kuvo3::Test
