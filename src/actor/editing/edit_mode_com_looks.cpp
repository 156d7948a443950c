// The records of an actor's look: collecting them, applying them, and keeping them as presets.

#include "actor/body/body_rebinding.h"
#include "actor/cloth/cloth_changing_com.h"
#include "actor/cloth/cloth_com.h"
#include "actor/editing/diy_cf.h"
#include "actor/editing/edit_mode_com.h"
#include "actor/rig/morph/morph_component.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "messages/ordered_map.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"
#include "posing/drives/actor_driver_com.h"
#include "scene/actors/archive_actor.h"
#include "scene/archive/archive_com.h"

namespace Kuvo3 {
namespace {

using Part = EditModeCom::Part;
using Look = EditModeCom::Look;

constexpr int kStoredHeight_cm = 159;
constexpr int kPlaceholderCount = 5;
constexpr const char* kDefaultLighting = "globalcolor/pre/globalcolor_角色泛光+";

// Splits at the first separator and drops it with all that precedes it: "a_&_b" gives "b". A key
// without a separator comes back whole.
std::string SliderName(const std::string& key) {
    const size_t split = key.find(EditModeCom::splitChat);
    return split == std::string::npos ? key : key.substr(split + EditModeCom::splitChat.size());
}

template <class Field, class Values>
void Fill(Field& field, const Values& values) {
    for (const auto& [part, value] : values) MapSet(field, part, value);
}

// Only the ids are kept. The part numbers that key the field are dropped, because the face and
// cloth resets take plain id lists.
template <class Field>
std::vector<std::string> IdsIn(const Field& field) {
    std::vector<std::string> ids;
    for (const auto& entry : field) ids.push_back(entry.value());
    return ids;
}

// The group that selects the data is also stored as the record's type, so a later `SetCurData`
// applies it to the same parts. An actor without a morph or cloth component still gives a record,
// with that section left empty.
Look Collect(ArchiveActor& actor, Part group) {
    Look look;
    look.set_ptype(group);
    if (const auto morph = actor.GetComponentInChildren<MorphComponent>(Inactive::Include)) {
        for (const auto& [key, shapes] : DiyCf::GetSliderNames(group, ActorType::Default)) {
            // The record keeps the full key, while the morph is asked by the short name. Values
            // are stored as whole numbers, so a fraction is lost when a look is saved and read
            // back.
            MapSet(*look.mutable_changesliders(), key, ToInt(morph->GetShapeValue(SliderName(key), shapes)));
        }
    }
    for (pb::DiyActorParamColor& color : actor.GetChangeColors(group)) *look.add_colors() = std::move(color);
    Fill(*look.mutable_intensitys(), actor.GetIntensitys(group));
    Fill(*look.mutable_facials(), actor.GetCurFaceIds(group));
    Fill(*look.mutable_maps(), actor.GetMapEnables(group));
    Fill(*look.mutable_mapoverlayinfo(), actor.GetMapsIsOverlay(group));
    if (const auto clothes = actor.GetComponent<ClothCom>()) {
        for (const auto& [part, id] : clothes->GetCurCloths(group)) {
            // A part with nothing on gets no entry, rather than one with an empty id.
            if (id) MapSet(*look.mutable_cloths(), part, *id);
        }
    }
    return look;
}

// Walks the record's sliders, not the group's, so a slider that the record lacks keeps its present
// value. Entries outside the group are skipped, which lets a whole look be applied to one group
// only.
void ApplySliders(ArchiveActor& actor, const Look& look, Part group) {
    const auto morph = actor.GetComponentInChildren<MorphComponent>(Inactive::Include);
    if (!morph) return;
    const DiyCf::Sliders sliders = DiyCf::GetSliderNames(group, ActorType::Default);
    const std::string groupName(DiyCf::GetPName(group));
    for (const auto& entry : look.changesliders()) {
        // The translated key has to be used from here on, both for the lookup and for the short
        // name, since the group's sliders are listed under it.
        const std::string key = DiyCf::CurrentSliderKey(entry.key());
        if (!sliders.contains(key)) continue;
        morph->SetShapeValue(groupName, SliderName(key), sliders.at(key), entry.value());
    }
}

// Clothes can be coloured only once they are on.
void ApplyFacesAndClothes(ArchiveActor& actor, const Look& look, Part group) {
    // This tests the record's own type, not `group`: a body record leaves the face alone even when
    // it is applied to a wider group. For other records the reset runs even if they list no face
    // parts.
    if (look.ptype() != pb::Body) actor.ResetFace(IdsIn(look.facials()), group);
    EditModeCom::SetColorDatas(actor, look, /*isSkin=*/true);
    World::Com<ClothChangingCom>()->ResetCloth(actor.index, IdsIn(look.cloths()), group);
    EditModeCom::SetColorDatas(actor, look, /*isSkin=*/false);
}

void AnnounceSaved(const std::string& name) { EventManager::Post(UIEvent::IMMEDIATE_COMMAND, "保存成功 " + name); }

}  // namespace

Look EditModeCom::GetCurData(Part pType) const { return curActor ? Collect(*curActor, pType) : Look(); }

void EditModeCom::SaveActorDpp(ArchiveActor& actor) const {
    actor.diyData = Collect(actor, pb::Default);
    // `Collect` leaves the height unset. The figure stored here is a constant, independent of the
    // body sliders.
    actor.diyData->set_height(kStoredHeight_cm);
}

// Unlike `ReadActorDpp`, this makes no call to refit the skeleton. After a change to the body
// sliders, that is the work of `CheckRebindBonesVRoid`.
void EditModeCom::SetCurData(const Look& dpp) {
    if (!curActor) return;
    ApplySliders(*curActor, dpp, dpp.ptype());
    ApplyFacesAndClothes(*curActor, dpp, dpp.ptype());
}

void EditModeCom::ReadActorDpp(ArchiveActor& actor, const Look& dpp, Part pType) {
    // The sliders come before the rebinding because the skeleton is fitted to the shape that they
    // give.
    ApplySliders(actor, dpp, pType);
    LogWarning("isEditActor  {}", isEditActor ? "True" : "False");
    // This also binds the skins anew, in the rest pose. Binding them as they stand would undo the actor's pose.
    BonesTools::RebindBonesVRoid(actor);
    ApplyFacesAndClothes(actor, dpp, pType);
}

// There is no group to filter by, so a pass colours each part of its half that the record names. A
// complete look needs both passes.
void EditModeCom::SetColorDatas(ArchiveActor& actor, const Look& dpp, bool isSkin) {
    // A hair part gives true from `IsHairOrCloth`, so it is skipped when `isSkin` is true and
    // taken when it is false. Skin and face parts go the other way, and no part is taken in both
    // passes.
    const auto isTaken = [isSkin](Part part) { return DiyCf::IsHairOrCloth(part) != isSkin; };
    // `set` is a pointer to a member function of the actor, so one loop serves the three fields
    // that map a part to a value.
    const auto apply = [&](const auto& entries, auto set) {
        for (const auto& entry : entries) {
            const auto part = static_cast<Part>(entry.key());
            if (isTaken(part)) (actor.*set)(part, entry.value());
        }
    };
    apply(dpp.maps(), &ArchiveActor::SetMapEnable);
    apply(dpp.mapoverlayinfo(), &ArchiveActor::SetMapIsOverlay);
    for (const pb::DiyActorParamColor& entry : dpp.colors()) {
        if (!isTaken(entry.ptype())) continue;
        // The colour is handed over even when the entry is switched off. Only the next call
        // depends on `ison`.
        actor.SetMatColor(entry.ptype(), entry.cname(), ProtocalTools::Color256ToColor(entry.color()));
        actor.SetColorEnable(entry.ptype(), entry.ison());
    }
    apply(dpp.intensitys(), &ArchiveActor::SetIntensity);
}

void EditModeCom::ClearCurData(Part dpt) {
    if (!curActor) return;
    // An actor without a cloth component still has its face parts cleared below.
    if (const auto clothes = curActor->GetComponent<ClothCom>()) clothes->ClearCloth(dpt);
    for (const auto& [part, faceId] : curActor->GetCurFaceIds(dpt)) curActor->ClearFace(part);
}

// ---- Presets

void EditModeCom::SavePrefab(const Look& dpp) {
    // The name becomes part of a file name, where a separator would lead into another folder. The
    // check comes first, so a refused preset leaves `dppData` as it was.
    if (dpp.pname().find_first_of("/\\") != std::string::npos) {
        return LogError("\"{}\" cannot be the name of a preset", dpp.pname());
    }
    dppData = dpp;
    // A body record named "slim" gets the key "Body_&_slim". The type in front lets presets of
    // different types share a name.
    const std::string key =
        fmt::format("{}{}{}", pb::DiyActorParamPrefabType_Name(dpp.ptype()), splitChat, dpp.pname());
    // An official preset is written at once and announced only if that succeeds. Any other is
    // handed to the archive as a save request.
    if (dpp.isofficial()) {
        if (WriteAuthoringPreset(key, dpp)) AnnounceSaved(key);
        return;
    }
    pb::SaveKuvoPose request;
    request.set_opertype(pb::SaveKuvoPose::Save);
    request.set_opertarget(pb::SaveKuvoPose::DiyActorParamPrefab);
    request.set_id(key);
    request.set_path(ArchiveCom::ItemFile(request.opertarget(), key).string());
    if (curActor) request.set_optindex(curActor->index);
    World::Com<ArchiveCom>()->SaveItem(request);
}

// Takes a copy, because the extra parameter is replaced with the default lighting whatever it held
// before. The caller's record stays unchanged.
void EditModeCom::SaveActorDppInfoToLocal(Look dpp) {
    dpp.set_extpar(kDefaultLighting);
    if (WriteAuthoringPreset(defaultDppName, dpp)) AnnounceSaved(saveName);
}

bool EditModeCom::WriteAuthoringPreset(std::string_view name, const Look& dpp) const {
    // For the body "ch_vriod_002" and the default look this is
    // "drive_ch_vriod_002/prefab/DiyBasePrefab.bytes" below "assets/drive". It depends on `actId`,
    // so that has to be set before anything is written.
    const auto file = ConfinePath(DataFolder() / "assets/drive", fmt::format("drive_{}/prefab/{}.bytes", actId, name));
    return ProtocalTools::WriteMsgToFile(WithFolderCreated(file), dpp);
}

std::vector<Look> EditModeCom::GetPrefabs(Part pType) const {
    if (!curActor) return {};
    World::Com<ActorDriverCom>()->GetAllDriveById("drive_" + actId, {}, false);
    std::vector<Look> records(kPlaceholderCount);
    // Numbering starts at 0, so the body type gives "Body0" to "Body4".
    for (int number = 0; Look & record : records) {
        record.set_ptype(pType);
        record.set_pname(fmt::format("{}{}", pb::DiyActorParamPrefabType_Name(pType), number++));
    }
    return records;
}

}  // namespace Kuvo3
