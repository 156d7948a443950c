#pragma once

#include <any>
#include <string>

#include "core/prelude.h"
#include "messages/Common.pb.h"
#include "platform/canvas/ui_events.h"
#include "platform/math/color.h"
#include "ui/widgets/helpers/parameter_text.h"

namespace platform {
class Picture;
class RawImage;
class Text;
class Texture;
}  // namespace platform

namespace KuvoLab {

/// A selectable row of the clip, 3D-layer and save-slot lists: a label on a background, and a marker for the entry
/// that is in use. A click posts `newEvent` with `eventParms`.
class ClipsViewButton : public Component, public ClickHandler {
public:
    Ref<Text> text;
    Ref<Picture> background;
    Ref<Picture> circelBackground;
    Ref<SceneObject> circel;
    bool isShow = false;
    bool isActive = false;
    bool isSelected = false;
    std::string newEvent;
    std::any eventParms;

    /// A copy of "Prefab/UIPrefabs/ClipsViewButton" under `parent`.
    static Ref<ClipsViewButton> Create(Ref<Transform> parent, const std::string& name, const std::string& eventKey,
                                       std::any eventParms);
    void Init(const std::string& name, const std::string& eventKey, std::any parms);

    virtual void OnSelected();
    virtual void OnUnSelected();
    void SetIsActive(bool active);
    void OnClick(const PointerEvent& event) override;
};

/// A thumbnail item of the cloth and face lists; selection also shows its marker.
class ClothChangingViewButton : public ClipsViewButton {
public:
    Ref<RawImage> image;

    static Ref<ClothChangingViewButton> Create(Ref<Transform> parent, const std::string& name,
                                               const std::string& eventKey, std::any eventParms);

    void OnSelected() override;
    void OnUnSelected() override;
    /// Shows `tex`, which the list keeps the owner of until it calls `OnDestory`.
    void SetImage(Shared<Texture> tex);
    /// Releases the thumbnail shown.
    void OnDestory();
    void OnUsed() {}
    void OnUnUsed() {}
};

/// A row of the scene outliner: a node's name, indented by its level, with an expansion marker on groups.
class OverViewButton : public Component, public ClickHandler {
public:
    Ref<Text> text;
    Ref<Picture> background;
    Ref<Picture> circelBackground;
    Ref<SceneObject> circel;
    int index = 0;
    int col = 0;
    bool isShow = false;
    bool isSelected = false;
    bool isLock = false;
    bool isExtended = false;
    pb::ArchiveNode parentNode;
    bool isSpecial = false;
    Color buttonColor;
    bool isGroup = false;
    int groupState = 0;  ///< 0 or less: no group; 1: a group with its marker; above 1: a group without.
    std::string newEvent;
    std::any eventParms;

    OverViewButton();

    static Ref<OverViewButton> Create(Ref<Transform> parent, const pb::ArchiveNode& node, int groupState);
    void Init(const pb::ArchiveNode& node, int groupState);

    /// The scene index of the node's object.
    int Object() const { return parentNode.object(); }

    void OnSelected();
    void OnUnSelected();
    void SetIsActive(bool active);
    void OnExtend();
    void OnStore();
    /// Takes effect at the next select or unselect.
    void SetColor(Color color);
    void OnClick(const PointerEvent& event) override;
};

}  // namespace KuvoLab
