/*
 * Shows a picture as a plane in the scene, either standing freely or hung on a camera as the
 * background, or as a layer of the view. `quadType` steers the three resets: an individual quad
 * returns to its remembered pose, while a background is placed anew from the camera, so the type
 * must be set before they run. The picture itself lies in the `QuadComponent`; this class keeps
 * its path and the flip and scroll settings, and passes the settings on to the material. Restoring
 * a quad applies the stored transform twice, as the steps between may move it.
 */
#include "scene/quads/archive_quad.h"

#include "common/utils/hierarchy.h"
#include "core/bus/protocal_tools.h"
#include "platform/physics/collider.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/renderer.h"
#include "platform/runtime/clock.h"
#include "render/layers/layer_com.h"
#include "scene/archive/archive_nodes.h"
#include "scene/cameras/archive_camera.h"
#include "scene/quads/quad_com.h"
#include "scene/quads/quad_component.h"
#include "scene/quads/quad_framing.h"
#include "viewport/cameras/camera_com.h"

namespace Kuvo3 {
namespace {

constexpr float kNewQuadZ = -0.9f;  // Behind a figure that stands at the origin.
// One scroll takes 1 / 0.05 = 20 seconds. The product with the clock is formed in double and
// narrowed only at the end, which keeps the motion smooth after a long run.
constexpr double kScrollsPerSecond = 0.05;

/// The render camera that shows the current virtual camera.
Ref<Camera> BackgroundCamera() {
    const LayerCom& layers = *World::Com<LayerCom>();
    const bool isFreeView = World::Com<CameraCom>()->curVCameraId == ArchiveCamera::kFreeViewName;
    return isFreeView ? layers.cameraDeputy() : layers.cameraMain();
}

void LogPlacement(pb::QuadType type, const pb::ArchiveNode& node) {
    Log("面片，类型{}", pb::QuadType_Name(type));
    Log("面片，Root{}", node.root().ShortDebugString());
}

}  // namespace

void ArchiveQuad::OnCreate() { quadBack = KuvoUtils::FindDeepChild(GetTransform(), "QuadBack"); }

void ArchiveQuad::Update() {
    static const Name kScaleX = "_ScaleX", kScaleY = "_ScaleY", kScroll = "_Scroll";
    Transform& root = GetTransform();

    if (const Ref<Camera> camera = isPerspective ? World::Com<LayerCom>()->mainCamera() : nullptr) {
        const Transform& eye = camera->GetTransform();
        // The target is the camera's position mirrored through the quad: with the camera at z = 0
        // and the quad at z = 2, it looks at z = 4. The quad's forward axis therefore points away
        // from the camera.
        root.LookAt(root.Position() * 2 - eye.Position(), eye.Up());
    }
    if (const Ref<Renderer> plate = quadBack ? quadBack->GetComponent<Renderer>() : nullptr) {
        // Written on every update, so the plate follows a change of scale wherever it was made.
        const Vec3 size = root.WorldScale();
        plate->OwnMaterial()->SetFloat(kScaleX, size.x);
        plate->OwnMaterial()->SetFloat(kScaleY, size.y);
    }
    // The material is looked up only while the animation is on.
    if (const Shared<Material> material = isUVAnim ? PictureMaterial() : nullptr) {
        material->SetFloat(kScroll, static_cast<float>(Clock::Time() * kScrollsPerSecond));
    }
}

// ---- Nodes

pb::ArchiveNode ArchiveQuad::Archive() {
    pb::ArchiveNode node = ArchiveBase::Archive();
    node.set_id(id);
    node.set_type(nodeType);
    node.set_name(GetName());
    *node.mutable_root() = ProtocalTools::ArchiveLocalTransform(GetTransform());

    // A quad that was made without a picture is a plane of the scene all the same, and comes back as one.
    pb::QuadInfo info;
    // Path and bytes are both stored. The path is empty for a picture that came as bytes or as a
    // texture, and the bytes then have to bring it back.
    info.mutable_tex()->set_path(textPath);
    info.mutable_tex()->set_texturedata(std::string(AsText(GetTexuteBytes())));
    info.set_uuid(uuid);
    *info.mutable_mdf() = Picture().IsViewLayer() ? LayerRequest() : mdf;
    info.set_quadtype(quadType);
    // Scene files hold these two negated.
    info.set_inversex(!inverseX);
    info.set_inversey(!inverseY);
    info.set_originangle(originRotate);
    info.set_origininversex(originInverseX);
    info.set_origininversey(originInverseY);
    info.set_isuvanimation(isUVAnim);
    info.set_uvanimationangle(uvAnimAngle);
    node.mutable_ext()->PackFrom(info);
    Log("面片，存档");
    LogPlacement(quadType, node);
    return node;
}

void ArchiveQuad::Unpack(const pb::ArchiveNode& node) {
    ArchiveBase::Unpack(node);
    InitOriginAnim();
    GetObject().name = node.name();
    id = node.id();
    // Otherwise the next `UpdateQuad` would take the quad for a new one and move it to the
    // starting place.
    isNew = false;
    const std::optional<pb::QuadInfo> info = ExtensionOf<pb::QuadInfo>(node);
    // A layer of the view goes back onto its layer, where the node's root places it.
    const bool isViewLayer = info && IsViewLayerRequest(info->mdf());
    if (isViewLayer) {
        const pb::Position& place = info->mdf().position();
        // Here z and w are the width and height of the rectangle, as `LayerRequest` writes them.
        Picture().PlaceInLayer(info->mdf().istop(), {place.x(), place.y(), place.z(), place.w()});
    }
    // Applied already at this point so that the stored pose is the one remembered for the resets,
    // before a background is hung on its camera.
    ProtocalTools::SetLocalTransform(node.root(), GetTransform());
    RememberOriginPose();
    if (!info) return LogWarning("The quad \"{}\" was stored without a picture", node.name());

    mdf = info->mdf();
    uuid = info->uuid();
    quadType = info->quadtype();
    originRotate = info->originangle();
    originInverseX = info->origininversex();
    originInverseY = info->origininversey();
    UnpackPicture(info->tex(), !isViewLayer);
    // Undoes the negation made in `Archive`: a quad flipped in x is stored as false and read back
    // as true.
    SetInverse(!info->inversex(), !info->inversey());
    SetIsUVAnim(info->isuvanimation());
    SetUVAnimAngle(info->uvanimationangle());
    // The type and the origin angle have been set above, because the resets inside
    // `BecomeBackground` read them.
    if (quadType == pb::BackGround) {
        World::Com<QuadCom>()->SetBgQuad(*this);
        BecomeBackground();
    }

    // The stored pose wins over the picture's size and the fit to the view.
    ProtocalTools::SetLocalTransform(node.root(), GetTransform());
    Log("读取到面片 : {} ==> {}", node.name(), GetName());
    LogPlacement(quadType, node);
}

void ArchiveQuad::UnpackPicture(const pb::TextureInfo& stored, bool onMesh) {
    QuadComponent& picture = Picture();
    picture.is3D = onMesh;
    // Stored bytes win over the path. If they cannot be used, the path is tried below. On success
    // the path is cleared, so that it does not name a file that the picture was not taken from.
    if (!stored.texturedata().empty() &&
        Guarded([&] { picture.SetQuadTexBytes(AsBytes(stored.texturedata()), onMesh); })) {
        textPath.clear();
        return;
    }
    // The one background quad serves all cameras, and must not carry a picture from one to the next.
    picture.ForgetTexture();
    picture.SetQuadTex(stored.path(), onMesh);
    textPath = stored.path();
}

// Starts from the request that the quad was given and overwrites it with what the layer shows now,
// so a layer that has been moved since is saved where it lies.
pb::ModifyQuad ArchiveQuad::LayerRequest() const {
    const QuadComponent& picture = Picture();
    pb::ModifyQuad request = mdf;
    request.set_is3d(false);
    request.set_istop(picture.IsOverRender());
    const Rect place = picture.LayerRect();
    request.mutable_position()->set_x(place.x);
    request.mutable_position()->set_y(place.y);
    request.mutable_position()->set_z(place.width);
    request.mutable_position()->set_w(place.height);
    request.mutable_tex()->set_path(textPath);
    return request;
}

// ---- Placement

void ArchiveQuad::UpdateQuad(const pb::QuadOperation& msg) {
    // A layer of the view only takes the picture, which fills its rectangle where it lies.
    if (Picture().IsViewLayer()) {
        if (msg.texpath().empty()) return;
        textPath = msg.texpath();
        return Picture().SetQuadTex(textPath, false);
    }
    if (!msg.texpath().empty()) {
        textPath = msg.texpath();
        Picture().Init3D(textPath);
    }

    Transform& root = GetTransform();
    // Only the first update places the quad; later ones leave it where the user has put it. A y
    // scale of 2 puts it 1 above the ground, half its scale, and the pose is remembered for the
    // resets.
    if (std::exchange(isNew, false)) {
        root.SetWorldPose({{0, root.LocalScale().y / 2, kNewQuadZ}, Quat::Euler(0, 180, 0)});
        RememberOriginPose();
    }

    // Set before `BecomeBackground`, whose resets would otherwise still act on the previous type.
    quadType = msg.quadtype();
    if (quadType == pb::BackGround) {
        BecomeBackground();
    } else if (quadType == pb::Individual) {
        SetIsLock(false);
        root.SetParent(nullptr);
        isHideInOverview = false;
    }
}

// World values, because an individual quad's position and angles are reset in world space. The
// scale is not among them: `ResetScale` uses `originScale`.
void ArchiveQuad::RememberOriginPose() {
    originPos = GetTransform().Position();
    originAngle = GetTransform().EulerAngles();
}

// Attaching comes first, since `ResetAngle` sets angles relative to the camera that the quad hangs
// on. With the colliders off, the background cannot be hit by a ray.
void ArchiveQuad::BecomeBackground() {
    AttachToCamera();
    SetIsLock(true);
    isHideInOverview = true;
    ResetPos();
    ResetAngle();
    ResetScale();
    for (const auto& collider : GetComponentsInChildren<MeshCollider>(Inactive::Include)) collider->SetEnabled(false);
}

void ArchiveQuad::AttachToCamera() {
    // The local pose is kept, so the background sits before the new camera just as it did before
    // the old one. Without a camera the parent stays as it is.
    if (const Ref<Camera> camera = BackgroundCamera()) GetTransform().SetParent(camera->GetTransform(), Keep::Local);
}

void ArchiveQuad::SetArchiveActive(bool active, bool isHideInDisplayLayer) {
    ArchiveBase::SetArchiveActive(active, isHideInDisplayLayer);
    // The current view may have changed while the quad was hidden, and with it the camera that it
    // should hang on.
    if (active && quadType == pb::BackGround) AttachToCamera();
}

void ArchiveQuad::ResetPos() {
    Log("面片，重置位置");
    if (quadType == pb::Individual) GetTransform().SetPosition(originPos);
    if (const Ref<Camera> camera = quadType == pb::BackGround ? BackgroundCamera() : nullptr) {
        const Transform& eye = camera->GetTransform();
        // Straight ahead of the camera, at the same `distance` that `ResetScale` uses to work out
        // the size. The two must agree for the picture to fit the view.
        GetTransform().SetPosition(eye.Position() + eye.Forward() * distance);
    }
}

void ArchiveQuad::ResetAngle() {
    Log("面片，重置角度");
    if (quadType == pb::Individual) GetTransform().SetEulerAngles(originAngle);
    if (quadType == pb::BackGround) GetTransform().SetLocalEulerAngles({0, 0, -originRotate});
}

void ArchiveQuad::ResetScale() {
    Log("面片，重置缩放");
    if (quadType == pb::Individual) GetTransform().SetLocalScale(originScale);
    if (const Ref<Camera> camera = quadType == pb::BackGround ? World::Com<LayerCom>()->mainCamera() : nullptr) {
        // The height of the view at that distance, from which the aspect gives the width: a height
        // of 10 at an aspect of 1.5 makes 15 by 10. The original proportions are then fitted to
        // that area.
        const float height = 2 * HalfViewHeight(camera->fieldOfView, distance);
        GetTransform().SetLocalScale(FitInView(originScale.XY(), {height * camera->Aspect(), height}));
    }
}

void ArchiveQuad::SetOriginRotate(float angle) {
    // Shows on a background only; an individual quad is put back to its remembered angles instead.
    originRotate = angle;
    ResetAngle();
}

void ArchiveQuad::SetPerspective(bool perspective) {
    // A repeated call must end here: a second `true` would overwrite the saved rotation with one
    // that `Update` has already turned to the camera, and switching off could not restore it.
    if (std::exchange(isPerspective, perspective) == perspective) return;
    if (perspective) {
        originQua = GetTransform().LocalRotation();
    } else {
        GetTransform().SetLocalRotation(originQua);
    }
}

// ---- The picture

QuadComponent& ArchiveQuad::Picture() const { return *GetComponent<QuadComponent>(); }

// Null without a mesh renderer. The setters below then still keep their value in the field, so it
// is archived, but nothing reaches the screen.
Shared<Material> ArchiveQuad::PictureMaterial() const {
    const auto renderer = GetComponentInChildren<MeshRenderer>(Inactive::Include);
    return renderer ? renderer->OwnMaterial() : nullptr;
}

void ArchiveQuad::SetTexture(const Shared<Texture2D>& texture) {
    Picture().SetQuadTex(texture, true);
    // A texture handed over directly has no file to name, and an old path would be archived
    // alongside the wrong picture.
    textPath.clear();
}

void ArchiveQuad::SetTexture(const std::string& path) {
    Picture().SetQuadTex(path, true);
    textPath = path;
}

void ArchiveQuad::RemoveTexture() {
    Picture().ForgetTexture();
    textPath.clear();
}

const Bytes& ArchiveQuad::GetTexuteBytes() { return Picture().GetTextureBytes(); }

void ArchiveQuad::SetInverse(bool x, bool y) {
    inverseX = x;
    inverseY = y;
    if (const Shared<Material> material = PictureMaterial()) {
        material->SetInt("_Hor", x);
        material->SetInt("_Ver", y);
    }
}

void ArchiveQuad::SetOriginInverse(bool x, bool y) {
    originInverseX = x;
    originInverseY = y;
    ResetInverse();
}

void ArchiveQuad::SetIsUVAnim(bool isOn) {
    isUVAnim = isOn;
    // The flag goes to the shader here, while the scroll position comes from `Update`, which
    // writes it only as long as this is on.
    if (const Shared<Material> material = PictureMaterial()) material->SetInt("_IsUVAnim", isOn);
}

void ArchiveQuad::SetUVAnimAngle(float angle) {
    uvAnimAngle = angle;
    if (const Shared<Material> material = PictureMaterial()) material->SetFloat("_Angle", angle);
}

}  // namespace Kuvo3
