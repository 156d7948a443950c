#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "animation/curves/anim_event.h"
#include "platform/base/ordered_map.h"
#include "ui/framework/base_view.h"

namespace platform {
class Button;
}

namespace KuvoLab {

// The library panels: their base, and a panel for each library that differs from it only in its table of buttons,
// or, for the animation library, in its list of saved files too. They are declared together.

/// One button of a library panel: the template's child that carries it, the message that a press shows and, for a
/// list button, the entries of the pop-up list that it opens beside itself.
struct LibraryButton {
    std::string_view field;
    std::string_view message;
    std::vector<std::string_view> entries;  ///< Empty for a plain button.
};

/// The base of the library panels. Each panel takes its buttons from its template's children named after their fields
/// and wires them when it is made. A plain button shows its message; a list button shows it, then opens the shared
/// pop-up list with its entries, and a picked entry shows its own text. Disabling a panel closes the pop-up list,
/// whichever panel opened it. The panels load no library content.
class LibraryPanel : public BaseSimpleView {
public:
    /// The panel's buttons by field name, in the order of its table.
    OrderedMap<std::string, Ref<Button>> buttons;

    /// The panel's table, fixed per panel; each panel also gives it as `Buttons()`, for its template.
    virtual std::span<const LibraryButton> Table() const = 0;

    /// What a press on the button of that field does; throws for a field the panel lacks.
    virtual void Press(std::string_view field);

    void OnRandomBtnClick() { Press("randomBtn"); }
    void OnStartBtnClick() { Press("startBtn"); }
    void OnSelfBtnClick() { Press("selfBtn"); }
    void OnOptBtnClick() { Press("optBtn"); }
    void OnSelfMakeBtnClick() { Press("selfMakeBtn"); }
    void OnPanelBtnClick() { Press("panelBtn"); }
    void OnCatchBtnClick() { Press("catchBtn"); }
    void OnDrawBtnClick() { Press("drawBtn"); }
    void OnAdjustBtnClick() { Press("adjustBtn"); }
    void OnLeftBtnClick() { Press("leftBtn"); }
    void OnRightBtnClick() { Press("rightBtn"); }
    void OnFaceBtnClick() { Press("faceBtn"); }
    void OnEyeBtnClick() { Press("eyeBtn"); }
    void OnHairBtnClick() { Press("hairBtn"); }
    void OnClothBtnClick() { Press("clothBtn"); }
    void OnAccBtnClick() { Press("accBtn"); }
    void OnBodyBtnClick() { Press("bodyBtn"); }
    void OnHeadBtnClick() { Press("headBtn"); }
    void OnSkinBtnClick() { Press("skinBtn"); }

protected:
    /// Wires the buttons in place of the simple view's set-up.
    void OnCreate() override;
    void OnDisable() override;

    const LibraryButton& Row(std::string_view field) const;
    /// Opens the shared pop-up list at the button of `field` with `entries`; a pick calls `picked` with its position.
    void OpenList(std::string_view field, std::vector<std::string> entries, std::function<void(int)> picked);
};

class ActionLibraryPanel final : public LibraryPanel {
public:
    static std::span<const LibraryButton> Buttons();
    std::span<const LibraryButton> Table() const override { return Buttons(); }
};

class FaceLibraryPanel final : public LibraryPanel {
public:
    static std::span<const LibraryButton> Buttons();
    std::span<const LibraryButton> Table() const override { return Buttons(); }
};

class GestureLibraryPanel final : public LibraryPanel {
public:
    static std::span<const LibraryButton> Buttons();
    std::span<const LibraryButton> Table() const override { return Buttons(); }
};

class MaterialLibraryPanel final : public LibraryPanel {
public:
    static std::span<const LibraryButton> Buttons();
    std::span<const LibraryButton> Table() const override { return Buttons(); }
};

class SurfaceDiyPanel final : public LibraryPanel {
public:
    static std::span<const LibraryButton> Buttons();
    std::span<const LibraryButton> Table() const override { return Buttons(); }
};

class TransformPanel final : public LibraryPanel {
public:
    static std::span<const LibraryButton> Buttons();
    std::span<const LibraryButton> Table() const override { return Buttons(); }
};

/// The animation library: its self-made list lists the saved animation files, read afresh at each opening, and a
/// pick posts `AnimateEvent::READ_ANIMATION` with that file. Its operation list deletes the file picked last
/// ("删除"), or posts `AnimEvent::SAVE_ANIMATION` ("保存") or `AnimateEvent::CREATE_ANIMATION` ("新建").
///
/// The delete removes the very file that was picked, not whichever now stands at its place in the folder's listing.
/// Enabling the panel forgets the pick, and so does a delete.
class AnimLibraryPanel final : public LibraryPanel {
public:
    int selectSelfmakeIndex = -1;  ///< The pick's position in the list it was picked from; -1 for none.
    std::optional<std::filesystem::path> selectSelfmake;  ///< The file picked.

    static std::span<const LibraryButton> Buttons();
    std::span<const LibraryButton> Table() const override { return Buttons(); }
    void Press(std::string_view field) override;

protected:
    void OnEnable() override;

private:
    void OnSelfMake();
    void OnOperation(int entry);
};

/// Registers the templates of the library panels.
void RegisterLibraryPanelTemplates();

}  // namespace KuvoLab
