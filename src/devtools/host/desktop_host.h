#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/prelude.h"
#include "platform/input/key.h"
#include "platform/math/shapes.h"
#include "platform/math/vec.h"

namespace platform {
class SceneObject;
class Text;
}  // namespace platform

namespace KuvoLab {

class LeftPanel;
class MainUIOverlay;
class NewKuvoLabView;

/// What a desktop program does as the editor's host, where a phone's painting app would: it asks the desktop's own
/// file dialog every question for a file, and it takes the picture out. A small panel of its own, beside the editor's
/// menus and apart from them, writes the picture of the page and its seven guide pictures (depth, normal, region,
/// actor mask, pose, prop, background) as PNG files into a folder that the panel names, from its button or from F12,
/// and a second button chooses another folder. The panel's line also shows the device's toasts, such as where to put
/// a file when the desktop has no dialog. The panel covers neither what the bottom menu's rows show nor the view's own
/// buttons: it stands above the rows, in the corner or else beside the view's column. While the start screen shows
/// there is no page to take out, and the panel stands aside, as it does where the editor leaves it no room; a toast
/// shows its line for a few seconds.
///
/// The first time that the editor opens on a data folder, the editor's message line tells how the mouse and the keys
/// move the view, once the start screen has given way to the view; a file in the data folder remembers that it was
/// told.
///
/// One per engine, made by `Start` and kept across scene loads.
class DesktopHost final : public Component {
public:
    static constexpr platform::Key kExportKey = platform::Key::F12;
    /// The labels of the panel's buttons, by which a script taps them.
    static constexpr std::string_view kExportLabel = "导出图片";
    static constexpr std::string_view kFolderLabel = "选择文件夹";
    /// The kinds of picture, in the order they are written, as the ends of their file names.
    static constexpr std::string_view kGuides[] = {"depth", "normal", "region",    "actor mask",
                                                   "pose",  "prop",   "background"};

    /// Puts the desktop's file dialog and toasts in place of the device's, and the panel on the screen. Once per
    /// engine, after it has booted and before its first frame.
    static Ref<DesktopHost> Start();
    static Ref<DesktopHost> Get();

    /// "Kuvo3" in the desktop's pictures folder: XDG_PICTURES_DIR, else the one named in the user's folder settings
    /// (as xdg-user-dir reads them), else "Pictures" in the home folder.
    static std::filesystem::path DefaultFolder();

    /// Where the pictures are written. It is made when the first export needs it.
    const std::filesystem::path& Folder() const { return folder_; }
    void SetFolder(std::filesystem::path folder);

    /// Starts writing the picture and the guides under a new name in the folder; the line says when they are written.
    /// False, and the line says why, while another export or a run of guide pictures is under way, or when the folder
    /// cannot be made.
    bool Export();
    /// Asks the file dialog for a folder; the answer, if any, becomes the folder.
    void ChooseFolder();
    /// The files of the export under way or the last one: the picture first, then the guides in their order.
    const std::vector<std::filesystem::path>& Files() const { return files_; }
    bool IsExporting() const { return exporting_; }

    /// The size of the pictures that an export writes: the page's own, that of the canvas chosen for the work, whatever
    /// the window; for a canvas chosen by its shape alone, 1080 pixels on its short side. Empty before a page is open.
    Vec2Int PictureSize() const;

    /// What the panel's line says now.
    std::string Message() const;
    void Say(const std::string& message);
    /// Says what came of something a person did: on the panel's line, or on the editor's message line while the
    /// panel's does not show.
    void Tell(const std::string& message);
    /// Says a device's toast, which shows for a while even while the start screen hides the panel, and on the editor's
    /// message line as well where the panel has no place, or its line is too short for the toast.
    void Toast(const std::string& message);

private:
    void OnCreate() override;
    void Update() override;
    void OnDestroy() override;
    void AskForGuides();
    /// The cameras draw at the size of the pictures out while an export runs, and at the size that fits the window
    /// again when it has ended, however it ended.
    void DrawAtThePagesSize();
    void DrawAtTheViewsSize();
    /// A page of one picture is drawn at the size at which the view shows it, so that a window that has grown shows
    /// it finer, and a point on the screen is the same point of the picture.
    void DrawAtTheSizeShown();
    /// Escape lets go of the selection, unless a field has the keyboard.
    void LetGoOnEscape();
    /// Gives every figure and prop a region label of its own for the guides that are asked for next.
    void LabelEveryObject();
    void OnPassesWritten(bool written, const std::string& refusal);
    void TellTheMouseAndKeys();
    /// Hides the panel while the start screen shows, as it has no page to take out, and where it has no room.
    void ShowOverThePage();
    /// Whether a toast brings the line up: over the start screen, where the line takes the buttons' room as well, and
    /// elsewhere where the panel has its place and its line room in it, as placed last.
    bool ToastTakesTheLine() const;
    /// Places the panel in one row clear of the page, of the floating panels, of what the menu's rows show and of the
    /// view's own buttons: in the window's margin below the page, else above it, at the right end, else as far right
    /// as it is clear, with its line shortened down to a least length where things stand beside it. With room
    /// nowhere, it stands aside.
    void StandClear();
    void FindTheEditorsViews();
    /// Adds the rectangles, in screen pixels, of what the menu's top and bottom rows show.
    void AddTheRowsShown(std::vector<Rect>& rects) const;
    /// Where the page's picture stands on the screen; none in the free view, which shows no page.
    std::optional<Rect> ThePage() const;

    std::filesystem::path folder_;
    std::vector<std::filesystem::path> files_;
    bool exporting_ = false;
    std::optional<Vec2Int> viewsSize_;  ///< The cameras' size to come back to, while an export draws at the page's.
    bool guidesAsked_ = false;          ///< The picture is written, and the guides are being made.
    double pictureDeadline_ = 0;
    Ref<platform::Text> line_;
    Ref<platform::SceneObject> lineObject_;
    std::vector<Ref<platform::SceneObject>> buttons_;
    double toastUntil_ = 0;  ///< Unscaled time until which the last toast holds the line up.
    float scale_ = 1;        ///< Pixels per reference pixel.
    Vec2 size_;              ///< The panel's, in pixels: the line above the buttons.
    /// Each part of the panel and its place in the corner, from which the panel moves as a whole.
    std::vector<std::pair<Ref<platform::SceneObject>, Vec2>> parts_;
    Vec2 offset_;        ///< How far the panel stands from the corner, in pixels.
    bool roomy_ = true;  ///< The editor leaves the panel a place.
    Ref<NewKuvoLabView> menuBar_;
    Ref<MainUIOverlay> overlay_;
    Ref<LeftPanel> leftBar_;
    std::vector<Rect> inTheWay_;  ///< What the panel keeps clear of, as of this frame.
    float lineWidth_ = 0;         ///< The line's, in pixels, as placed last.
    bool lineAlone_ = false;      ///< The line stood in the buttons' room too, as placed last.
    int framesBeforeSearch_ = 0;
    std::filesystem::path toldTips_;
    int framesBeforeTips_ = -1;  ///< Until the tips go out; -1 when there is nothing to tell.
};

}  // namespace KuvoLab
