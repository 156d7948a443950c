/*
 * Holds the creation switches of the running engine, most of them mirrored as bits of one mask and
 * a few stored as text preferences. A command that sets a new mask becomes an undo commit, whose
 * handler stores the mask and has `UpdateOffState` unpack it into the flags and tell the rest of
 * the editor. The stored switches go round the mask and the history: their setters write the flag
 * and the preference together. Both kinds live in one `State`.
 */
#include "core/preferences/preference_setting_com.h"

#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/fk/fk_physic.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "core/undo/commits.h"
#include "core/undo/oper_stack_com.h"
#include "core/world/ring.h"
#include "platform/base/engine_local.h"
#include "platform/io/preferences.h"
#include "scene/actors/archive_actor.h"
#include "scene/cameras/archive_camera.h"
#include "viewport/bounds/bounding_box_renderer.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

using Settings = pb::EditCreateSettings;
using Flag = bool CreationPreferences::*;

// Ties a bit position to its flag and its label in the log. `bit` is a shift count, not a ready
// mask value. Packing, unpacking and logging all walk the table below, so a new switch needs just
// one row there.
struct MaskBit {
    Settings::CreateSetType bit;
    Flag flag;
    std::string_view logLabel;
};

constexpr MaskBit kMaskBits[] = {
    {Settings::AutoBox, &CreationPreferences::isAutoBox, "isAutoBox"},
    {Settings::AutoSelect, &CreationPreferences::isAutoSelect, "isAutoSelect"},
    {Settings::Skewing, &CreationPreferences::isSkewing, "isSkewing"},
    {Settings::AlignGrid, &CreationPreferences::isAlignGrid, "isAlignGrid"},
    {Settings::SelectOuline, &CreationPreferences::isOutline, "isOutline"},
    {Settings::OrientedBoundingBox, &CreationPreferences::isOBB, "isOBB"},
    {Settings::AutoChangeCtrl, &CreationPreferences::isAutoChangeCtrl, "isAutoChangeCtrl"},
    {Settings::FingerDamp, &CreationPreferences::isFingerDamp, "isFingerDamp"},
    {Settings::CtrlDamp, &CreationPreferences::isCtrlDamp, "isCtrlDamp"},
    {Settings::MoreIK, &CreationPreferences::moreIK, "moreIK"},
    {Settings::FingerIK, &CreationPreferences::fingerIK, "fingerIK"},
    {Settings::FingerFK, &CreationPreferences::fingerFK, "fingerFK"},
    {Settings::isHighlightChildFk, &CreationPreferences::isHighlightChildFK, "isHighlightChildFk"},
    {Settings::AllFK, &CreationPreferences::allFK, "allFK"},
    {Settings::AutoChangeFkShow, &CreationPreferences::autoChangeFkShow, "AutoChangeFkShow"},
    {Settings::ChooseScene, &CreationPreferences::isChooseScene, "isChooseScene"},
    {Settings::CameraCulling, &CreationPreferences::isCameraCulling, "isCameraCulling"},
    {Settings::OnlyScaleSelf, &CreationPreferences::isOnlyScaleSelf, "isOnlyScaleSelf"},
};

// A switch that is kept in `Preferences` under `key`. None of these has a row in `kMaskBits`, so
// unpacking a mask leaves them alone.
struct StoredSwitch {
    std::string_view key;
    Flag flag;
};

constexpr StoredSwitch kLoadPosePro{"_isLoadPosePro", &CreationPreferences::isLoadPosePro};
constexpr StoredSwitch kUseBoundingBox{"isUseBoundingBox", &CreationPreferences::isUseBoundingBox};
constexpr StoredSwitch kAutoClip{"isAutoClip", &CreationPreferences::isAutoClip};
constexpr StoredSwitch kFixAnimationDelay{"isFixAnimationDelay", &CreationPreferences::isFixAnimationDelay};

