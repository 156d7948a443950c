#include "viewport/grid/scene_line.h"

#include <random>

#include "common/utils/value_mapping.h"
#include "core/bus/protocal_tools.h"
#include "core/layers.h"
#include "core/resources/res_com.h"
#include "core/world/ring.h"
#include "platform/assets/resources.h"
#include "platform/base/hasher.h"
#include "platform/device/screen.h"
#include "platform/graphics/gpu.h"
#include "platform/rendering/camera.h"
#include "render/ai/ai_com.h"
#include "render/layers/layer_com.h"
#include "render/painting/painting_com.h"
#include "scene/cameras/archive_camera.h"
#include "viewport/cameras/camera_com.h"

namespace Kuvo3 {
namespace {

constexpr std::string_view kNoise = "Sprite/noise";
constexpr int kPicturePass = 4;        // Those before it are the gradients, by their type.
constexpr float kSkyDepth = 0.98f;     // Of the far plane's.
constexpr float kSkyOverhang = 0.01f;  // In metres.

/// A square from -half to +half along `right` and `up`, white, facing along `normal`.
Shared<Mesh> MakeSquare(Vec3 right, Vec3 up, Vec3 normal, Vec2 half) {
    const auto mesh = MakeShared<Mesh>();
    mesh->uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const Vec2 uv : mesh->uvs) {
        mesh->positions.push_back(right * ((uv.x * 2 - 1) * half.x) + up * ((uv.y * 2 - 1) * half.y));
        mesh->normals.push_back(normal);
        mesh->colors.push_back(kWhite);
    }
    mesh->subMeshes = {{{0, 1, 2, 2, 3, 0}}};
    return mesh;
}

Shared<Texture2D> MakeNoise() {
    Image image(64, 64);
    std::mt19937 random;
    for (Color32& pixel : image.pixels) {
        const auto level = static_cast<uint8_t>(random());
        pixel = {level, level, level, 255};
    }
    return MakeShared<Texture2D>(std::move(image), PixelFormat::Linear8);
}

/// Only the view's own cameras obey the grid's layer.
bool HidesGrid(const Camera& camera) {
    const LayerCom& view = *World::Com<LayerCom>();
    const bool isOfView =
        &camera == view.cameraMain().Get() || &camera == view.cameraMini().Get() || view.CheckDeputyCamera(camera);
    return isOfView && !HasLayer(camera.cullingMask, Layer::kGrid);
}

bool IsFreeView(const Camera& camera) {
    const LayerCom& view = *World::Com<LayerCom>();
    return view.CheckDeputyCamera(camera) || view.CheckDeputyCameraMini(camera);
}

/// The gradient's square stands just before the far plane, facing the camera, a little larger than the view there.
Placement SkyPlacement(const Camera& renderCamera) {
    const float far = renderCamera.farPlane;
    const float height = 2 * (renderCamera.orthographic ? renderCamera.orthographicSize
                                                        : far * std::tan(ToRadians(renderCamera.fieldOfView) / 2));
    const Vec3 size{height * renderCamera.Aspect() + kSkyOverhang, height + kSkyOverhang, 1};
    const Transform& eye = renderCamera.GetTransform();
    return {eye.Position() + eye.Forward() * (far * kSkyDepth), eye.Rotation(), size};
}

}  // namespace

void SceneLine::SetGridSize(int size) {
    gridSize = size;
    GetTransform().SetLocalScale(kOne * static_cast<float>(size));
}

Vec3 SceneLine::GetGridPosByInputCameraRay(Vec3 wPos) {
    const auto snap = [](float length) { return static_cast<float>(RoundToInt(length / _cellSizeX)) * _cellSizeX; };
    return {snap(wPos.x), 0, snap(wPos.z)};
}

namespace {

/// The part of the picture that lies behind the camera's view: (x, y) of its corner and its width and height, in
/// proportions of the picture. A camera that draws a page's panel, in the panel's proportions, sees the page as it
/// lies under that panel; any other, such as one that draws a shot at the page's size, sees the whole picture.
Vec4 PictureRect(const Shared<Texture>& picture, const PaintingCom& painting, const Camera& camera) {
    constexpr Vec4 kWhole{0, 0, 1, 1};
    constexpr float kSameShape = 0.01f;
    if (!picture || picture != painting.bomTex) return kWhole;
    const Rect& panel = painting.GetGridRect();
    const Vec2 size = ToVec2(picture->Size());
    if (panel.width < 1 || panel.height < 1 || size.x < 1 || size.y < 1) return kWhole;
    // A comic page's focus view draws the panel at the view's own proportions, from the panel's lower left corner and
    // as wide as the panel, so it sees the page that lies there.
    const ResCom& resources = *World::Com<ResCom>();
    const bool isFocusView = camera.target && (camera.target == resources.mainCameraForcusRT ||
                                               camera.target == resources.miniCameraForcusRT);
    if (isFocusView && painting.IsFocusMode() && painting.IsManga()) {
        return {panel.x / size.x, panel.y / size.y, panel.width / size.x, panel.width / camera.Aspect() / size.y};
    }
    if (std::abs(camera.Aspect() / (panel.width / panel.height) - 1) > kSameShape) return kWhole;
    return {panel.x / size.x, panel.y / size.y, panel.width / size.x, panel.height / size.y};
}

}  // namespace

