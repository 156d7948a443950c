// The assist page's 3D notes of the default view camera, its locators and the gizmo's snapping switches.

#include "common/timers/global_time_com.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "platform/base/text.h"
#include "scene/archive/archive_base.h"
#include "scene/cameras/archive_camera.h"
#include "scene/locators/locator_com.h"
#include "ui/pages/assist/assist_pages.h"
#include "ui/pages/page_rows.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/composites/text_widgets.h"
#include "ui/widgets/helpers/typed_text.h"
#include "ui/widgets/style/button_defines.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/gizmo/model_subline_com.h"

namespace KuvoLab {

using namespace PageRows;
using enum ButtonType;
using Page = BottomMenuAssistInfo;

// Lists the default camera's 3D notes with a text area for the selected one, shows the locators,
// and switches the gizmo's uniform modes. Note and locator changes are queued as commands, so
// after adding, deleting or selecting, the rows are rebuilt from a short timer, once the command
// has had time to run. Notes are identified by title, and curSelect holds the title that the edit,
// refresh and delete commands act on. Refresh3DTextArea must have found the camera once before the
// note handlers do anything. The gizmo switches are written directly, without a command.
void BottomMenuAssistInfo::Refresh3DTextArea() {
    if (const Ref<ArchiveCamera> camera = CameraCom::FindCamera("c_0")) {
        c_0 = camera;
        std::vector<pb::Note3DExt> list;
        for (const auto& entry : camera->cameraNode().notes()) list.push_back(entry.value());
        notes = std::move(list);
    }
    const std::vector<pb::Note3DExt> shown = notes.value_or(std::vector<pb::Note3DExt>{});
    std::string text;
    for (const pb::Note3DExt& note : shown) {
        if (note.title() == curSelect) text = note.text();
    }
    const bool any = !shown.empty();
    const std::vector<ButtonParams> create{Labelled("新建注解", SingleButton, ButtonState::Enable, textKey)};
    const ButtonParams snapshot = Labelled("快照", SingleButton, ButtonState::Disable, textKey);
    const std::vector<ButtonParams> edits{
        Labelled("刷新注解", SingleButton, any ? ButtonState::Enable : ButtonState::Disable, textKey),
        Labelled("删除注解", SingleButton, any ? ButtonState::Enable : ButtonState::Disable, textKey),
    };
    const std::string events[] = {std::string(textAreaKey)};
    const std::any parameters[] = {std::string("3DText")};
    Refresh(3, Combines{ManyButton::Create(create, 3),
                        TextArea::Create("注解详情", text, snapshot, any, events, parameters),
                        ManyButton::Create(edits, 3)});
    std::vector<ButtonParams> list;
    for (const pb::Note3DExt& note : shown) {
        list.push_back(Button("注解" + note.title(), GroupToggle2, OnOff(note.title() == curSelect), textKey,
                              "注解_" + note.title(), &ButtonDefines::buttonViewSmallFont));
    }
    Refresh(4, std::move(list));
}

// The parameter's first piece is the action. Only note buttons have a second piece, their title,
// so "注解_3" selects note 3 while "新建注解" comes whole.
void BottomMenuAssistInfo::On3DTextBtnClick(bool isOn, const std::any& parameter) {
    if (!c_0) return;
    const std::vector<std::string> pieces = Split(Text(parameter), "_");
    const std::string& action = pieces[0];
    pb::OperNote3D note;
    note.set_cameraindex(c_0->cameraIndex);
    if (action == "新建注解") {
        // Titles are numbers, and a new note takes one more than the largest: after 1, 2 and 5
        // comes 6, and the first note is 1. Gaps are not filled, so the new title differs from
        // each one in the list. A title that is not a number ends the click with nothing created.
        int largest = 0;
        for (const pb::Note3DExt& existing : notes.value_or(std::vector<pb::Note3DExt>{})) {
            const std::optional<int> number = platform::TryParse<int>(existing.title());
            if (!number) return;
            largest = std::max(largest, *number);
        }
        const std::string title = std::to_string(largest + 1);
        note.set_opertype(pb::OperNote3D::Create);
        note.set_title(title);
        note.set_des("");
        Queue(pb::Command::OperNote3D, note);
        // The title is captured by value because the callback runs after this method has returned.
        // The new note becomes the selected one only then, so until the timer fires curSelect
        // still names the previous note.
        GlobalTimeCom::RunOnce(std::string(kNotesTimer), 50, [this, title] {
            curSelect = title;
            Refresh3DTextArea();
        });
    } else if (action == "刷新注解" || action == "删除注解") {
        note.set_opertype(action == "刷新注解" ? pb::OperNote3D::Refresh : pb::OperNote3D::Del);
        note.set_title(curSelect);
        Queue(pb::Command::OperNote3D, note);
        // Only a deletion changes the list, so a refresh needs no rebuilt rows.
        if (action == "删除注解") GlobalTimeCom::RunOnce(std::string(kNotesTimer), 50, [this] { Refresh3DTextArea(); });
    } else if (action == "注解" && isOn && pieces.size() > 1) {
        // A title may itself hold the separator.
        curSelect = Text(parameter).substr(std::string("注解_").size());
        // The selection is already stored in curSelect, so the rebuild from the timer lights this
        // note and shows its text. Off clicks do not get here, which keeps the note being left
        // from being selected again.
        note.set_opertype(pb::OperNote3D::Select);
        note.set_title(curSelect);
        Queue(pb::Command::OperNote3D, note);
        GlobalTimeCom::RunOnce(std::string(kNotesTimer), 50, [this] { Refresh3DTextArea(); });
    }
}

void BottomMenuAssistInfo::OnTextAreaValueChanged(const std::string& text, const std::any& parameter) {
    if (Text(parameter) != "3DText" || !c_0) return;
    // The limit is in characters and not bytes, since a Chinese character takes several bytes in
    // UTF-8. Text that is too long is reported and not sent, so the stored note keeps its old
    // text.
    if (CharacterCount(text) > kMaxNoteLength) {
        Feedback(fmt::format("注解不能超过{}个字", kMaxNoteLength));
        return;
    }
    pb::OperNote3D note;
    note.set_opertype(pb::OperNote3D::Edit);
    note.set_title(curSelect);
    note.set_cameraindex(c_0->cameraIndex);
    note.set_des(text);
    Queue(pb::Command::OperNote3D, note);
}

// ---- Locators

void BottomMenuAssistInfo::ShowLocatorRows() {
    // The button for a new locator is added before the checks, so it is there even when the world
    // has no LocatorCom or no locators yet.
    Add(3, std::vector<ButtonParams>{Labelled("新建定位", ExtendToggle, ButtonState::UnSelected, locateKey)});
    const Ref<LocatorCom> locators = World::Com<LocatorCom>();
    if (!locators) return;
    const std::vector<pb::ArchiveNode> nodes = locators->GetNodes();
    if (nodes.empty()) return;
    std::vector<ButtonParams> row;
    for (size_t i = 0; i < nodes.size(); ++i) {
        // The label counts positions from 0, while the parameter carries the object's own number,
        // so a click selects the right object whatever its place in the row. The cast to int
        // matters: OnLocatorBtnClick uses any_cast<int>, which matches only that exact type.
        row.push_back(Button(fmt::format("定位器{}", i), SmallButton, ButtonState::UnSelected, locateKey,
                             static_cast<int>(nodes[i].object())));
    }
    Add(4, std::move(row));
}

void BottomMenuAssistInfo::OnLocatorBtnClick(bool isOn, const std::any& parameter) {
    if (!isOn) return;
    if (Text(parameter) == "新建定位") {
        pb::OperLocator add;
        add.set_opertype(pb::OperLocator::Add);
        Queue(pb::Command::OperLocator, add);
        // The new locator is listed only after its command has run, hence the delay. The old rows
        // are removed first because ShowLocatorRows adds its rows instead of refreshing them.
        GlobalTimeCom::RunOnce(std::string(kLocatorTimer), 50, [this] {
            Remove(2);
            ShowLocatorRows();
        });
        return;
    }
    // A locator's button is told from the one for a new locator by the type of its parameter, an
    // int instead of text. Any other type is ignored.
    if (const auto* index = std::any_cast<int>(&parameter)) {
        pb::SelectObject select;
        select.set_object(*index);
        Queue(pb::Command::SelectObject, select);
    }
}

// ---- Gizmo controls

void BottomMenuAssistInfo::ShowControllerRow() {
    // Without a gizmo the three switches are still shown, all of them off.
    const Ref<ModelSublineCom> gizmo = World::Com<ModelSublineCom>();
    const auto toggle = [](const char* label, bool on) {
        return Labelled(label, SingleToggle, OnOff(on), controllKey, &ButtonDefines::mainUIToggleColor);
    };
    Add(2, std::vector<ButtonParams>{toggle("等比位移", gizmo && gizmo->isGlobalUniformMove),
                                     toggle("等比旋转", gizmo && gizmo->isGlobalUniformRotate),
                                     toggle("等比缩放", gizmo && gizmo->isGlobalUniformScale)});
}

void BottomMenuAssistInfo::OnAssistControllerBtnClick(bool isOn, const std::any& label) {
    const Ref<ModelSublineCom> gizmo = World::Com<ModelSublineCom>();
    if (!gizmo) return;
    const std::string name = Text(label);
    if (name == "等比位移") gizmo->isGlobalUniformMove = isOn;
    if (name == "等比旋转") gizmo->isGlobalUniformRotate = isOn;
    // Uniform scaling is also written into the archives that the ring visits, besides the gizmo's
    // own flag. Those without a tranInfo are skipped.
    if (name == "等比缩放") {
        gizmo->isGlobalUniformScale = isOn;
        Ring::Get().Execute<ArchiveBase>([isOn](ArchiveBase& archive) {
            if (archive.tranInfo) archive.tranInfo->set_isuniformscale(isOn);
        });
    }
}

void BottomMenuAssistInfo::OnPathBtnClick(bool, const std::any&) {}

}  // namespace KuvoLab
