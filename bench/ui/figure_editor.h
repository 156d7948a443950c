#pragma once

// A phone-sized editor for the editor's benchmarks: not drawn, an empty scene, a starter figure added and selected.

#include <string_view>

#include "common/models/anim_model.h"
#include "common/models/game_model.h"
#include "core/boot/boot.h"
#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "core/world/ring.h"
#include "devtools/host/start_editor.h"
#include "messages/Operation.pb.h"
#include "platform/assets/resources.h"
#include "platform/device/screen.h"
#include "platform/graphics/gpu.h"
#include "platform/runtime/runtime.h"
#include "scene/actors/archive_actor.h"
#include "ui/coordinator/kuvo_lab_manager.h"

namespace Kuvo3 {

/// The editor started as a host starts it on an upright phone, with the starter figure selected as a whole.
class FigureEditor {
public:
    FigureEditor() {
        Gpu::SetEnabled(false);
        Screen::Get().size = {1080, 2340};
        Screen::Get().dpi = 400;
        NativeBridge::ConnectHost([](std::string_view) {});
        SetLogEnabled(false);
        Boot();
        StartEditor();
        RunFrames(1);
        Send(pb::Command::LoadKuvoScene, pb::LoadKuvoScene());
        for (int frame = 0; frame < 600 && !Manager(); ++frame) RunFrames(1);
        pb::AddActor figure;
        figure.set_id("ch_vriod_002");
        figure.set_path((Resources::InstallFolder() / "library/ch/ch_vriod_002.kvb").string());
        Send(pb::Command::AddActor, figure);
        for (int frame = 0; frame < 600 && !Ring::Get().GetGoEntityCom<ArchiveActor>(); ++frame) RunFrames(1);
        actor = Ring::Get().GetGoEntityCom<ArchiveActor>();
        if (!actor) return;
        pb::SelectObject select;
        select.set_object(actor->index);
        Send(pb::Command::SelectObject, select);
        RunFrames(30);
    }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) runtime_.RunFrame(1.0 / 60);
    }

    /// Puts a command into the inbound queue, as the host sends it.
    static void Send(pb::Command::Method method, const google::protobuf::Message& message) {
        NativeBridge::RecvProtocal(ProtocalTools::PackCmd(method, message));
    }

    static Ref<KuvoLab::KuvoLabManager> Manager() { return GameModel::GetController<KuvoLab::KuvoLabManager>(); }

    /// Keys the whole figure at that frame, as the panel's key button does.
    void KeyAt(int frame) {
        KuvoLab::AnimModel::Instance().TimeLine_Frame = frame;
        pb::AnimationKeyOperation key;
        key.set_index(actor->index);
        key.set_type(pb::AnimationKeyOperation::Add);
        Send(pb::Command::AnimationKeyOperation, key);
        RunFrames(2);
    }

    Ref<ArchiveActor> actor;  ///< None when the figure never came.

private:
    Runtime runtime_;
};

}  // namespace Kuvo3
