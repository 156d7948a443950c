/*
 * Turns taps on the test panel into engine requests. Most handlers fill a protobuf message and
 * queue it through ProtocalTools with the method of the same name, while assets, the scratch scene
 * and the pose go straight to the host simulator. Init shows each drop-down's current option and
 * ties its button to OpenDropDown, whose list stores the pick, updates the label and then calls
 * the drop-down's `changed`.
 */
#include "devtools/debug/kuvo3_test_uicb.h"

#include "core/bus/protocal_tools.h"
#include "devtools/debug/debug_panels.h"
#include "devtools/host/kuvo3_test_com.h"
#include "messages/Operation.pb.h"
#include "platform/canvas/button.h"
#include "platform/canvas/text.h"
#include "platform/device/folders.h"
#include "platform/device/screen.h"
#include "ui/widgets/pickers/item_lists.h"

namespace KuvoLab {

using DebugPanels::BelowOf;
using DebugPanels::Simulator;

namespace {

template <class Message>
void Queue(pb::Command::Method method, const Message& message) {
    ProtocalTools::QueueProtocal(method, message);
}

// `value` must index `options`: at() throws for an empty list, and for a negative value too, since
// the cast makes it huge.
std::string DropLabel(const Kuvo3TestUICB::DropDown& drop) {
    return fmt::format("{}: {}", drop.title, drop.options.at(static_cast<size_t>(drop.value)));
}

}  // namespace

// ---- The test button panel

void Kuvo3TestUICB::Init() {
    // The buttons, labels and options must be filled in before this runs. The click handlers keep
    // pointers to the four members, so they are valid only as long as the panel.
    for (DropDown* drop : {&sceneDrop, &sublineDrop, &ikfkDrop, &spaceDrop}) {
        if (!drop->button || !drop->label)
            throw Error("The template {} lacks a drop-down", TemplatePath("Kuvo3TestUICB"));
        drop->label->SetText(DropLabel(*drop));
        drop->button->clicked.Add([this, drop] { OpenDropDown(*drop); });
    }
}

void Kuvo3TestUICB::OnDisable() {
    // The list is opened through a static call and not held by this panel, so it is closed here by
    // name.
    VerticalLayoutView::SetHide();
    BaseSimpleView::OnDisable();
}

void Kuvo3TestUICB::OpenDropDown(DropDown& drop) {
    const Ref<VerticalLayoutView> list = VerticalLayoutView::SetShow(BelowOf(*drop.button), true);
    if (!list) return;
    // The callback keeps a reference to `drop`, which therefore has to outlive the open list.
    list->SetStrArr(drop.options).SetAction([&drop](int picked) {
        // A pick outside the options changes nothing and leaves the list open.
        if (picked < 0 || static_cast<size_t>(picked) >= drop.options.size()) return;
        VerticalLayoutView::SetHide();
        // Stored before the label is built, as DropLabel reads it; `changed` comes last and so
        // finds the drop-down up to date.
        drop.value = picked;
        drop.label->SetText(DropLabel(drop));
        drop.changed(picked);
    });
}

void Kuvo3TestUICB::OnInitSceneSelected(int index) { Log("{}", index); }

void Kuvo3TestUICB::OnOpenPainting() {
    pb::OpenPainting request;
    request.set_archiveuuid("");
    Queue(pb::Command::OpenPainting, request);
}

void Kuvo3TestUICB::OnClickLoadAsset() { Simulator().LoadAssets(); }

void Kuvo3TestUICB::OnClickLoadKuvoScene() { Simulator().LoadTmpScene(); }

void Kuvo3TestUICB::OnClickSaveKuvoScene() { Simulator().SaveTmpScene(); }

void Kuvo3TestUICB::OnClickPlayPose() { Simulator().PlayPose("p_2_2"); }

void Kuvo3TestUICB::OnClickDelCurTarget() {
    Log("Del {}", 0);
    pb::DelObject request;
    request.set_object(0);
    Queue(pb::Command::DelObject, request);
}

void Kuvo3TestUICB::OnClickCapture() {
    const Vec2Int screen = Screen::Get().size;
    pb::CapturePainting request;
    request.mutable_size()->set_width(static_cast<float>(screen.x));
    // The full width but 60% of the height: a 1920 by 1080 screen asks for 1920 by 648.
    request.mutable_size()->set_height(0.6f * static_cast<float>(screen.y));
    request.set_showguides(true);
    request.set_showbgcolor(true);
    request.set_shottype(pb::CapturePainting::To2D);
    request.set_path(DataFolder().string() + "/Tmp/TmpCaptureTo2D.png");
    Queue(pb::Command::CapturePainting, request);
    Log("截图地址 : {}", request.path());
}

void Kuvo3TestUICB::OnClickOpenPting() {
    // Advances before it sends, so the first tap from 0 selects the camera view; 2 wraps to 0.
    mode = mode + 1 >= 3 ? 0 : mode + 1;
    const float w = static_cast<float>(Screen::Get().size.x), h = static_cast<float>(Screen::Get().size.y);
    struct View {
        pb::SetViewMode::ViewMode mode;
        Vec2 start, size;
    };
    // The order must match the numbers of `mode`, which indexes it. The areas are computed at each
    // tap from the current screen size: at 1000 by 500, the camera view starts at (0, 100) with
    // size 1000 by 300, and the mixed one at (800, 350) with size 200 by 100.
    const View views[] = {
        {pb::SetViewMode::Default, {0, 0}, {w, h}},
        {pb::SetViewMode::Camera, {0, 0.2f * h}, {w, 0.6f * h}},
        {pb::SetViewMode::Mixed, {0.8f * w, 0.7f * h}, {0.2f * w, 0.2f * h}},
    };
    const View& view = views[mode];
    pb::SetViewMode request;
    request.set_mode(view.mode);
    request.mutable_mixedstartpos()->set_x(view.start.x);
    request.mutable_mixedstartpos()->set_y(view.start.y);
    request.mutable_mixedviewsize()->set_width(view.size.x);
    request.mutable_mixedviewsize()->set_height(view.size.y);
    Queue(pb::Command::SetViewMode, request);
}

void Kuvo3TestUICB::OnSublineTogChange(int index) {
    pb::SetSublineOptMode request;
    // The index is cast unchanged, so it has to be the number of the wanted enum value; the next
    // two handlers work the same way.
    request.set_mode(static_cast<pb::SublineOptMode>(index));
    Queue(pb::Command::SetSublineOptMode, request);
}

void Kuvo3TestUICB::OnIKFKTogChange(int index) {
    pb::SetBoneShowMode request;
    request.set_mode(static_cast<pb::SetBoneShowMode::BoneShowMode>(index));
    Queue(pb::Command::SetBoneShowMode, request);
}

void Kuvo3TestUICB::OnSpaceTogChange(int index) {
    pb::SetSublineTransformSpace request;
    request.set_space(static_cast<pb::SetSublineTransformSpace::TransformSpace>(index));
    Queue(pb::Command::SetSublineTransformSpace, request);
}

}  // namespace KuvoLab
