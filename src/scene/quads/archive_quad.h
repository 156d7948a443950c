#pragma once

#include "messages/Operation.pb.h"
#include "platform/base/bytes.h"
#include "scene/archive/archive_base.h"

namespace platform {
class Material;
class Texture2D;
}  // namespace platform

namespace Kuvo3 {

class QuadComponent;

/// Whether the request makes a layer of the view, over or under the render, rather than a quad in the scene: it is not
/// for the scene, and brings a picture.
inline bool IsViewLayerRequest(const pb::ModifyQuad& request) { return request.has_tex() && !request.is3d(); }

/// A flat picture, which faces along its -z. An *individual* quad is a scene object like any other. The *background*
/// quad hangs in front of the render camera, fitted to the view, locked and out of reach of picking.
///
/// Its object must carry a `QuadComponent` too.
class ArchiveQuad final : public ArchiveBase {
public:
    ArchiveQuad() { nodeType = pb::Quad; }

    pb::ModifyQuad mdf;     ///< The request that made it, from which a load makes it again.
    std::string assetPath;  ///< The package of its model; empty for the built-in one.
    std::string textPath;   ///< The picture's file; empty when the picture came as bytes or was removed.
    std::string uuid;       ///< The host's own name for it.
    pb::QuadType quadType = pb::Individual;
    bool isNew = true;     ///< Not yet placed or loaded.
    float distance = 100;  ///< Of the background from its camera.

    // Written by the operations below, which also show them.
    bool inverseX = false, inverseY = false;
    bool originInverseX = false, originInverseY = false;  ///< The flips that a reset restores.
    float originRotate = 0;                               ///< The background's roll after a reset, clockwise.
    bool isUVAnim = false;
    float uvAnimAngle = 0;
    bool isPerspective = false;

    /// With a `QuadInfo`, from which a load makes it again. A layer's `mdf` asks for it where it lies now: on which
    /// layer, in which rectangle, with which picture file.
    pb::ArchiveNode Archive() override;
    /// A background takes the place of the scene's present one.
    void Unpack(const pb::ArchiveNode& node) override;
    void SetArchiveActive(bool active, bool isHideInDisplayLayer = false) override;

    /// An individual quad returns to where it was first placed. The background is centred and fitted to the view.
    void ResetPos() override;
    void ResetAngle() override;
    void ResetScale() override;

    /// Loads `msg.texPath` unless it is empty, stands a new quad on the ground, and makes it one of `msg.quadType`. A
    /// layer of the view only takes the picture.
    void UpdateQuad(const pb::QuadOperation& msg);

    // ---- The picture. Setting one sizes the quad.

    void SetTexture(const Shared<Texture2D>& texture);
    void SetTexture(const std::string& path);
    void RemoveTexture();
    /// The picture last set, as PNG.
    const Bytes& GetTexuteBytes();

    /// Each toggles one flip.
    void InverseX() { SetInverse(!inverseX, inverseY); }
    void InverseY() { SetInverse(inverseX, !inverseY); }
    void ResetInverse() { SetInverse(originInverseX, originInverseY); }

    /// Scrolls the picture without end, towards `angle` degrees anticlockwise from its right.
    void SetIsUVAnim(bool isOn);
    void SetUVAnimAngle(float angle);

    /// While on, the quad faces the view. Switching off brings back the rotation that it had before.
    void SetPerspective(bool perspective);

    // ---- What a reset returns to. The last two reset at once.

    void SetOriginScale(float x, float y, float z) { originScale = {x, y, z}; }
    void SetOriginRotate(float angle);
    void SetOriginInverse(bool x, bool y);

private:
    void OnCreate() override;
    void Update() override;

    QuadComponent& Picture() const;
    /// Empty for a layer of the view.
    Shared<Material> PictureMaterial() const;
    void SetInverse(bool x, bool y);
    void UnpackPicture(const pb::TextureInfo& stored, bool onMesh);
    /// The request that makes this layer of the view again, as it is now.
    pb::ModifyQuad LayerRequest() const;
    void RememberOriginPose();
    void AttachToCamera();
    void BecomeBackground();

    Ref<Transform> quadBack;  // The plate that shows from behind.
    Quat originQua;
};

}  // namespace Kuvo3