uint64_t SceneLine::Fingerprint(const Camera& renderCamera) const {
    const Shared<Texture> picture = PictureFor(renderCamera);
    const Sky sky = SkyFor(renderCamera);
    const Planes planes = PlanesFor(renderCamera);
    return Hasher()
        .Add(showXYZLine, planes.x, planes.y, planes.z, xColor, yColor, zColor, GetTransform().LocalToWorld())
        .Add(sky.shown, sky.type, sky.start, sky.end, sky.scale, sky.angle, picture ? picture->Version() : 0)
        .Add(PictureRect(picture, *World::Com<PaintingCom>(), renderCamera))
        .Value();
}

void SceneLine::OnStart() {
    SetGridSize(gridSize);
    const Vec2 half{halfWidth, halfDepth};
    meshX = MakeSquare(kRight, kForward, kUp, half);
    meshY = MakeSquare(kRight, kUp, kBack, half);
    meshZ = MakeSquare(kForward, kUp, kRight, half);
    meshSk = MakeSquare(kRight, kUp, kBack, half);
    for (Shared<Material>* material : {&matX, &matY, &matZ}) *material = MakeShared<Material>("kuvo3/XZGrid_Plane");
    matSk = MakeShared<Material>("Kuvo/GradientSky");
    matSk->SetTexture("_NoiseTex", Resources::Load<Texture2D>(kNoise));
}

// ---- The grid

void SceneLine::RenderObject(const Camera& renderCamera) {
    if (!showXYZLine || !meshX || HidesGrid(renderCamera)) return;
    const Planes planes = PlanesFor(renderCamera);
    if (planes.z) DrawPlane(*meshZ, *matZ, transformMatrixZ, zColor, kForward, kUp);
    if (planes.y) DrawPlane(*meshY, *matY, transformMatrixY, yColor, kRight, kUp);
    if (planes.x) DrawPlane(*meshX, *matX, transformMatrixX, xColor, kRight, kForward);
}

void SceneLine::DrawPlane(const Mesh& mesh, Material& material, Mat4& transformMatrix, Color color, Vec3 right,
                          Vec3 look) {
    const Mat4& toWorld = transformMatrix = GetTransform().LocalToWorld();
    material.SetMatrix("_TransformMatrix", toWorld);
    material.SetFloat("_CellSizeX", _cellSizeX);
    material.SetFloat("_CellSizeZ", _cellSizeZ);
    material.SetVector("_GridOrigin", {});
    material.SetVector("_GridRight", ToVec4(right));
    material.SetVector("_GridLook", ToVec4(look));
    material.SetColor("_LineColor", color);
    Gpu::DrawMesh(mesh, toWorld, material);
}

// ---- The sky

SceneLine::Sky SceneLine::SkyOf(const pb::CameraNode& settings) const {
    const bool isFilled = settings.bgtype() == pb::CameraNode::FillColor;
    return {
        .shown = settings.bgtype() != pb::CameraNode::NoneBg,
        .type = isFilled ? settings.fillbgcolortype() : pb::Pure,
        .start = isFilled ? ProtocalTools::Color256ToColor(settings.bgcolorstart()) : skDefaultStartColor,
        .end = isFilled ? ProtocalTools::Color256ToColor(settings.bgcolorend()) : skDefaultEndColor,
        .scale = KuvoUtils::ToLerp(settings.fillbgscale(), 0, 1),
        .angle = settings.fillbgangle(),
    };
}

namespace {

/// The current camera, and the other that the mini view shows if this render camera draws it.
struct OtherCamera {
    Ref<ArchiveCamera> shown, current;
};

OtherCamera MiniViewOfAnother(const Camera& renderCamera) {
    const Ref<LayerCom> view = World::Com<LayerCom>();
    const Ref<CameraCom> cameras = World::Com<CameraCom>();
    if (!view || !cameras || &renderCamera != view->cameraMini().Get()) return {};
    OtherCamera other{view->MiniViewCamera(), cameras->curArchive};
    if (!other.shown || !other.current || other.shown == other.current) return {};
    return other;
}

}  // namespace

