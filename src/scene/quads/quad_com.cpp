/*
 * Carries out the host's commands for picture quads and keeps the one background quad in step with
 * the cameras that store it. OnQuadOperation finds the quad that a message means, then changes it
 * directly or hands the work to the adding, editing or deleting methods. The shared state is
 * bgQuad, which may be empty, shown or hidden. Cameras hold their backgrounds as archived nodes,
 * which are unpacked into this single object, so code that needs it calls AddBGQuad to create it
 * on demand or tests it first.
 */
#include "scene/quads/quad_com.h"

#include "core/bus/protocal_tools.h"
#include "core/world/ring.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "scene/archive/archive_com.h"
#include "scene/assets/assets_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/quads/archive_quad.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {
namespace {

using Operation = pb::QuadOperation;

void ApplyAdd(ArchiveQuad& quad, const Operation& msg) {
    // The two calls after this one reset the quad at once, so they must follow UpdateQuad, which
    // has by then set the picture and the type.
    quad.UpdateQuad(msg);
    quad.SetOriginRotate(msg.originangle());
    quad.SetOriginInverse(msg.origininversex(), msg.origininversey());
}

void Reset(ArchiveQuad& quad) {
    quad.ResetPos();
    quad.ResetAngle();
    quad.ResetScale();
    quad.ResetInverse();
}

/// The operations that do the same to a quad of either type.
void Adjust(ArchiveQuad& quad, const Operation& msg) {
    switch (msg.opertype()) {
        case Operation::Reset: return Reset(quad);
        case Operation::ReverseX: return quad.InverseX();
        case Operation::ReverseY: return quad.InverseY();
        case Operation::SetIsUVAnimation: return quad.SetIsUVAnim(msg.optbool());
        case Operation::SetUVAnimationAngle: return quad.SetUVAnimAngle(msg.optvalue());
        default: return;
    }
}

}  // namespace

void QuadCom::OnCreate() {
    Listen(pb::Command::QuadOperation, &QuadCom::OnQuadOperation);
    Listen(pb::Command::HasBgQuad, &QuadCom::OnHasBGQuad);
}

// ---- Commands

void QuadCom::OnQuadOperation(const Operation& msg) {
    const bool isBackground = msg.quadtype() == pb::BackGround;
    const Ref<ArchiveQuad> quad = TargetOf(msg);
    switch (msg.opertype()) {
        // A type other than Individual is added as the background here, whereas TargetOf finds
        // nothing for a type that is neither of the two.
        case Operation::Add: return msg.quadtype() == pb::Individual ? AddIndividual(msg) : AddBackground(msg);
        case Operation::Edit:
            if (isBackground) return SetEditing(true);
            if (quad) quad->UpdateQuad(msg);
            return;
        case Operation::EndEdit:
            if (isBackground) SetEditing(false);
            return;
        // The background goes as a whole object, while an individual quad only loses its picture.
        case Operation::Delete:
            if (isBackground) return DeleteBgQuad();
            if (quad) quad->RemoveTexture();
            return;
        // Looked up by index whatever the type, since TargetOf would answer a background message
        // with bgQuad.
        case Operation::SetIsPerspective:
            if (const auto named = Ring::Get().Find<ArchiveQuad>(msg.index()))
                named->SetPerspective(msg.isperspective());
            return;
        default:
            if (quad) Adjust(*quad, msg);
    }
}

void QuadCom::OnHasBGQuad() {
    pb::HasBgQuad reply;
    // A hidden background counts as present too.
    reply.set_hasbgquad(static_cast<bool>(bgQuad));
    ProtocalTools::SendProtocal(pb::Command::HasBgQuad, reply);
}

Ref<ArchiveQuad> QuadCom::TargetOf(const Operation& msg) const {
    if (msg.quadtype() == pb::BackGround) return bgQuad;
    return msg.quadtype() == pb::Individual ? Ring::Get().Find<ArchiveQuad>(msg.index()) : nullptr;
}

void QuadCom::SetEditing(bool editing) {
    isEditing = editing;
    // Camera control would answer the same fingers as the gestures, so it is off while the
    // background is edited.
    World::Com<InputCom>()->canOptCamera = !editing;
}

void QuadCom::AddIndividual(const Operation& msg) {
    ApplyAdd(*AddNormalQuad(msg), msg);
    World::Com<ArchiveCom>()->SceneSnapshot();
}

