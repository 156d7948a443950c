#include "viewport/ranges/model_range_subline_com.h"

#include <cmath>

#include "animation/curves/channel_table.h"
#include "common/utils/value_mapping.h"
#include "core/resources/res_com.h"
#include "platform/graphics/immediate_batch.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/light.h"
#include "render/layers/layer_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/lights/archive_light.h"
#include "scene/locators/archive_locator.h"
#include "scene/wind/archive_wind.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/drawing/gl_utils.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {
namespace {

using Primitive = ImmediateBatch::Primitive;

constexpr int kSphereCells = 18;

/// Width over height of the pictures that the virtual cameras take: those of the page, once the view has made them.
/// Until then, the screen's when the camera was made, which its record keeps.
float PictureAspect(ArchiveCamera& camera) {
    if (const Shared<RenderTarget>& picture = World::Com<ResCom>()->mainCameraRT) {
        const Vec2Int size = picture->Size();
        if (size.x > 0 && size.y > 0) return static_cast<float>(size.x) / static_cast<float>(size.y);
    }
    return camera.cameraNode().aspectratio();
}

/// The drawings are given in the world, through the matrix of the service's own object.
class Drawing {
public:
    Drawing(ImmediateBatch& batch, const Transform& owner) : batch_(batch) { batch.PushMatrix(owner.LocalToWorld()); }
    ~Drawing() { batch_.PopMatrix(); }
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

private:
    ImmediateBatch& batch_;
};

}  // namespace

void ModelRangeSublineCom::OnCreate() {
    World::Com<CameraCom>()->RegistGLRenderLayer(
        GLRenderLayer::Range, [this](Camera& camera, ImmediateBatch& batch) { RenderObject(camera, batch); });
}

void ModelRangeSublineCom::OnDestroy() {
    if (const Ref<CameraCom> cameras = World::Com<CameraCom>()) cameras->RemoveGLRenderLayer(GLRenderLayer::Range);
}

void ModelRangeSublineCom::RenderObject(Camera& renderCamera, ImmediateBatch& batch) {
    const std::vector<Shared<ObjTranInfo>>& selected = World::Com<ObjSelectCom>()->selectTranList;
    if (selected.empty() || &renderCamera == World::Com<LayerCom>()->cameraMini().Get()) return;
    for (const Shared<ObjTranInfo>& info : selected) RenderAr(info->archiveBase.Get(), renderCamera, batch);
}

void ModelRangeSublineCom::RenderAr(ArchiveBase* ar, const Camera& renderCamera, ImmediateBatch& batch) {
    // What is hidden, by the user or with its group or display layer, has no range to show, selected or not.
    if (!ar || !ar->GetObject().IsActiveInHierarchy()) return;
    switch (ar->nodeType) {
        case pb::Light: {
            auto& light = static_cast<ArchiveLight&>(*ar);
            const pb::LightNode& node = light.curNode();
            if (!node.isshowrangesubline()) return;
            if (node.ltype() == pb::Spot) return DrawSpotLight(light, batch);
            if (node.ltype() == pb::Directional) return DrawDirectionalLight(light, renderCamera, batch);
            if (node.ltype() == pb::Point) return DrawPointLight(light, batch);
            return;
        }
        case pb::Locator: {
            // A camera's aim target stands for its camera.
            if (!static_cast<ArchiveLocator&>(*ar).isCameraTarget) return;
            const Ref<ArchiveCamera> owner = ar->GetComponentInParent<ArchiveCamera>(Inactive::Include);
            if (owner) RenderCamera(*owner, batch);
            return;
        }
        case pb::Camera: return RenderCamera(static_cast<ArchiveCamera&>(*ar), batch);
        case pb::Wind: {
            auto& wind = static_cast<ArchiveWind&>(*ar);
            if (wind.wInfo.wtype() == pb::WindInfo::Area) DrawAreaWind(wind, batch);
            return;
        }
        default: return;
    }
}

void ModelRangeSublineCom::RenderCamera(ArchiveCamera& camera, ImmediateBatch& batch) {
    // The camera that the view looks through never shows its own pyramid.
    if (camera.cameraNode().isshowrangesubline() && camera.GetObject().name != World::Com<CameraCom>()->curVCameraId) {
        DrawPrespectiveCamera(camera, batch);
    }
}

std::vector<Vec3> ModelRangeSublineCom::GetCameraCorners(ArchiveCamera& camera) {
    // A target camera's root stays put while its lens carries the pose and aims at the target.
    const Transform& cameraTran = camera.GetBindTran();
    const Vec3 p = cameraTran.Position(), f = cameraTran.Forward(), u = cameraTran.Up(), r = cameraTran.Right();
    const float a = KuvoUtils::ToLerp(camera.CameraArea(), 10, 135);
    const float aspect = PictureAspect(camera);
    // The edges of the picture the camera takes: the angle of view is vertical, and the picture is `aspect` times as
    // wide as it is high, so the far rectangle keeps the picture's shape at every angle.
    const float up = std::tan(ToRadians(a / 2)), across = aspect * up;
    const auto corner = [&](float down, float right) { return Normalize(f + r * (right * across) - u * (down * up)); };
    const Vec3 d[] = {corner(1, 1), corner(1, -1), corner(-1, -1), corner(-1, 1)};
    const float depth = camera.isTargetCamera() && camera.targetTran
                            ? 1.15f * Distance(p, camera.targetTran->Position())
                            : 5 * cameraTran.LocalScale().z;
    const float k = std::abs(Dot(f, d[0]));
    std::vector<Vec3> corners(4, p);
    for (const Vec3 direction : d) corners.push_back(p + direction * depth * k);
    return corners;
}