// What shows or hides the sky or a plane apart from the cameras, as a way of viewing the scene does, holds for every
// view: it is told by a setting that differs from the current camera's own.
SceneLine::Sky SceneLine::SkyFor(const Camera& renderCamera) const {
    const Sky current{showSk, curType, skStartColor, skEndColor, scale, angle};
    const OtherCamera other = MiniViewOfAnother(renderCamera);
    if (!other.shown) return current;
    Sky sky = SkyOf(other.shown->cameraNode());
    if (showSk != SkyOf(other.current->cameraNode()).shown) sky.shown = showSk;
    return sky;
}

SceneLine::Planes SceneLine::PlanesOf(const pb::CameraNode& settings) {
    const int bits = settings.gridstate();
    return {KuvoUtils::IsComBit(bits, 0), KuvoUtils::IsComBit(bits, 1), KuvoUtils::IsComBit(bits, 2)};
}

SceneLine::Planes SceneLine::PlanesFor(const Camera& renderCamera) const {
    const Planes current{showX, showY, showZ};
    const OtherCamera other = MiniViewOfAnother(renderCamera);
    if (!other.shown) return current;
    Planes planes = PlanesOf(other.shown->cameraNode());
    const Planes own = PlanesOf(other.current->cameraNode());
    if (showX != own.x) planes.x = showX;
    if (showY != own.y) planes.y = showY;
    if (showZ != own.z) planes.z = showZ;
    return planes;
}

Shared<Texture> SceneLine::PictureFor(const Camera& renderCamera) const {
    const PaintingCom& painting = *World::Com<PaintingCom>();
    if (painting.IsShotTo2D || painting.isFinPageBlending) return nullptr;
    // Guide pictures show the scene before the colours of their own sky, never the page.
    if (const Ref<AICom> ai = World::Com<AICom>(); ai && ai->isShoting) return nullptr;
    const bool showsPage = &renderCamera == World::Com<LayerCom>()->cameraMini().Get() || painting.IsDepthCut();
    const Shared<Texture>& picture = showsPage ? painting.bomTex : mainTex;
    return picture && picture->GetKind() != Texture::Kind::Cube ? picture : nullptr;
}

void SceneLine::RenderSkyboxObject(const Camera& renderCamera) {
    if (!meshSk) return;
    const Shared<Texture> picture = PictureFor(renderCamera);
    const bool showsPicture = picture && !IsFreeView(renderCamera);
    // The page's layers under the render are no sky: a picture taken without the sky keeps them.
    const bool showsPage = showsPicture && picture == World::Com<PaintingCom>()->bomTex;
    const Sky sky = SkyFor(renderCamera);
    if (!sky.shown && !showsPage) return;
    const Vec2 screen = ToVec2(Screen::Get().size);
    const Placement placement = SkyPlacement(renderCamera);

    Material& material = *matSk;
    material.SetColor("_FirstColor", sky.start);
    material.SetColor("_SecondColor", sky.end);
    material.SetFloat("_GradientOffset", 0);
    material.SetFloat("_FarPlaneHeight", placement.scale.y);
    material.SetFloat("_Scale", sky.scale);
    material.SetFloat("_Radian", ToRadians(sky.angle));
    material.SetVector("_TexSize", {screen.x, screen.y, 0, 0});
    material.SetTexture("_MainTex", showsPicture ? picture : nullptr);
    material.SetVector("_TexRect", PictureRect(picture, *World::Com<PaintingCom>(), renderCamera));
    material.SetFloat("_TexBlend", showsPicture ? 1 : 0);

    const int gradientPass = pb::RTCameraBackgroundType_IsValid(sky.type) ? sky.type : pb::Pure;
    transformMatrixSk = Mat4::Trs(placement);
    Gpu::DrawMesh(*meshSk, transformMatrixSk, material, {.pass = picture ? kPicturePass : gradientPass});
}

// A square in front of the camera whose corners lie beyond the four corners of the view covers all of it, and every
// pass of the gradient writes its colour without blending.
bool SceneLine::SkyCoversView(const Camera& renderCamera) const {
    if (!meshSk || !SkyFor(renderCamera).shown) return false;
    const Mat4 toClip =
        renderCamera.ProjectionMatrix() * renderCamera.ViewMatrix() * Mat4::Trs(SkyPlacement(renderCamera));
    int quadrants = 0;
    for (const Vec3& corner : meshSk->positions) {
        const Vec4 clip = toClip * ToVec4(corner, 1);
        if (!(clip.w > 0) || clip.z < -clip.w || std::abs(clip.x) < clip.w || std::abs(clip.y) < clip.w) return false;
        quadrants |= 1 << ((clip.x > 0 ? 1 : 0) + (clip.y > 0 ? 2 : 0));
    }
    return quadrants == 0b1111;
}

void RegisterGridResources() { Resources::Register<Texture2D>(kNoise, MakeNoise); }

void AddSceneLine() {
    Ring::Get().AddGoEntity(SceneObject::Create("SceneLine")->AddComponent<SceneLine>()->GetObject());
}

}  // namespace Kuvo3