// Packs the flags into a mask: if only those at bits 0 and 3 are on, the result is 1 | 8 = 9.
constexpr int MaskOf(const CreationPreferences& values) {
    int mask = 0;
    for (const MaskBit& row : kMaskBits) mask |= values.*row.flag << row.bit;
    return mask;
}

// The mask starts out computed from the default flags, so the two agree before a command arrives.
// `values` must stay declared first, because members are initialised in that order.
struct State {
    CreationPreferences values;
    int newSetType = MaskOf(values);
};

std::string_view TextOf(bool value) { return value ? "True" : "False"; }

// The present value is the fallback, so a key that was never stored keeps its default. A stored
// text other than "True" reads as false.
void Load(StoredSwitch stored) {
    bool& value = PreferenceSettingCom::Values().*stored.flag;
    value = Preferences::GetString(stored.key, TextOf(value)) == TextOf(true);
}

void Store(StoredSwitch stored, bool value) {
    PreferenceSettingCom::Values().*stored.flag = value;
    Preferences::SetString(stored.key, TextOf(value));
}

void LogSettings(Settings::OperType operation) {
    // Leaves early so that the long text is not built when nobody would see it.
    if (!IsLogEnabled()) return;
    const auto& [values, mask] = EngineLocal<State>();
    std::string flags;
    for (const MaskBit& row : kMaskBits) flags += fmt::format("   {}:{}", row.logLabel, TextOf(values.*row.flag));
    Log("EditCreateSettings :{}   OperType:{}   newSetType:{}{}", TextOf(values.isAutoBox),
        Settings::OperType_Name(operation), mask, flags);
}

}  // namespace

CreationPreferences& PreferenceSettingCom::Values() { return EngineLocal<State>().values; }

int PreferenceSettingCom::NewSetType() { return EngineLocal<State>().newSetType; }

// True while the switch is on and the current camera's archive is named "c_0"; with no current
// archive it is false.
bool PreferenceSettingCom::isAutoBoxByC0() {
    if (!Values().isAutoBox) return false;
    const Ref<ArchiveCamera> camera = World::Com<CameraCom>()->curArchive;
    return camera && camera->GetName() == "c_0";
}

void PreferenceSettingCom::OnCreate() {
    Listen(pb::Command::EditCreateSettings, &PreferenceSettingCom::OnEditCreateSettings);
    UpdateOffState();
    // Only reads the flags. In particular, a stored `isUseBoundingBox` adds no renderers here, as
    // `SetIsUseBoundingBox` would.
    for (const StoredSwitch stored : {kLoadPosePro, kUseBoundingBox, kAutoClip, kFixAnimationDelay}) Load(stored);
}

void PreferenceSettingCom::OnEditCreateSettings(pb::EditCreateSettings request) {
    if (request.opertype() == Settings::SetData && request.optvalue() == NewSetType()) {
        // The same mask again changes nothing a person could undo: it is applied, and the history is left alone.
        UpdateOffState();
    } else if (request.opertype() == Settings::SetData) {
        // Holds the mask to go back to and the one to go to. The old one has to be read here,
        // before `Redo` replaces it.
        const auto commit = MakeShared<ObjectOptCommit>(pb::Command::EditCreateSettings, ObjectOptCommit::Targets(),
                                                        OnHistoryEditCreateSettings, NewSetType(), request.optvalue());
        World::Com<OperStackCom>()->AddCommit(commit);
        // The first application takes the same path as a later redo, through
        // `OnHistoryEditCreateSettings`.
        commit->Redo();
    } else if (request.opertype() == Settings::GetData) {
        // The request itself serves as the reply, with the current mask filled in.
        request.set_optvalue(NewSetType());
        ProtocalTools::SendProtocal(pb::Command::EditCreateSettings, request);
    }
    // Comes last, so that the log shows the flags after the change.
    LogSettings(request.opertype());
}

void PreferenceSettingCom::OnHistoryEditCreateSettings(const std::any& data, const std::vector<Ref<Object>>&) {
    // `std::any_cast<int>` throws for any other type, so the values given to the commit must stay
    // plain `int`.
    EngineLocal<State>().newSetType = std::any_cast<int>(data);
    UpdateOffState();
}

