#include "scene/notes/note3d_com.h"

#include "common/timers/global_time_com.h"
#include "core/bus/protocal_tools.h"
#include "core/undo/oper_stack_com.h"
#include "core/world/ring.h"
#include "messages/ordered_map.h"
#include "scene/archive/archive_com.h"
#include "scene/archive/archive_nodes.h"
#include "scene/assets/assets_com.h"
#include "scene/assets/placement.h"
#include "scene/cameras/archive_camera.h"
#include "scene/notes/archive_note3d.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/input/input_com.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

using ProtocalTools::Vector3ToStruct;

constexpr int kReselectDelay_ms = 500;
constexpr const char* kSpareTitle = "-1";

Ref<ArchiveNote3D> AddNoteObject() { return World::Com<AssetsCom>()->AddNote3D()->GetComponent<ArchiveNote3D>(); }

/// The note of that title in the camera's notes and, while that camera is current, the object that shows it.
class NamedNote {
public:
    NamedNote(std::string title, Ref<ArchiveCamera> owner)
        : title_(std::move(title)), current_(World::Com<CameraCom>()->curArchive), owner_(std::move(owner)) {
        if (!owner_) owner_ = current_;
        if (!owner_) throw Error("There is no camera for the note \"{}\"", title_);
        if (owner_ == current_) StorePlaces();
    }

    /// The owning camera's entity index, which no other camera takes while the history lasts.
    int OwnerIndex() const { return owner_->index; }

    /// The record as it is now, for the history; without an extension when there is none.
    pb::ArchiveNode State() const {
        pb::ArchiveNode node;
        if (const pb::Note3DExt* record = Record()) node.mutable_ext()->PackFrom(*record);
        return node;
    }

    void Restore(pb::Note3DExt record) {
        MapSet(Records(), title_, std::move(record));
        if (owner_ == current_) World::Com<Note3DCom>()->SetNote3DVisable(owner_->cameraNode());
    }

    void Create(const std::string& text) {
        pb::Note3DExt& record = Record() ? *Record() : *MapSet(Records(), title_, {}).mutable_value();
        record.set_title(title_);
        record.set_text(text);
        record.set_cameraindex(owner_->index);
        *record.mutable_selfpos() = Vector3ToStruct(owner_->tPos);
        RememberView(record);
        if (owner_ == current_) Show(record);
    }

    void Select() {
        for (const Ref<ArchiveNote3D>& object : Objects()) World::Com<Note3DCom>()->OnNoteSelected(*object);
    }

    void Edit(const std::string& text) {
        if (Record()) Record()->set_text(text);
        for (const Ref<ArchiveNote3D>& object : Objects()) object->EditInfo(title_, text);
    }

    void Refresh() {
        if (Record()) RememberView(*Record());
        for (const Ref<ArchiveNote3D>& object : Objects()) {
            object->cameraPos = current_->GetBindTran().Position();
            object->camRotation = current_->GetBindTran().Rotation();
            object->targetPos = current_->tPos;
        }
    }

    void Delete(bool isAddToHistory) {
        const ArchiveCom::OneSnapshot whole;
        MapErase(Records(), title_);
        for (const Ref<ArchiveNote3D>& object : Objects()) {
            if (World::Com<ModelSublineCom>()->IsTargetObj(object->GetTransform())) {
                World::Com<InputCom>()->UnSelectTargetObject(isAddToHistory);
            }
            object->Delete();
        }
    }

private:
    google::protobuf::RepeatedPtrField<pb::CameraNode::NotesEntry>& Records() const {
        return *owner_->cameraNode().mutable_notes();
    }

    pb::Note3DExt* Record() const {
        auto* entry = MapFind(Records(), title_);
        return entry ? entry->mutable_value() : nullptr;
    }

    std::vector<Ref<ArchiveNote3D>> Objects() const {
        if (owner_ != current_) return {};
        std::vector<Ref<ArchiveNote3D>> objects = Ring::Get().Collect<ArchiveNote3D>();
        std::erase_if(objects, [this](Ref<ArchiveNote3D> object) { return object->title != title_; });
        return objects;
    }

    /// Dragging a note moves only its object, and dealing the records out again would put it back.
    void StorePlaces() const {
        Ring::Get().Execute<ArchiveNote3D>([this](ArchiveNote3D& object) {
            auto* entry = MapFind(Records(), object.title);
            if (entry) *entry->mutable_value()->mutable_selfpos() = Vector3ToStruct(object.GetTransform().Position());
        });
    }

    void RememberView(pb::Note3DExt& record) const {
        *record.mutable_camerapos() = Vector3ToStruct(owner_->GetBindTran().Position());
        *record.mutable_cameradir() = Vector3ToStruct((current_ ? current_ : owner_)->GetBindTran().EulerAngles());
        *record.mutable_targetpos() = Vector3ToStruct(owner_->tPos);
    }

    /// The object that has the title already, or else a spare, or else a new one.
    Ref<ArchiveNote3D> TakeObject() const {
        if (const auto titled = Objects(); !titled.empty()) return titled.front();
        for (const Ref<ArchiveNote3D>& object : Ring::Get().Collect<ArchiveNote3D>()) {
            if (!MapFind(Records(), object->title)) return object;
        }
        return AddNoteObject();
    }

