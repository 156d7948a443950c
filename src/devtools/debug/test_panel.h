#pragma once

#include <string_view>

#include "messages/Painting.pb.h"
#include "ui/framework/base_view.h"

namespace platform {
class Button;
}

namespace KuvoLab {

/// The test panel: the page focus of the host simulator, and its 2D test pages; template "ui/testpanel/testpanel".
class TestPanel final : public BaseSimpleView {
public:
    Ref<Button> focusBtn, getNormal2DBtn, getManga2DBtn, shotBtn;
    /// Opens the panel of the developers' test scenes.
    Ref<Button> scenesBtn;

    /// Captures the render as a 2D picture and hides the panel.
    void SendShot();
    /// Hides the panel and toggles the page focus.
    void OnFocusBtnClick();
    /// The comic test pages, "漫[name]", listed below the button; a pick opens that page on a reset scene.
    void OnGetNormal2D();
    /// The illustration test pages, "插[name]", likewise.
    void OnGetManga2D();

    void Init() override;

protected:
    void OnDisable() override;

private:
    void OpenPages(const Ref<Button>& anchor, pb::OpenPainting::PaintingType type, std::string_view format);
};

}  // namespace KuvoLab
