#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/ordered_map.h"
#include "platform/math/shapes.h"
#include "ui/framework/base_view.h"

namespace platform {
class Button;
class RectTransform;
class Text;
class Toggle;
class WindowDrag;
}  // namespace platform

namespace Kuvo3 {
class ArchiveCamera;
}  // namespace Kuvo3

namespace KuvoLab {

class DynamicLayout;

/// The frame of the mini camera view, which the user drags about the screen with the small render of another camera
/// following it, and its list of the scene's cameras and the time view. The coordinator makes it on first need and
/// shows and hides it; its template is "ui/miniview/miniview". Main thread only.
class MiniView final : public BaseView {
public:
    Ref<Button> closeBtn;
    Ref<Toggle> openViewTog;  ///< Shows the camera list while on.
    Ref<DynamicLayout> viewLayout;
    Ref<Text> viewDesTe;  ///< The chosen view's label.
    Ref<RectTransform> miniRect;
    Ref<WindowDrag> wDrad;  ///< Drags `miniRect`; the render follows each step.
    Ref<Button> fakeBtn;    ///< Shown only in debug mode.
    std::vector<Ref<ArchiveCamera>> cameras;
    OrderedMap<std::string, int> cameraNames;  ///< List label to camera number, in the order listed.

    static constexpr std::string_view kDefaultView = "默认视图";
    static constexpr std::string_view kTimeView = "时间视图";

    void BindEvent() override;
    void Init() override;
    void OnShow() override;
    void OnHide() override;

    /// Lists the scene's cameras while the list is open, with the one that the mini view shows selected.
    void UpdateViewDropInfo();
    /// Opens the list beside the frame, on the side that has room for it, so that the picture being chosen for stays in
    /// sight; failing both sides, under or over the frame, and only where the screen has no room at all, over the
    /// picture. Of the places with room, the first that covers none of the menus' buttons and bars is taken. It follows
    /// the frame as it is dragged.
    void PlaceViewList();
    /// Moves the render to where the frame is, in the render's own canvas.
    void SyncMiniTexturePos();
    /// Lays the frame over the render where that stands, and as large. The view-layer service places the render when
    /// the mini view opens, so the frame follows it then; a render that does not show leaves the frame as it is.
    void FollowMiniTexture();
    /// Sizes the frame as the render is sized.
    void ResetUIRect();
    /// Puts the frame's top-right corner on that of the view's free area (`Area`).
    void ResetToOriginPos();
    /// Keeps the frame inside the view's free area.
    void ClampToArea();
    void ResetRectPos();
    void OnOrientationChange(bool isPortrait);
    /// The left bar closes the mini view; these two do nothing.
    /// Closes the mini view as the left bar's switch does, and turns that switch off.
    void CloseMiniView();
    void FakeMiniView() {}

private:
    /// The rectangle of the render's frame, found once.
    Ref<RectTransform> MiniCameraRect();
    /// The view's rectangle in its own units, less the band of the menus' top rows and the view buttons' bar at the
    /// right edge, each where the frame still fits beside it: the frame stands there, so that it covers none of their
    /// buttons.
    Rect Area() const;
    void OnPickView(const std::string& label);
    /// The picture has been placed, and its camera is now known.
    void OnMiniTexturePlaced();
    void OnDebugMode(bool on);

    Ref<RectTransform> _miniCameraRect;
    Vec2 _listOverPicture;  ///< The template's place of the list, inside the frame.
};

}  // namespace KuvoLab