    void Show(const pb::Note3DExt& record) const {
        const Ref<ArchiveNote3D> object = TakeObject();
        object->ClearNote();
        object->UnpackExt(record);
        object->isHideInOverview = true;
        World::Com<Note3DCom>()->OnNoteSelected(*object);
        object->SetArchiveActive(object->CanShow());
        PlaceNewObject(object->GetComponent<GoEntity>());
    }

    std::string title_;
    Ref<ArchiveCamera> current_, owner_;
};

}  // namespace

void Note3DCom::OnCreate() {
    World::Com<InputCom>()->onOneTouchEndEvt.Add(this, &Note3DCom::OnTouchEnd);
    World::Com<InputCom>()->onClickUpEvt.Add(this, &Note3DCom::OnTouchEnd);
    Listen(pb::Command::OperNote3D, &Note3DCom::OnOperNote3D);
}

void Note3DCom::OnOperNote3D(const pb::OperNote3D& request, CommandSource source) {
    const Shared<OpCommit> commit = OnOperNote3D2(request);
    if (!commit) return;
    // The editor sends its text with every keystroke, and the edit as a whole is one step, which ends when the pointer
    // is next released. A host sends the text it means.
    if (request.opertype() == pb::OperNote3D::Edit) return World::Com<OperStackCom>()->AddEditCommit(commit, source);
    World::Com<OperStackCom>()->AddCommit(commit);
}

Shared<OpCommit> Note3DCom::OnOperNote3D2(const pb::OperNote3D& request) {
    // A request names the camera by its number; a number that no camera has means the current camera.
    NamedNote note(request.title(), CameraCom::FindCamera(request.cameraindex()));
    const pb::ArchiveNode before = note.State();
    switch (request.opertype()) {
        case pb::OperNote3D::Create: note.Create(request.des()); break;
        case pb::OperNote3D::Edit: note.Edit(request.des()); break;
        case pb::OperNote3D::Del: note.Delete(/*isAddToHistory=*/true); break;
        case pb::OperNote3D::Refresh: note.Refresh(); break;
        case pb::OperNote3D::Select: note.Select(); return nullptr;
        default: return nullptr;
    }

    // The step names the camera outright, since another may be current by the time it is undone, and by its entity
    // index, since the number of a deleted camera goes to the next one made.
    pb::OperNote3D redo = request;
    redo.set_cameraindex(note.OwnerIndex());
    pb::OperNote3D undo = redo;
    const bool isNew = request.opertype() == pb::OperNote3D::Create && !before.has_ext();
    undo.set_opertype(isNew ? pb::OperNote3D::Del : pb::OperNote3D::Create);
    return MakeShared<OpCommit>(pb::Command::OperNote3D, OnOperHistory, ProtocalTools::Pack(undo), before,
                                ProtocalTools::Pack(redo), note.State());
}

void Note3DCom::OnOperHistory(const Any& data, const OptionalNode& node) {
    const auto step = Unpack<pb::OperNote3D>(data);
    const Ref<ArchiveCamera> owner = Ring::Get().Find<ArchiveCamera>(step.cameraindex());
    if (!owner) return;
    NamedNote note(step.title(), owner);
    if (step.opertype() == pb::OperNote3D::Del) return note.Delete(/*isAddToHistory=*/false);
    if (auto record = node ? ExtensionOf<pb::Note3DExt>(*node) : std::nullopt) note.Restore(std::move(*record));
}

void Note3DCom::UpdateCameraNote3ds(const std::vector<pb::Note3DExt>& records) {
    std::vector<Ref<ArchiveNote3D>> pool = Ring::Get().Collect<ArchiveNote3D>();
    while (pool.size() < records.size()) pool.push_back(AddNoteObject());

    for (size_t i = 0; i < pool.size(); ++i) {
        ArchiveNote3D& object = *pool[i];
        const bool isInUse = i < records.size();
        object.EditInfo(kSpareTitle, {});
        if (isInUse) object.UnpackExt(records[i]);
        object.SetArchiveActive(isInUse && object.CanShow());
        object.isHideInOverview = isInUse;
    }
}

void Note3DCom::SetNote3DVisable(const pb::CameraNode& node) {
    std::vector<pb::Note3DExt> records;
    for (const auto& entry : node.notes()) records.push_back(entry.value());
    UpdateCameraNote3ds(records);
}

void Note3DCom::OnNoteSelected(ArchiveNote3D& note) {
    const auto highlight = [note = Ref<ArchiveNote3D>(note)] {
        if (note) note->Select();
    };
    World::Com<InputCom>()->DoLookAt(note.cameraPos, note.camRotation, highlight, note.targetPos);
}

void Note3DCom::ClearAllNote() {
    Ring::Get().Execute<ArchiveNote3D>([](ArchiveNote3D& note) { note.ClearNote(); });
}

void Note3DCom::OnTouchEnd(Vec3) {
    GlobalTimeCom::RunOnce("SHOW_NOTE_TEXT", kReselectDelay_ms, [] {
        Ring::Get().Execute<ArchiveNote3D, SelectedTarget>([](ArchiveNote3D& note, SelectedTarget&) { note.Select(); });
    });
}

}  // namespace Kuvo3