// Without a matching camera the picture just goes on the background quad. For the current camera
// it is also stored in the node and stays on show. For another camera the quad takes the new
// picture only until it is archived into that node; then it gets its former state back, or is
// hidden if there was none.
void QuadCom::AddBackground(const Operation& msg) {
    const CameraCom& cameras = *World::Com<CameraCom>();
    pb::CameraNode* const receiver = cameras.GetCameraNodeByIndex(msg.index());
    // Compares addresses: the receiver has to be the very node of the current archive, not one
    // with equal content.
    const bool isForCurrent = cameras.curArchive && receiver == &cameras.curArchive->cameraNode();

    // For another camera the quad is only borrowed, and the current camera's stored node may lack the latest edits.
    std::optional<pb::ArchiveNode> borrowed;
    if (bgQuad && receiver && !isForCurrent) borrowed = bgQuad->Archive();

    // This overwrites the quad, so its former state must already be in borrowed.
    ApplyAdd(*AddBGQuad(), msg);
    if (!receiver) return;
    SetBgQuadActive(true);
    receiver->mutable_bgquadnode()->PackFrom(bgQuad->Archive());

    if (borrowed) {
        bgQuad->Unpack(*borrowed);
    } else if (!isForCurrent) {
        SetBgQuadActive(false);
    }
    World::Com<ArchiveCom>()->SceneSnapshot();
}

Ref<ArchiveQuad> QuadCom::AddNormalQuad(const Operation& msg) {
    pb::ModifyQuad creation;
    creation.set_isnew(true);
    // The request has a tex, so without is3d it would count as a layer of the view (see
    // IsViewLayerRequest).
    creation.set_is3d(true);
    creation.set_id("quad_1_1");
    creation.mutable_tex()->set_path(msg.texpath());
    creation.set_uuid(msg.uuid());

    const auto quad = World::Com<AssetsCom>()->AddQuadLocal(creation)->GetComponent<ArchiveQuad>();
    quad->quadType = msg.quadtype();
    return quad;
}

// ---- The background quad

Ref<ArchiveQuad> QuadCom::AddBGQuad() {
    if (!bgQuad) {
        Operation blank;
        blank.set_quadtype(pb::BackGround);
        bgQuad = AddNormalQuad(blank);
    }
    return bgQuad;
}

void QuadCom::SetBgQuad(Ref<ArchiveQuad> quad) {
    // Setting the present quad again must end here, or DeleteBgQuad would remove the very quad
    // that is being set.
    if (!quad || quad == bgQuad) return;
    DeleteBgQuad();
    bgQuad = quad;
}

void QuadCom::DeleteBgQuad() {
    if (bgQuad) bgQuad->RemoveFromScene();
    bgQuad = nullptr;
}

void QuadCom::SetBgQuadActive(bool isActive) {
    if (bgQuad) bgQuad->SetArchiveActive(isActive, false);
}

std::optional<pb::ArchiveNode> QuadCom::ArchiveBgQuad() {
    // UnpackBgQuadInfo hides the quad when it gets no node, so a hidden background comes back
    // hidden.
    if (!bgQuad || !bgQuad->tranInfo->active()) return std::nullopt;
    return bgQuad->Archive();
}

void QuadCom::UnpackBgQuadInfo(const std::optional<pb::ArchiveNode>& node) {
    // The quad is made even without a node, so OnHasBGQuad answers true from here on.
    AddBGQuad();
    if (node) bgQuad->Unpack(*node);
    SetBgQuadActive(node.has_value());
}

void QuadCom::SetArQuad(Vec3 position, Quat rotation, float scale, const Shared<Texture2D>& texture) {
    ArchiveQuad& quad = *AddBGQuad();
    Transform& root = quad.GetTransform();
    // The parent comes first, so that the world pose is kept relative to the camera and the local
    // scale is read and written under the new parent.
    root.SetParent(World::Com<LayerCom>()->mainCamera()->GetTransform());
    root.SetWorldPose({position, rotation});
    root.SetLocalScale(root.LocalScale() * scale);
    quad.originScale = root.LocalScale();
    quad.SetTexture(texture);
    quad.SetIsLock(true);
}

}  // namespace Kuvo3
