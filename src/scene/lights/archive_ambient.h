#pragma once

#include "messages/Operation.pb.h"
#include "scene/archive/archive_base.h"

namespace Kuvo3 {

/// The scene's one ambient light: a named sky, a plain colour or a picture all round, and how far shadows reach.
/// Exposure and angle are slider values from 0 to 100.
class ArchiveAmbient final : public ArchiveBase {
public:
    ArchiveAmbient();

    pb::AmbientLightNode ambNode;

    /// Takes over and applies all settings.
    void SetAmbNode(const pb::AmbientLightNode& node);
    /// Makes the sky of the stored type the scene's.
    void UpdateAmbShow();
    /// Reads the name, exposure and angle of the scene's sky back into the settings.
    void UpdateHdrSetting();
    /// Lights the scene with its sky as it is now, then reads the settings back as `UpdateHdrSetting` does.
    void RefreshLighting();

    // These three do nothing while the type is `NoneHdr`. The ambient light follows at the next refresh.
    void SetHDRScale(float scale);
    void SetHDRAngle(float angle);
    void SetFillColor(const pb::Color256& color);

    /// Answers a query, or applies an edit and records it for undo.
    void OnEditAmbientLight(const pb::EditAmbientLight& edit);
    /// Takes over the edit's settings and applies the one that it names, without undo or reply.
    void OnEditAmbientLight2(const pb::EditAmbientLight& edit);
    /// The same for either side of an undo commit.
    void OnEditAmbientLightHistory(const Any& data);

    pb::ArchiveNode Archive() override;
    void Unpack(const pb::ArchiveNode& node) override;

private:
    bool IsOff() const { return ambNode.ambtype() == pb::AmbientLightNode::NoneHdr; }
    bool IsPicture() const { return ambNode.ambtype() == pb::AmbientLightNode::Picture; }
    /// Puts the stored picture on its sky, and takes any earlier one off. True when there is one.
    bool LoadPicture();
    void ApplyEdit(pb::EditAmbientLight::OperType operType);
};

}  // namespace Kuvo3