void ModelRangeSublineCom::DrawPrespectiveCamera(ArchiveCamera& camera, ImmediateBatch& batch) {
    const std::vector<Vec3> corners = GetCameraCorners(camera);
    const Drawing drawing(batch, GetTransform());
    GLUtils::DrawPrespectCamera(batch, corners);
}

void ModelRangeSublineCom::DrawBall(const Transform& tran, float r, Color lineColor, const Color* fillColor,
                                    ImmediateBatch& batch) {
    const Vec3 p = tran.Position();
    const Drawing drawing(batch, GetTransform());
    batch.Begin(Primitive::Lines);
    for (const Vec3 normal : {tran.Up(), tran.Forward(), tran.Right()}) {
        GLUtils::DrawLines(batch, GLUtils::GenerateCircle(p, normal, r), lineColor);
    }
    if (!fillColor) return;
    std::vector<Vec3> sphere;
    GLUtils::GenerateShpere(p, r, kSphereCells, kSphereCells, sphere);
    batch.Begin(Primitive::Triangles);
    GLUtils::DrawTriangles(batch, sphere, *fillColor);
}

void ModelRangeSublineCom::DrawPointLight(ArchiveLight& light, ImmediateBatch& batch) {
    const pb::LightNode& node = light.curNode();
    // The sphere shrinks as the fall-off slider grows: 0 reaches 9 metres, 100 nothing. It is as far as the light
    // reaches, which takes a position past either end of the slider as that end.
    const float r = light.thisLight ? light.thisLight->range : (100 - Clamp(node.range(), 0, 100)) * 0.09f;
    DrawBall(light.GetTransform(), r, lightLineColor, node.isshowrangesublinefillcolor() ? &lightSublineColor : nullptr,
             batch);
}

ModelRangeSublineCom::SpotCone ModelRangeSublineCom::GetSpotCone(ArchiveLight& light) {
    const Transform& tran = light.GetTransform();
    const Vec3 p = tran.Position(), f = tran.Forward();
    const float length = tran.LocalScale().y * 5;
    // The record holds slider positions; the light holds the full widths of its cones in degrees. Each rim lies where
    // the edges of its cone have run the axis's length, so that a wide cone still fits in the view.
    const float outerAngle =
        light.thisLight ? light.thisLight->spotAngle : kOuterAngleSlider.ValueAt(light.curNode().spotangle());
    const float innerAngle = light.thisLight ? light.thisLight->innerSpotAngle : 0;
    const auto rim = [&](float fullDegrees) {
        const float half = ToRadians(Clamp(fullDegrees, 0, 179.9f) / 2);
        return GLUtils::GenerateCircle(p + f * (length * std::cos(half)), f, length * std::sin(half));
    };
    return {p, p + f * length, rim(outerAngle), rim(innerAngle)};
}

void ModelRangeSublineCom::DrawSpotLight(ArchiveLight& light, ImmediateBatch& batch) {
    const pb::LightNode& node = light.curNode();
    const auto [p, c, outer, inner] = GetSpotCone(light);
    const Drawing drawing(batch, GetTransform());
    if (node.isshowrangesublinefillcolor()) {
        batch.Begin(Primitive::Triangles);
        for (const auto& [outline, color] :
             {std::pair{&outer, lightSublineColor2}, std::pair{&inner, lightSublineColor}}) {
            batch.SetColor(color);
            for (size_t i = 1; i < outline->size(); ++i) batch.Triangle(p, (*outline)[i - 1], (*outline)[i]);
        }
    }
    const size_t count = outer.size();
    batch.Begin(Primitive::Lines);
    GLUtils::DrawLines(batch, inner, lightLineColor);
    GLUtils::DrawLines(batch, outer, lightLineColor);
    batch.SetColor(lightLineColor);
    batch.Line(p, inner.at(0));
    batch.Line(p, inner.at(count / 2));
    batch.Line(p, outer.at(count / 4));
    batch.Line(p, outer.at(count * 3 / 4));
    batch.Line(p, c);
    batch.Line(inner.at(0), inner.at(count / 2));
    batch.Line(outer.at(count / 4), outer.at(count * 3 / 4));
}

void ModelRangeSublineCom::DrawDirectionalLight(ArchiveLight& light, const Camera& renderCamera,
                                                ImmediateBatch& batch) {
    if (!light.thisLight) return;
    const Transform& tran = light.thisLight->GetTransform();
    const Vec3 p = tran.Position(), f = tran.Forward();
    // The marker grows with the distance, so that it keeps its size on the screen. The free view and the camera view
    // are drawn by different render cameras, and the one that draws is the one that counts.
    const float d = Distance(renderCamera.GetTransform().Position(), p);
    const std::vector<Vec3> outline = GLUtils::GenerateCircle(p - f * (d * 0.05f), f, d * 0.02f);
    const Drawing drawing(batch, GetTransform());
    batch.Begin(Primitive::Lines);
    GLUtils::DrawLines(batch, outline, lightSublineColor3);
    batch.SetColor(lightSublineColor3);
    for (int ray = 0; ray < 8; ++ray) {
        const Vec3 start = outline.at(static_cast<size_t>(static_cast<double>(outline.size()) * 0.125 * ray));
        batch.Line(start + f * (d * 0.1f), start);
    }
}

void ModelRangeSublineCom::DrawAreaWind(ArchiveWind& wind, ImmediateBatch& batch) {
    const float r = KuvoUtils::ToLerp(wind.wInfo.arearadius(), 0, 10);
    DrawBall(wind.GetTransform(), r, winLineColor, &winSublineColor, batch);
}

}  // namespace Kuvo3
