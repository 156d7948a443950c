/*
 * Turns taps and typed text in the storyboard editor into PreposingOperation messages. Init wires
 * the controls; a typical handler checks its preconditions, reads the current template and frame
 * from PreposingCom, fills one request and queues it through Send, without touching the template
 * itself. The frame list is rebuilt from the service when its toggle is switched on or
 * UPDATE_PROPOSIGN_EDIT_VIEW arrives. The view itself keeps the picked frame type, the shown names
 * and the last ratio. The origin index takes another route: it is written straight into the
 * selected object.
 */
#include "devtools/authoring/preposign_edit_view.h"

#include "animation/staging/preposing_com.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "core/world/ring.h"
#include "devtools/authoring/authoring_names.h"
#include "messages/Operation.pb.h"
#include "messages/Resources.pb.h"
#include "platform/base/text.h"
#include "platform/canvas/button.h"
#include "platform/canvas/text_input.h"
#include "scene/archive/archive_base.h"
#include "ui/editor_keys.h"
#include "ui/pages/top_menu/top_menu_tools.h"
#include "ui/widgets/pickers/item_lists.h"

namespace KuvoLab {

using Operation = pb::PreposingOperation;

namespace {

// Looks the component up at each call, so the handlers hold no copy of it. The staging component
// has to be in the world before a handler runs.
PreposingCom& Service() { return *World::Com<PreposingCom>(); }

void Send(const Operation& request) { ProtocalTools::QueueProtocal(pb::Command::PreposingOperation, request); }

Operation Request(Operation::OperType type, const std::string& pId) {
    Operation request;
    request.set_opertype(type);
    request.set_pid(pId);
    return request;
}

/// Switches off the toggle of the section that holds `input`: the nearest one among the siblings of its ancestors.
void CloseSectionOf(const Ref<TextInput>& input) {
    if (!input) return;
    // Climbs one ancestor at a time, starting with the input's parent. Within a level the first
    // child that carries a Toggle is switched off and the search ends, so the order of siblings
    // matters.
    for (Ref<Transform> at = input->GetTransform().Parent(); at; at = at->Parent()) {
        for (const Ref<Transform>& child : at->Children()) {
            if (const Ref<Toggle> toggle = child->GetObject().GetComponent<Toggle>()) return toggle->SetOn(false);
        }
    }
}

}  // namespace

// The controls have to be bound before any handler is attached, because the wiring in the second
// half goes through these members.
void PreposignEditView::Init() {
    BindRequired(preIdInput, "LeftPanel/NewPre/content/preIdInput");
    BindRequired(preNameInput, "LeftPanel/NewPre/content/preNameInput");
    BindRequired(addPreBtn, "LeftPanel/NewPre/content/preButtons/addPreBtn");
    BindRequired(changePreIDBtn, "LeftPanel/NewPre/content/preButtons/changePreIDBtn");
    BindRequired(changePreNameBtn, "LeftPanel/NewPre/content/preButtons/changePreNameBtn");
    BindRequired(newPreTog, "LeftPanel/NewPreTog");
    BindRequired(frameNameInput, "LeftPanel/Frame/content/frameNameInput");
    BindRequired(addFrameBtn, "LeftPanel/Frame/content/frameButtons/addFrameBtn");
    BindRequired(changeFrameNameBtn, "LeftPanel/Frame/content/frameButtons/changeFrameNameBtn");
    BindRequired(saveFrameBtn, "LeftPanel/Frame/content/frameTools/saveFrameBtn");
    BindRequired(clearFrameBtn, "LeftPanel/Frame/content/frameTools/clearFrameBtn");
    BindRequired(deleteBtn, "LeftPanel/Frame/content/frameTools/deleteBtn");
    BindRequired(fTypeDrop, "LeftPanel/Frame/content/fTypeDrop");
    BindRequired(frameListTog, "LeftPanel/frameListTog");
    BindRequired(viewLayout, "LeftPanel/viewLayout");
    BindRequired(indexTog, "LeftPanel/indexTog");
    BindRequired(indexInput, "LeftPanel/Index/indexInput");
    BindRequired(changeIndexBtn, "LeftPanel/Index/changeIndexBtn");
    BindRequired(infMask, "LeftPanel/Ratio/infMask");
    BindRequired(btnAuto, "LeftPanel/RatioButtons/btnAuto");
    BindRequired(btn169, "LeftPanel/RatioButtons/btn169");
    BindRequired(btn916, "LeftPanel/RatioButtons/btn916");
    BindRequired(btn43, "LeftPanel/RatioButtons/btn43");
    BindRequired(btn34, "LeftPanel/RatioButtons/btn34");
    BindRequired(btn11, "LeftPanel/RatioButtons/btn11");
    BindRequired(saveCfBtn, "LeftPanel/Tools/saveCfBtn");
    BindRequired(loadCfBtn, "LeftPanel/Tools/loadCfBtn");
    BindRequired(clearLimitBtn, "LeftPanel/Tools/clearLimitBtn");
    BindRequired(saveCstBtn, "LeftPanel/Tools/saveCstBtn");

    const Ref<PreposignEditView> view = this;
    // Attaches a handler without arguments to a button. The parentheses around `(*view).*handler`
    // are needed, since a call binds tighter than `.*`.
    const auto bind = [view](const Ref<Button>& button, void (PreposignEditView::*handler)()) {
        button->clicked.Add([view, handler] { ((*view).*handler)(); });
    };
    bind(addPreBtn, &PreposignEditView::OnAddPre);
    bind(changePreIDBtn, &PreposignEditView::OnChangePreId);
    bind(changePreNameBtn, &PreposignEditView::OnChangePreName);
    bind(addFrameBtn, &PreposignEditView::OnAddFrame);
    bind(changeFrameNameBtn, &PreposignEditView::OnChangeFrameName);
    bind(saveFrameBtn, &PreposignEditView::OnSaveFrame);
    bind(clearFrameBtn, &PreposignEditView::OnClearFrame);
    bind(deleteBtn, &PreposignEditView::OnDeleteFrame);
    bind(changeIndexBtn, &PreposignEditView::OnChangeIndex);
    // These four call the service directly, whereas the buttons bound above go through the view's
    // own handlers.
    saveCfBtn->clicked.Add([] { Service().SavaConfig(); });
    loadCfBtn->clicked.Add([] { Service().LoadConfig(); });
    clearLimitBtn->clicked.Add([] { Service().ClearLimit(); });
    saveCstBtn->clicked.Add([] { Service().OnSaveCst("pose_test_052"); });
    clearLimitBtn->GetObject().SetActive(false);

    fTypeDrop->onChanged = [view](int type) { view->OnFrameTypeChange(type); };
    newPreTog->changed.Add([view](bool isOn) { view->OnNewPreTog(isOn); });
    // RefreshFrameList does nothing while the list is hidden, so the names have to be read afresh
    // whenever the list opens.
    frameListTog->changed.Add([view](bool isOn) {
        if (isOn) view->RefreshFrameList();
    });
    indexTog->changed.Add([view](bool isOn) {
        if (isOn) view->ShowOriginIndex();
    });
    // The field already shows the typed text, so this skips ChangePagesize, which would only write
    // it there again.
    infMask->editEnded.Add([view](const std::string& code) { view->DoChangePagesize(code); });
    const std::pair<Ref<Button>, const char*> ratios[] = {{btnAuto, "Auto"}, {btn169, "16:9"}, {btn916, "9:16"},
                                                          {btn43, "4:3"},    {btn34, "3:4"},   {btn11, "1:1"}};
    for (const auto& [button, code] : ratios) {
        // The handler needs its own string: `code` refers into the local array, which is gone once
        // Init returns.
        button->clicked.Add([view, code = std::string(code)] { view->ChangePagesize(code); });
    }
}

void PreposignEditView::BindEvent() {
    // The event may come while the list is closed; the visibility check in RefreshFrameList makes
    // that call harmless.
    EventManager::AddEventListener(UIEvent::UPDATE_PROPOSIGN_EDIT_VIEW, this, &PreposignEditView::RefreshFrameList);
    EventManager::AddEventListener(MODEL_EVENT::SELECT_TYPE, this, &PreposignEditView::OnSelectType);
}

void PreposignEditView::OnAddPre() {
    if (preIdInput->GetText().empty() || preNameInput->GetText().empty()) return;
    // The prefix is added before the check, so the full id is what gets tested: typing "cp01" asks
    // for "prepose_cp01". A refused id returns before the section is closed, leaving it open for
    // another try.
    const std::optional<std::string> pId = AuthoringNames::TypedName("prepose_" + preIdInput->GetText());
    if (!pId) return;
    CloseSectionOf(preIdInput);
    Operation request = Request(Operation::Save, *pId);
    request.set_optstr(preNameInput->GetText());
    Send(request);
}

void PreposignEditView::OnChangePreId() {
    const Shared<pb::DIYPreposing> current = Service().curPre;
    if (!current || preIdInput->GetText().empty()) return;
    const std::optional<std::string> pId = AuthoringNames::TypedName("prepose_" + preIdInput->GetText());
    if (!pId) return;
    CloseSectionOf(preIdInput);
    // `pid` carries the id that the template has now and `optstr` the one it is to get, for
    // instance "prepose_a" and "prepose_b" when "b" was typed.
    Operation request = Request(Operation::ChangePreID, current->pid());
    request.set_optstr(*pId);
    Send(request);
}

void PreposignEditView::OnChangePreName() {
    const Shared<pb::DIYPreposing> current = Service().curPre;
    if (!current || preNameInput->GetText().empty()) return;
    // The id field and the name field share one parent, so searching from either finds the same
    // section toggle.
    CloseSectionOf(preIdInput);
    Operation request = Request(Operation::ChangePreName, current->pid());
    request.set_optstr(preNameInput->GetText());
    Send(request);
}

void PreposignEditView::OnAddFrame() {
    const Shared<pb::DIYPreposing> current = Service().curPre;
    // A new frame needs a current template but no current frame; the typed name goes into `fname`.
    if (!current || frameNameInput->GetText().empty()) return;
    CloseSectionOf(frameNameInput);
    Operation request = Request(Operation::AddPose, current->pid());
    request.set_fname(frameNameInput->GetText());
    Send(request);
}

void PreposignEditView::OnChangeFrameName() {
    const Shared<pb::DIYPreposing> current = Service().curPre;
    // `curFrame` is held by value and cannot be null, so an empty name is what tells that no frame
    // is current. The save, clear and delete handlers rely on the same test.
    if (!current || Service().curFrame.fname().empty() || frameNameInput->GetText().empty()) return;
    Operation request = Request(Operation::ChangePoseName, current->pid());
    // Here `fname` says which frame is meant and the typed text travels in `optstr`, unlike in
    // OnAddFrame.
    request.set_fname(Service().curFrame.fname());
    request.set_optstr(frameNameInput->GetText());
    Send(request);
}

void PreposignEditView::OnSaveFrame() {
    const Shared<pb::DIYPreposing> current = Service().curPre;
    if (!current || Service().curFrame.fname().empty()) return;
    Operation request = Request(Operation::SavePose, current->pid());
    request.set_fname(Service().curFrame.fname());
    // The type comes from the last pick in `fTypeDrop` or, failing a newer pick, from the current
    // frame as RefreshFrameList last read it. Saving without a pick thus keeps the type shown.
    request.set_frametype(curSelectFt);
    Send(request);
}

void PreposignEditView::OnClearFrame() {
    const Shared<pb::DIYPreposing> current = Service().curPre;
    if (!current || Service().curFrame.fname().empty()) return;
    CloseSectionOf(frameNameInput);
    Operation request = Request(Operation::ClearPoseContent, current->pid());
    request.set_fname(Service().curFrame.fname());
    Send(request);
}

void PreposignEditView::OnDeleteFrame() {
    const Shared<pb::DIYPreposing> current = Service().curPre;
    if (!current || Service().curFrame.fname().empty()) return;
    Operation request = Request(Operation::DeletePose, current->pid());
    request.set_fname(Service().curFrame.fname());
    Send(request);
}

void PreposignEditView::OnPlayFrame(const std::string& fName) {
    // Empties the name field so that a name typed for another frame cannot be sent for this one:
    // the add and rename handlers refuse an empty field.
    frameNameInput->SetText("");
    const Shared<pb::DIYPreposing> current = Service().curPre;
    Operation request = Request(Operation::PlayPose, current ? current->pid() : std::string());
    request.set_fname(fName);
    Send(request);
}

void PreposignEditView::OnFrameTypeChange(int type) {
    // The pick is only remembered here; it reaches the frame when OnSaveFrame sends it.
    curSelectFt = type;
    Log("frame type : {}", type);
}

void PreposignEditView::ChangePagesize(const std::string& code) {
    // Written silently, so that the direct call after it is what sends the ratio.
    infMask->SetTextSilently(code);
    DoChangePagesize(code);
}

void PreposignEditView::DoChangePagesize(const std::string& code) {
    Log("DoChangePagesize : {}", code);
    // A format error is thrown to the handler below, which logs it and returns before a request is
    // built.
    try {
        if (code == "Auto") {
            maskW = maskH = 0;
        } else {
            const std::vector<std::string> strs = Split(code, ":");
            if (strs.size() != 2) throw Error("strs != 2");
            // Both parts are parsed before either member is written, so "16:x" leaves the previous
            // ratio in place. "16:9" gives a width of 16 and a height of 9, while "Auto" gives 0
            // and 0.
            const std::optional<int> width = TryParseExact<int>(strs[0]), height = TryParseExact<int>(strs[1]);
            if (!width || !height) throw Error("{} is no pair of whole numbers", code);
            maskW = *width;
            maskH = *height;
        }
    } catch (const std::exception& failure) {
        LogError("比例格式错误 : {} ???{}", code, failure.what());
        return;
    }
    // Built without Request because the ratio belongs to no template, so no id is set.
    Operation request;
    request.set_opertype(Operation::ChangeMask);
    request.set_maskwidth(maskW);
    request.set_maskheight(maskH);
    Send(request);
}

void PreposignEditView::OnNewPreTog(bool isOn) {
    const Shared<pb::DIYPreposing> current = Service().curPre;
    if (!isOn || !current) return;
    const std::string& pId = current->pid();
    // Fills the field with the id less its prefix: "prepose_cp01" shows as "cp01" and "pre_x" as
    // "x". An id with neither prefix leaves the field as it was. OnChangePreId puts "prepose_" in
    // front again, whichever prefix was removed.
    if (Contains(pId, "prepose_")) {
        preIdInput->SetTextSilently(ReplaceAll(pId, "prepose_", ""));
    } else if (Contains(pId, "pre_")) {
        preIdInput->SetTextSilently(ReplaceAll(pId, "pre_", ""));
    }
    preNameInput->SetTextSilently(current->pname());
}

void PreposignEditView::RefreshFrameList() {
    // Covers a call before Init has bound the layout as well as a closed list.
    if (!viewLayout || !viewLayout->GetObject().IsActiveInHierarchy()) return;
    framNames.clear();
    std::optional<std::string> selected;
    const PreposingCom& service = Service();
    if (service.curPre) {
        for (const pb::DIYFrame& frame : service.curPre->frames()) {
            framNames.push_back(frame.fname());
            if (frame.fname() != service.curFrame.fname()) continue;
            // The silent setter does not call `onChanged`, so `curSelectFt` has to be set by hand
            // next to it; otherwise OnSaveFrame would send an outdated type.
            fTypeDrop->SetValueWithoutNotify(static_cast<int>(frame.ftype()));
            curSelectFt = static_cast<int>(frame.ftype());
            selected = frame.fname();
        }
    }
    const Ref<PreposignEditView> view = this;
    viewLayout->SetStrArr(framNames, [view](const VerticalItem& item) { view->OnPlayFrame(item.des); });
    // Selecting comes after the items are set, since the name belongs to the new list. When the
    // current frame is not in the template, nothing is selected.
    if (selected) viewLayout->SetSelectItem(*selected);
}

void PreposignEditView::ShowOriginIndex() {
    const Ref<ArchiveBase> selected = TopMenuTools::FirstSelected();
    indexInput->SetTextSilently(selected ? std::to_string(selected->tranInfo->originindex()) : "0");
}

// Each new selection shows its index, whether or not the index row is open.
void PreposignEditView::OnSelectType(ObjType) { ShowOriginIndex(); }

void PreposignEditView::OnChangeIndex() {
    const Ref<ArchiveBase> selected = TopMenuTools::FirstSelected();
    const std::optional<int> index = TryParseExact<int>(indexInput->GetText());
    // Text that is no whole number, or a missing selection, ends the change without a message.
    if (!selected || !index) return;
    // All objects are checked before anything is written, so a clash leaves the index unchanged;
    // the message names the first object found with it.
    for (const Ref<ArchiveBase>& object : Ring::Get().Collect<ArchiveBase>()) {
        if (object->tranInfo->originindex() == *index) {
            EventManager::Post(UIEvent::IMMEDIATE_COMMAND, "错误，存在相同的Id: " + object->GetObject().name);
            return;
        }
    }
    selected->tranInfo->set_originindex(*index);
    EventManager::Post(UIEvent::IMMEDIATE_COMMAND, fmt::format("修改ID成功 {}", *index));
}

}  // namespace KuvoLab
