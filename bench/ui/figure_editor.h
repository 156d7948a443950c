#pragma once

// A phone-sized editor for the editor's benchmarks with a starter figure added and selected.

#include <string>

#include "common/models/anim_model.h"
#include "core/world/ring.h"
#include "messages/Operation.pb.h"
#include "platform/assets/resources.h"
#include "scene/actors/archive_actor.h"
#include "ui/phone_editor.h"

namespace Kuvo3 {

/// The editor started as a host starts it on an upright phone, with a starter figure (the base body unless told
/// another library id) selected as a whole.
class FigureEditor : public PhoneEditor {
public:
    explicit FigureEditor(const Setup& setup = {}, const std::string& id = "ch_vriod_002") : PhoneEditor(setup) {
        pb::AddActor figure;
        figure.set_id(id);
        figure.set_path((Resources::InstallFolder() / "library/ch" / (id + ".kvb")).string());
        Send(pb::Command::AddActor, figure);
        for (int frame = 0; frame < 600 && !Ring::Get().GetGoEntityCom<ArchiveActor>(); ++frame) RunFrames(1);
        actor = Ring::Get().GetGoEntityCom<ArchiveActor>();
        if (!actor) return;
        pb::SelectObject select;
        select.set_object(actor->index);
        Send(pb::Command::SelectObject, select);
        RunFrames(30);
    }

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
};

}  // namespace Kuvo3
