#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/framework/base_view.h"

namespace platform {
class Button;
}

namespace KuvoLab {

/// The developers' test scenes, one cell each: a tap sets one up, with the objects and the script it tries, and a
/// second tap takes it down; template "ui/testscenepanel/testscenepanel". Hiding the panel leaves them up, until it is
/// shown again; switching the developer mode off takes them all down.
class TestScenePanel final : public BaseSimpleView {
public:
    struct Scene {
        std::string label;
        Ref<Button> button;
        Ref<SceneObject> stage;   ///< Its objects in the scene, while it is up.
        Ref<SceneObject> canvas;  ///< Its parts on the editor's canvas, while it is up.
    };
    std::vector<Scene> scenes;

    /// Sets up the test scene of that label, or takes it down when it is up.
    void Toggle(std::string_view label);
    /// Whether the test scene of that label is up.
    bool IsUp(std::string_view label) const;
    /// Takes every test scene down.
    void Clear();
    /// The labels of the test scenes, in the order of their cells.
    static std::vector<std::string> Labels();

    void Init() override;
    using BaseSimpleView::OnShow;
    void OnShow() override;

private:
    void Place();
};

}  // namespace KuvoLab