// Brings the flags in line with the mask, then passes the change on. Listeners run during the post
// and may read `Values()`, so the flags have to be complete before it.
void PreferenceSettingCom::UpdateOffState() {
    // With a mask of 9, bit 3 gives 9 >> 3 & 1 = 1 and bit 1 gives 9 >> 1 & 1 = 0. A bit without a
    // row sets no flag but stays in `newSetType`, so `GetData` still returns it.
    for (const MaskBit& row : kMaskBits) Values().*row.flag = (NewSetType() >> row.bit & 1) != 0;
    // Sets the flag to the value it already has, for the sake of the update to the selected actor.
    SetAutoChangeFkShow(Values().autoChangeFkShow);
    EventManager::Post(MODEL_EVENT::SWITCH_SPINE);
    World::Com<ObjSelectCom>()->UpdateOBB();
}

// Applies a mask without a commit, so this step cannot be undone.
void PreferenceSettingCom::StartWithMask(int mask) {
    EngineLocal<State>().newSetType = mask;
    UpdateOffState();
    LogSettings(Settings::SetData);
}

// `value` acts only as a default: if the preference was stored before, `Load` puts the stored one
// in its place.
void PreferenceSettingCom::StartFixingAnimationDelay(bool value) {
    Values().isFixAnimationDelay = value;
    Load(kFixAnimationDelay);
}

void PreferenceSettingCom::SetIsLoadPosePro(bool value) { Store(kLoadPosePro, value); }
void PreferenceSettingCom::SetIsAutoClip(bool value) { Store(kAutoClip, value); }
void PreferenceSettingCom::SetIsFixAnimationDelay(bool value) { Store(kFixAnimationDelay, value); }

// Stores the switch and brings the archives now in the ring into line with it. Each branch also
// checks `bbRenderer`, so a repeated call neither adds a second renderer nor destroys one twice.
void PreferenceSettingCom::SetIsUseBoundingBox(bool value) {
    Store(kUseBoundingBox, value);
    Ring::Get().Execute<ArchiveBase>([value](ArchiveBase& archive) {
        if (value && !archive.bbRenderer) {
            archive.bbRenderer = archive.GetObject().AddComponent<BoundingBoxRenderer>();
            archive.bbRenderer->renderRoot = archive.GetTransform();
        } else if (!value && archive.bbRenderer) {
            // Clears the field before the renderer is destroyed, so the archive keeps no reference
            // to it and a later switch-on adds a new one.
            std::exchange(archive.bbRenderer, nullptr)->DestroyNow();
        }
    });
}

// Sets the flag and has the selected actor's rig take it up. It does not touch the mask, so the
// next `UpdateOffState` sets the flag from its bit again. With nothing selected, or something
// other than an actor, only the flag changes.
void PreferenceSettingCom::SetAutoChangeFkShow(bool value) {
    Values().autoChangeFkShow = value;
    const Ref<GoEntity> selected = Ring::Get().GetGoEntity<SelectedTarget>();
    if (!selected || !selected->GetComponent<ArchiveActor>()) return;
    // Includes inactive children, so a rig that is hidden at the moment is updated too.
    if (const Ref<FKComponet> rig = selected->GetComponentInChildren<FKComponet>(Inactive::Include)) {
        for (const Ref<FKPhysic>& watcher : rig->physics) watcher->UpdateIsAutoChange();
    }
}

// This flag has neither a mask bit nor a stored key, so the change is not undoable or saved here.
// The flag is set before the actors are visited, so `UpdateBoneShow` can already read the new
// value; actors without a rig are passed over.
void PreferenceSettingCom::SetIsAiBone(bool value) {
    Values().IsAiBone = value;
    Ring::Get().Execute<ArchiveActor>([](ArchiveActor& actor) {
        if (const Ref<FKComponet> rig = actor.GetComponentInChildren<FKComponet>(Inactive::Include))
            rig->UpdateBoneShow();
    });
}

}  // namespace Kuvo3
