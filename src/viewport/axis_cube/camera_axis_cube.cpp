/*
 * Builds the orientation cubes and keeps their pictures in step with a camera. Each cube stands
 * still on a rig far from the scene, and an orthographic camera circles it and draws into a
 * texture that an interface image shows. Every `LateUpdate` passes the watched camera to
 * `FollowView`, which brings the cube's camera to the same direction and roll. A tap on the main
 * picture goes the other way: `OnClick` turns it into a ray from the cube's camera, and the name
 * of the face hit selects the view for `curCam`. Host placement outlives a cube through
 * `AxisCubePlacement`, which `OnCreate` reads back.
 */
#include "viewport/axis_cube/camera_axis_cube.h"

#include <cmath>
#include <optional>

#include "core/bus/command_handler.h"
#include "core/bus/native_bridge_com.h"
#include "core/layers.h"
#include "core/world/world.h"
#include "platform/assets/resources.h"
#include "platform/base/engine_local.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/device/screen.h"
#include "platform/geometry/primitives.h"
#include "platform/graphics/render_target.h"
#include "platform/physics/raycast.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/renderer.h"
#include "render/layers/layer_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/cameras/virtual_camera.h"

namespace Kuvo3 {
namespace {

/// Where the cube was last asked to go. The layers, and with them the cube, are made anew with every scene; the new
/// cube takes this place rather than the corner.
struct AxisCubePlacement {
    // Each stays empty until a command sets it, so a cube made before then keeps the template's
    // own value.
    std::optional<Vec2> size, position;  ///< Of the picture, as last set.
};

// The cube stands far below the scene, where no scene camera looks and no pick reaches it. The mini view's cube stands
// far enough beside it that neither cube's camera sees the other.
constexpr Vec3 kCubePlace{0, -100000, 0}, kMiniCubePlace{0, -100000, 1000};
// The projection is orthographic, so the distance does not change the cube's size in the picture.
// It only has to keep the cube between the near plane at 0.1 and the far plane at 10.
constexpr float kCameraDistance = 5;
constexpr int kPictureSide = 256;
constexpr Color kGrey{0.7667645f, 0.7667645f, 0.7667645f, 1};

// `name` becomes both the name of the face's object and its key in `mappingDic`; `OnClick` depends
// on the two being equal.
struct Face {
    std::string_view name;
    pb::ShortcutViewType view;
    Color color;
};

// Each face lies on the side from which its view looks, in the colour of its axis.
constexpr Face kFaces[] = {
    {"front", pb::FrontView, {0.35f, 0.55f, 0.95f, 1}}, {"back", pb::BackView, {0.2f, 0.3f, 0.6f, 1}},
    {"right", pb::RightView, {0.95f, 0.4f, 0.35f, 1}},  {"left", pb::LeftView, {0.6f, 0.25f, 0.2f, 1}},
    {"top", pb::TopView, {0.45f, 0.85f, 0.4f, 1}},      {"bottom", pb::BottomView, {0.25f, 0.5f, 0.25f, 1}},
};

// Makes a new material at each call, so that recolouring one solid, as `ChangeAICameraColor` does,
// leaves the others as they are.
Shared<Material> Flat(Color color) {
    const Shared<Material> material = MakeShared<Material>("Kuvo/Unlit");
    material->SetMainColor(color);
    return material;
}

SceneObject& AddSolid(std::string name, Transform& parent, Shared<Mesh> mesh, Color color) {
    SceneObject& object = *SceneObject::Create(std::move(name), parent);
    object.SetLayer(Layer::kAxisCube);
    const Ref<MeshRenderer> renderer = object.AddComponent<MeshRenderer>();
    renderer->mesh = std::move(mesh);
    renderer->materials = {Flat(color)};
    // Flat colours show no light, so the cube's picture needs no shadow maps drawn for it.
    renderer->castShadows = renderer->receiveShadows = false;
    return object;
}

// Puts the cube together from six thin slabs. With a side of 1, each is 1 by 1 by 0.02, its centre
// 0.5 from the middle and its thin axis turned outwards. The colliders take the slab's size, so a
// ray meets the face that is seen.
SceneObject& AddCube(std::string name, Transform& parent, float side, bool withColliders) {
    SceneObject& cube = *SceneObject::Create(std::move(name), parent);
    cube.SetLayer(Layer::kAxisCube);
    const Shared<Mesh> faceMesh = MakeCubeMesh({side, side, side * 0.02f});
    for (const Face& face : kFaces) {
        const Vec3 outwards = ShortcutViewDirection(face.view);
        SceneObject& part = AddSolid(std::string(face.name), cube.GetTransform(), faceMesh, face.color);
        part.GetTransform().SetLocal({outwards * (side * 0.5f), Quat::Look(outwards)});
        if (withColliders) part.AddComponent<BoxCollider>()->SetSize({side, side, side * 0.02f});
    }
    return cube;
}

// Anchors and pivot lie at the lower left, so the anchored position is the picture's lower left
// corner. `SetPosition`, `Place` and `OnClick` all count from that corner.
RectTransform& AddImage(std::string name, Transform& parent) {
    RectTransform& rect = *RectTransform::Create(std::move(name), parent);
    rect.GetObject().SetLayer(kUiLayer);
    rect.SetAnchors({0, 0});
    rect.SetPivot({0, 0});
    rect.SetSizeDelta(CameraAxisCube::kOperableSize);
    rect.GetObject().AddComponent<RawImage>();
    return rect;
}

/// An orthographic camera in front of the cube on `rig` that sees only cubes, drawing into a square picture.
Ref<Camera> AddCubeCamera(SceneObject& rig, int side, std::string name) {
    SceneObject& eye = *SceneObject::Create("CubeCamera", rig.GetTransform());
    eye.SetLayer(Layer::kAxisCube);
    eye.GetTransform().SetLocal({{0, 0, -kCameraDistance}, Quat{}});
    const Ref<Camera> camera = eye.AddComponent<Camera>();
    camera->orthographic = true;
    // Half the height of what is seen. A corner of the unit cube lies about 0.87 from its middle,
    // so at 0.9 the cube fits the picture however it is turned. `OnClick` uses the same value to
    // place its ray.
    camera->orthographicSize = 0.9f;
    camera->nearPlane = 0.1f;
    camera->farPlane = kCameraDistance * 2;
    camera->cullingMask = MaskOf(Layer::kAxisCube);
    camera->background = Camera::Background::Color;
    camera->backgroundColor = kClear;
    camera->order = -10;  // Before the interface that shows its picture.
    camera->target = RenderTarget::Take({.size = {side, side}}, std::move(name));
    return camera;
}

void BuildCube(SceneObject& root) {
    root.SetLayer(kUiLayer);
    RectTransform& sheet = *root.AddComponent<RectTransform>();
    sheet.SetPivot({0, 0});
    sheet.Stretch();
    CameraAxisCube& cube = *root.AddComponent<CameraAxisCube>();

    RectTransform& background = AddImage("Background", root.GetTransform());
    cube.aiBackGround = background.GetComponent<RawImage>();
    cube.aiBackGround->color = {0, 0, 0, 0};
    cube.aiBackGround->catchesPointer = false;
    background.GetObject().SetActive(false);
    cube.imageRect = AddImage("Image", root.GetTransform());

    SceneObject& rig = *SceneObject::Create("CubeRig", root.GetTransform());
    rig.SetLayer(Layer::kAxisCube);
    // Set as a world position, because the rig hangs under the interface's root and must still
    // stand far from the scene.
    rig.GetTransform().SetPosition(kCubePlace);
    cube.opearableCube = AddCube("OpearableCube", rig.GetTransform(), 1, true);
    cube.staticCube = AddCube("StaticCube", rig.GetTransform(), 0.6f, false);
    // The template starts out operable, in agreement with the initial `curMode` and with the cube
    // that `OnCreate` chooses to follow.
    cube.staticCube->SetActive(false);
    cube.aiCam = AddSolid("AiCamera", rig.GetTransform(), MakeCubeMesh({0.3f, 0.2f, 0.4f}), kGrey);
    cube.aiCam->GetTransform().SetLocalPosition({0, 0.9f, 0});
    cube.aiCam->SetActive(false);

    cube.renderCam = AddCubeCamera(rig, kPictureSide, "AxisCube");
    cube.imageRect->GetComponent<RawImage>()->texture = cube.renderCam->target;
}

}  // namespace

SceneObject& MakeAxisCubeModel(std::string name, Transform& parent, float side) {
    return AddCube(std::move(name), parent, side, false);
}

// Moves the camera around the cube and never turns the cube itself, so the faces and their
// colliders stay where they were built.
void FollowView(Camera& cubeCamera, const Transform& cube, const Transform& view) {
    Transform& eye = cubeCamera.GetTransform();
    const Vec3 p = cube.Position(), f1 = eye.Forward(), f2 = view.Forward();
    // A view at rest leaves the cube's camera untouched, so that its picture is not drawn again.
    if (Dot(f1, f2) > 0.9999999f && LengthSquared(eye.Up() - view.Up()) < 1e-12f) return;
    const float lengths = Length(f1) * Length(f2);
    // Rounding can carry the cosine just past 1, where `acos` gives no number; the clamp prevents
    // that.
    const float angle = lengths < 1e-15f ? 0 : ToDegrees(std::acos(Clamp(Dot(f1, f2) / lengths, -1.0f, 1.0f)));
    Vec3 axis = Cross(f1, f2);
    // Opposite directions have no common normal; any axis across the line of sight takes the half turn.
    if (LengthSquared(axis) < 1e-12f) axis = eye.Up();
    // Turning about the cube's centre keeps the camera's distance. For example, from forward (0,
    // 0, 1) to (1, 0, 0) the axis is (0, 1, 0) and the angle 90 degrees, which takes an eye at (0,
    // 0, -5) from the cube to (-5, 0, 0).
    eye.RotateAround(p, axis, angle);
    // The turn alone would leave the eye with a roll of its own; this gives it the view's. When
    // only the roll differs, the angle above is about zero and this line does all the work.
    eye.LookAt(p, view.Up());
}

// ---- CameraAxisCube

Ref<CameraAxisCube> CameraAxisCube::Create(Transform& parent) {
    const Ref<SceneObject> cube = Resources::Instantiate(kTemplatePath, parent);
    cube->GetTransform().SetSiblingIndex(0);
    return cube->GetComponent<CameraAxisCube>();
}

void CameraAxisCube::OnCreate() {
    for (const Face& face : kFaces) mappingDic.emplace(face.name, face.view);
    World::Com<NativeBridgeCom>()->AddCmdEventListener(pb::Command::AxisCubeOperation,
                                                       MakeCommandHandler(this, &CameraAxisCube::OnAxisCubeOperation));
    curFllowGo = opearableCube;
    const Vec2Int screen = Screen::Get().size;
    // Width counts for 65 percent and height for 35. A 1125 by 2436 screen gives 1, and one of
    // 2250 by 2436 gives 2 * 0.65 + 0.35 = 1.65.
    ratio = static_cast<float>(screen.x) / 1125 * 0.65f + static_cast<float>(screen.y) / 2436 * 0.35f;
    for (Transform* scaled : {&imageRect->GetTransform(), &aiBackGround->GetTransform()}) {
        scaled->SetLocalScale(scaled->LocalScale() * ratio);
    }
    // The stored values were read back from the picture, so a position that came from a rectangle
    // already allows for `ratio` and goes in unchanged.
    const AxisCubePlacement& placement = EngineLocal<AxisCubePlacement>();
    if (placement.size) SetSize(placement.size->x, placement.size->y);
    if (placement.position) SetPosition(placement.position->x, placement.position->y);
}

void CameraAxisCube::OnDestroy() {
    // The layers are made anew with every scene, and with them a new cube: exactly one answers the command.
    if (const Ref<NativeBridgeCom> bus = World::Com<NativeBridgeCom>()) {
        // Made from the same object and method as in `OnCreate`, so that it names the listener
        // added there.
        bus->RemoveCmdEventListener(pb::Command::AxisCubeOperation,
                                    MakeCommandHandler(this, &CameraAxisCube::OnAxisCubeOperation));
    }
}

void CameraAxisCube::LateUpdate() {
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    const Ref<Camera> view = layers ? layers->mainCamera() : nullptr;
    if (view && renderCam && curFllowGo) FollowView(*renderCam, curFllowGo->GetTransform(), view->GetTransform());
}

// Shows one cube, makes it the one that is followed, and lets the picture take taps only in
// operable mode. The picture's size becomes the mode's own, in place of one set earlier, while its
// position stays. `AxisCubePlacement` is not touched, so it still holds what the host asked for.
void CameraAxisCube::SwitchMode(Ref<ArchiveCamera> cam, AxisCubeMode mode) {
    curCam = cam;
    curMode = mode;
    RawImage& image = *imageRect->GetComponent<RawImage>();
    switch (mode) {
        case AxisCubeMode::Static:
            opearableCube->SetActive(false);
            aiBackGround->GetObject().SetActive(false);
            staticCube->SetActive(true);
            curFllowGo = staticCube;
            image.catchesPointer = false;
            imageRect->SetSizeDelta(kStaticSize);
            break;
        case AxisCubeMode::Opearable:
            opearableCube->SetActive(true);
            aiCam->SetActive(false);
            staticCube->SetActive(false);
            aiBackGround->GetObject().SetActive(false);
            curFllowGo = opearableCube;
            image.catchesPointer = true;
            imageRect->SetSizeDelta(kOperableSize);
            break;
    }
}

void CameraAxisCube::SetSize(float w, float h) {
    imageRect->SetSizeDelta({w, h});
    aiBackGround->GetRect().SetSizeDelta({w, h});
}

void CameraAxisCube::SetPosition(float x, float y) {
    imageRect->SetAnchoredPosition({x, y});
    aiBackGround->GetRect().SetAnchoredPosition({x, y});
}

// Reads the placement back after `Place` has run, which also turns a rectangle into a corner and a
// size. Only the parts that the request carries are stored; a request with just a size leaves the
// stored position alone.
void CameraAxisCube::OnAxisCubeOperation(const pb::AxisCubeOperation& request) {
    Place(request);
    AxisCubePlacement& placement = EngineLocal<AxisCubePlacement>();
    if (request.has_size() || request.has_rect()) placement.size = imageRect->SizeDelta();
    if (request.has_position() || request.has_rect()) placement.position = imageRect->AnchoredPosition();
}

// The rectangle comes last, so it wins over a size or position in the same request.
void CameraAxisCube::Place(const pb::AxisCubeOperation& request) {
    if (request.has_size()) SetSize(request.size().width(), request.size().height());
    if (request.has_position()) SetPosition(request.position().x(), request.position().y());
    if (request.has_rect()) {
        // The rectangle names the centre of the cube's place; the picture, scaled by `ratio`, goes around it.
        const pb::Position& rect = request.rect();
        // `z` and `w` are the width and height. With a centre of (300, 300), a size of 200 by 200
        // and a `ratio` of 1.5, the corner goes to 300 - 200 * 0.5 * 1.5 = 150, and the picture,
        // drawn 300 wide, spans 150 to 450.
        SetSize(rect.z(), rect.w());
        SetPosition(rect.x() - rect.z() * 0.5f * ratio, rect.y() - rect.w() * 0.5f * ratio);
    }
}

void CameraAxisCube::OnClick(const PointerEvent& event) {
    if (curMode != AxisCubeMode::Opearable || !renderCam) return;
    const Vec2 size = imageRect->SizeDelta();
    // Both sides are divisors below.
    if (size.x <= 0 || size.y <= 0) return;
    // Undoes position, scale and size in turn, giving 0 to 1 across the picture, then -1 to 1 from
    // its centre. With the corner at 150, a `ratio` of 1.5 and a width of 200, a tap at 375 gives
    // 0.75, then 0.5, so the ray starts 0.45 to the right of the camera's axis.
    const Vec2 u = (event.position - imageRect->AnchoredPosition()) / ratio / size;
    const Vec2 n = u * 2.0f - Vec2(1, 1);
    const Transform& eye = renderCam->GetTransform();
    const Vec3 origin = eye.Position() + (eye.Right() * n.x + eye.Up() * n.y) * renderCam->orthographicSize;
    // Only the cube's faces can be hit: the scene's own colliders never answer a tap on the cube.
    hitInfo = Raycast({origin, eye.Forward()}, kInfinity, MaskOf(Layer::kAxisCube));
    if (!hitInfo || !curCam) return;
    const auto face = mappingDic.find(hitInfo->collider->GetObject().name);
    // A hit on something that is not named after a face turns nothing.
    if (face == mappingDic.end()) return;
    if (const Ref<VirtualCamera> camera = curCam->GetComponent<VirtualCamera>()) {
        camera->SetCameraAngle(face->second, *curCam);
    }
}

Shared<Material> CameraAxisCube::AiCameraMaterial() const {
    // Inactive objects are included because the camera model starts out hidden.
    const Ref<MeshRenderer> renderer = aiCam ? aiCam->GetComponentInChildren<MeshRenderer>(Inactive::Include) : nullptr;
    return renderer && !renderer->materials.empty() ? renderer->materials.front() : nullptr;
}

// The red appears on the background, while the model goes back to opaque grey at each change. A
// call that repeats the present state returns early, so it does not restart a running fade.
void CameraAxisCube::ChangeAICameraColor(bool isRed) {
    const Shared<Material> material = AiCameraMaterial();
    if (!material || isRed == inRed) return;
    inRed = isRed;
    material->SetMainColor(kGrey);
    const auto setMaterial = [material](Color color) { material->SetMainColor(color); };
    const Ref<RawImage> background = aiBackGround;
    // The image is checked at each step, since a tween may still run when the image is gone.
    const auto setBackground = [background](Color color) {
        if (background) background->color = color;
    };
    if (isRed) {
        fadeIn1 = TweenColor(background, background->color, {1, 0, 0, 1}, setBackground, {.seconds = 0.5f});
        // A fade-out still waiting or running would otherwise go on clearing the colours while the
        // red comes in.
        fadeOut.Stop();
        fadeOut1.Stop();
    } else {
        fadeOut = TweenColor(material, kGrey, {kGrey.r, kGrey.g, kGrey.b, 0}, setMaterial, {.seconds = 2, .delay = 3});
        // Set at once, because the fade from this colour begins three seconds later. Model and
        // background are both clear after five.
        background->color = {0, 0, 0, 0.5f};
        fadeOut1 = TweenColor(background, {0, 0, 0, 0.5f}, {0, 0, 0, 0}, setBackground, {.seconds = 2, .delay = 3});
        fadeIn.Stop();
        fadeIn1.Stop();
    }
}

// ---- MiniAxisCube

Ref<MiniAxisCube> MiniAxisCube::Create(RectTransform& view, Ref<Camera> miniCam) {
    RectTransform& image = AddImage("MiniAxisCube", view.GetTransform());
    image.SetSizeDelta({kSide, kSide});
    image.SetAnchoredPosition({8, 8});
    image.GetComponent<RawImage>()->catchesPointer = false;  // Taps go to the mini view beneath.
    const Ref<MiniAxisCube> cube = image.GetObject().AddComponent<MiniAxisCube>();
    cube->imageRect = image;
    cube->miniCam = std::move(miniCam);

    SceneObject& rig = *SceneObject::Create("CubeRig", image.GetTransform());
    rig.SetLayer(Layer::kAxisCube);
    rig.GetTransform().SetPosition(kMiniCubePlace);
    // Built without colliders, as this cube only shows the direction and takes no taps.
    cube->curFllowGo = AddCube("Cube", rig.GetTransform(), 1, false);
    // 128 pixels a side is enough for a picture shown at 64.
    cube->renderCam = AddCubeCamera(rig, kPictureSide / 2, "MiniAxisCube");
    image.GetComponent<RawImage>()->texture = cube->renderCam->target;
    return cube;
}

void MiniAxisCube::LateUpdate() {
    if (renderCam && miniCam && curFllowGo) FollowView(*renderCam, curFllowGo->GetTransform(), miniCam->GetTransform());
}

// Has to run before `CameraAxisCube::Create`, which instantiates the template by this path.
void RegisterAxisCubeTemplate() { Resources::RegisterTemplate(CameraAxisCube::kTemplatePath, BuildCube); }

}  // namespace Kuvo3
