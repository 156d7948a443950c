#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "messages/Painting.pb.h"
#include "platform/math/vec.h"

namespace Kuvo3 {

// What the keyboard shortcuts drive that belongs to the editor. The engine knows the editor only through these: the
// editor's own panels derive from them, and a key finds the panel among the scene's components when it is pressed.
// Without an editor there is none, and the keys that need one do nothing.

/// The frame ruler of the timeline panel.
class TimelineRuler : public Component {
public:
    /// Goes to the nearest marked key after the current frame, or to the last one when none is after it.
    virtual void NextKey() = 0;
    /// Goes to the nearest marked key before the current frame, or to the first one when none is before it.
    virtual void LastKey() = 0;
    /// Starts or stops playback, as the panel's play button does.
    virtual void PlayOnTimelineUI(bool play) = 0;
};

/// The editor's bottom menus, which show the gizmo's size and whether its pivot is being moved.
class BottomMenus : public Component {
public:
    virtual void RefreshMainBomUISettingInfoCtrlSize() = 0;
    virtual void RefreshMainBomUIPos() = 0;
};

/// The in-engine test harness.
class TestHarness : public Component {
public:
    Ref<SceneObject> fakeMiniView;      ///< The stand-in of the mini view, which the scene-maker page swaps in.
    std::string labVersion = "Unkwon";  ///< The version of the lab, as last read.

    /// Prepares the opening of a new painting of that size when the scene is reloaded.
    virtual void SetOpenPaintingMsgByRestart(int width, int height) = 0;
    /// The canvas, in pixels, of the painting prepared for the next reload; none once it has opened, and none in a
    /// harness that prepares no paintings.
    virtual std::optional<Vec2Int> PreparedCanvas() const { return std::nullopt; }
    /// Runs `replace`, which gives the work on screen way to another, once the user has said what becomes of its
    /// unsaved changes, and at once when it has none; never, when the user keeps the work. `action` names what is about
    /// to happen, as "新建插画". A harness that keeps no works runs it at once.
    virtual void ReplaceWorkThen([[maybe_unused]] std::string action, std::function<void()> replace) { replace(); }
    /// Saves the local test scene.
    virtual void SaveKuvoScene() = 0;
    /// Loads the local test scene, once the packages of its figures are there; a new empty scene when there is none.
    virtual void LoadKuvoScene() = 0;
    /// Opens a new empty scene for a new work: never the scene file of an existing one.
    virtual void LoadNewScene() = 0;
    /// Fits the hair bones of every actor again.
    virtual void ResetHairBone() = 0;
    /// What the re-bind button of the customisation panel asks of the harness; a harness with no part in it does
    /// nothing.
    virtual void TestVroidBinding() {}
    /// Switches the debug mode on or off, and tells the editor's views.
    virtual void SetShowDebugPannel(bool show) = 0;
    /// Whether the debug mode is on, for a view made after it was switched.
    virtual bool ShowDebugPannel() const = 0;
    /// Sets its play clock to the current frame, when playback has wrapped to the start of the play range.
    virtual void ResetPlayTime() = 0;
    /// Once the editor has laid itself out for the orientation: sends the view mode again, for the page or the whole
    /// screen, and shows the scene's gizmo unless the view mixes in the page.
    virtual void AfterWaitForOrientation() = 0;
    /// The names of the built-in 2D test pages of that kind of painting.
    virtual std::vector<std::string> Get2DTestFileList(pb::OpenPainting::PaintingType type) = 0;
    /// Chooses the 2D test page that the working scene opens with when it is next loaded.
    virtual void Set2DTestFile(pb::OpenPainting::PaintingType type, const std::string& name) = 0;

    /// The painting page is fitted to the screen by its current panel rather than as a whole. The editor's view-mode
    /// switch clears it, since a camera view always shows the whole page.
    bool forcusMode = false;
};

/// The last panel of that kind that the scene holds, or none.
template <class Panel>
Ref<Panel> FindEditorPanel() {
    const std::vector<Ref<Panel>> panels = SceneObject::FindAll<Panel>();
    return panels.empty() ? Ref<Panel>() : panels.back();
}

}  // namespace Kuvo3
