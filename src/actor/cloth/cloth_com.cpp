/*
 * Dresses an actor: it loads a piece and its stored pose from the package, takes off what the
 * piece replaces, poses the model, ties the piece's meshes to the bones of a body skin and files
 * the piece under its part. The WearCloth overloads lead from an id to the configured record and
 * on to the object, and Fit does the binding. Init has to supply the package first. The worn
 * pieces and the last pose carry over from one change to the next. TakeOff removes a piece and
 * leaves the alpha mask to its callers.
 */
#include "actor/cloth/cloth_com.h"

#include <algorithm>

#include "actor/asset/kuvo_actor.h"
#include "actor/body/body_rebinding.h"
#include "actor/body/rest_pose.h"
#include "actor/cloth/cloth_shape_sync.h"
#include "actor/cloth/shown_skins.h"
#include "actor/cloth/skin_bone_sync.h"
#include "actor/editing/diy_cf.h"
#include "actor/poses/pose_frame.h"
#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/ik_component.h"
#include "actor/rig/morph/morph_component.h"
#include "common/timers/global_time_com.h"
#include "common/utils/rig_maintenance.h"
#include "platform/base/scoped.h"
#include "platform/cloth/bone_cloth.h"
#include "platform/humanoid/animator.h"
#include "render/wireframe/wire_frame_eff.h"
#include "scene/actors/archive_actor.h"
#include "viewport/bounds/bone_box_renderer.h"

namespace Kuvo3 {
namespace {

// Lets pieces that are put on in quick succession share one pass over the masks.
constexpr int kMaskDelayMs = 100;

/// Hiding an actor hides none of its parts from its wardrobe.
template <class T>
Ref<T> FirstBelow(const Transform& root) {
    return root.GetComponentInChildren<T>(Inactive::Include);
}

// Zero when the pose has no entry for the root, so that subtracting it changes nothing.
Vec3 RootOffset(const pb::Frame& pose) {
    const auto root = std::ranges::find(pose.nodes(), PosePath::kRoot, &pb::NodeTransform::path);
    return root == pose.nodes().end() ? kZero : ProtocalTools::StructToVector3(root->position());
}

void ShareColliders(const Transform& actor, const Transform& piece) {
    const Ref<BoneCloth> cloth = FirstBelow<BoneCloth>(piece);
    if (!cloth) return;
    cloth->collide = true;
    for (const Ref<ClothCollider>& collider : actor.GetComponentsInChildren<ClothCollider>(Inactive::Include)) {
        // An actor's collider may already be in the list, and it must not be entered twice. By now
        // the piece hangs below the actor, so its own colliders are found as well.
        if (std::ranges::count(cloth->colliders, collider) == 0) cloth->colliders.push_back(collider);
    }
}

/// Has the piece's meshes follow the bones of `skin`, and gives the bones that those have replaced.
SkinBoneSync::BonePairs TakeBodyBones(const Transform& piece, const SkinnedMeshRenderer& skin) {
    SkinBoneSync::BonePairs pairs;
    for (const Ref<SkinnedMeshRenderer>& mesh : ShownSkins(piece)) {
        mesh->rootBone = skin.rootBone;
        // MapBones runs before the exchange takes effect and so still sees the piece's own bones.
        // The old list comes back for the comparison.
        const std::vector<Ref<Transform>> own = std::exchange(mesh->bones, ClothCom::MapBones(skin, *mesh));
        for (size_t i = 0; i < own.size(); ++i) {
            // Bones that the body lacks map to themselves and form no pair.
            if (own[i] != mesh->bones[i]) pairs[own[i]] = mesh->bones[i];
        }
    }
    return pairs;
}

/// Stored poses find the bones of the hair by their paths, and these tell the pieces apart.
void RenameHead(const SceneObject& piece) {
    const Ref<Animator> animator = piece.GetComponent<Animator>();
    if (const Ref<Transform> head = animator ? animator->GetBone(HumanBone::Head) : nullptr) {
        // A piece named "a1" with a head bone "Head" gets "a1_Head".
        head->GetObject().name = piece.name + "_" + head->GetName();
    }
}

}  // namespace

void ClothCom::Init(Shared<KuvoAsset> asset, const std::vector<ClothInfo>& cf) {
    kuvoAsset = std::move(asset);
    // Adds to what is there, and a later record with the same id replaces the earlier one.
    for (const ClothInfo& info : cf) clothConfig[info.id] = info;
}

// ---- Putting on

void ClothCom::WearCloth(const std::string& id, std::span<const Part> finds) {
    const auto record = clothConfig.find(id);
    // An unknown id, or a piece for a part outside `finds`, is passed over without an error.
    if (record == clothConfig.end() || std::ranges::count(finds, DiyCf::GetPType(record->second.part)) == 0) return;
    WearCloth(record->second, false);
    // Keyed by this component, so a further piece within the delay takes over the pending call.
    // The wardrobe may be gone by the time it runs, hence the check of `self`.
    GlobalTimeCom::RunOnce(Ref<const Object>(*this), kMaskDelayMs, [self = Ref<ClothCom>(*this)] {
        if (self) self->MaskWornPieces();
    });
}

void ClothCom::WearCloth(const ClothInfo& info, bool resetMask) {
    const Package& package = *kuvoAsset->bundle;
    const Shared<ObjectTemplate> model = package.Load<ObjectTemplate>(info.name + ".prefab");
    // The template and the pose are both read before anything is taken off, so a failure here
    // leaves the actor dressed as before.
    if (!model) throw Error("The package \"{}\" has no piece \"{}.prefab\"", package.GetName(), info.name);
    std::optional<pb::Frame> pose;
    if (const auto bytes = package.Read(info.name + ".bytes")) pose = ProtocalTools::Decode<pb::Frame>(*bytes);
    WearCloth(info, *model->Instantiate(), std::move(pose), resetMask);
}

void ClothCom::WearCloth(const ClothInfo& info, SceneObject& cloth, std::optional<pb::Frame> pose, bool resetMask) {
    Log("角色{}更换衣服:{}", GetName(), info.ToString());
    // Until it is dismissed, any exception destroys the new piece. The pieces taken off below do
    // not come back.
    ScopeExit discard([&cloth] { cloth.DestroyNow(); });
    IKComponent& ik = *FirstBelow<IKComponent>(GetTransform());
    // Clears the part itself and then those that the piece lists as replaced, before the skins and
    // colliders of the actor are searched.
    TakeOff(info.part);
    for (const std::string& part : info.replace.value_or(std::vector<std::string>{})) TakeOff(part);

    Transform& model = ik.GetTransform();
    // Takes back the offset of the previous pose, or the offsets of successive pieces would add
    // up. With an old offset of 0.1 and a new one of 0.05, the model ends at 0.05 and not at 0.15.
    if (lastPose) model.SetLocalPosition(model.LocalPosition() - RootOffset(*lastPose));
    // A piece is modelled with its pose's offset in it, so it takes the model's place from before that.
    const Mat4 pieceToWorld = model.LocalToWorld() * cloth.GetTransform().LocalToWorld();
    lastPose = std::move(pose);
    if (lastPose) KuvoActor::PlayClothPose(ik, *lastPose, true);

    // Looked up before the piece becomes a child of the actor, so that a mesh of the piece with
    // the same name cannot be found instead.
    const Ref<SkinnedMeshRenderer> skin = GetTargetSkin(info.rendererName);
    // Added while the piece is still active, so that they clean up after it on an actor that is never shown.
    cloth.GetOrAddComponent<SkinBoneSync>();
    const Ref<ClothShapeSync> piece = cloth.AddComponent<ClothShapeSync>();
    // This name serves as the id later: GetCurClothIdByType returns it, and RenameHead builds on
    // it.
    cloth.name = info.id;
    cloth.GetTransform().SetParent(GetTransform(), Keep::Local);
    // Turns the world placement computed above into one relative to the actor, which is the new
    // parent.
    cloth.GetTransform().SetLocal((GetTransform().WorldToLocal() * pieceToWorld).Decompose());
    Fit(cloth, skin, ik);
    piece->InitMatDic(info);
    // Filed once fitting and materials have succeeded, so `cloths` holds no half-finished piece.
    // From here on, an exception no longer destroys it.
    cloths[info.part] = piece;
    discard.Dismiss();

    if (const auto morph = FirstBelow<MorphComponent>(GetTransform())) morph->RefreshMorph();
    if (resetMask) MaskWornPieces();
    if (info.IsShoes()) LinkShoesToSkin(*piece);
    // A figure shown in lines shows what it puts on in lines too, and one shown as its box keeps it hidden in there.
    if (const auto lines = GetComponentInParent<WireFrameEff>(Inactive::Include)) lines->TakeInNewRenderers();
    const auto boxes = GetComponentInParent<BoneBoxRenderer>(Inactive::Include);
    if (boxes && boxes->isShowing) boxes->SetIsShow(true);
}

void ClothCom::Fit(SceneObject& cloth, Ref<SkinnedMeshRenderer> skin, IKComponent& ik) {
    const Transform& piece = cloth.GetTransform();
    // Has to last until the bind poses are rebuilt at the end, as they record how the bones stand
    // at that moment. Without a skin it does nothing.
    const ScopedRestPose rest(skin);
    if (lastPose) {
        // The model already carries the pose's offset from WearCloth. Playing the pose again would
        // add it a second time, so the placement is saved and put back.
        const Placement offsetOnce = ik.GetTransform().Local();
        KuvoActor::PlayClothPose(ik, *lastPose, true);
        ik.GetTransform().SetLocal(offsetOnce);
    }
    ShareColliders(GetTransform(), piece);
    // A piece without a target skin gets no pairs and keeps its own skeleton.
    cloth.GetComponent<SkinBoneSync>()->SetSyncBone(skin ? TakeBodyBones(piece, *skin) : SkinBoneSync::BonePairs{});
    // Must follow the mapping of bones, which goes by name and would no longer match a renamed
    // head.
    RenameHead(cloth);
    for (const Ref<SkinnedMeshRenderer>& mesh : ShownSkins(piece)) KuvoUtils::RebuildBindposes(*mesh);
}

std::vector<Ref<Transform>> ClothCom::MapBones(const SkinnedMeshRenderer& skin, const SkinnedMeshRenderer& cloth) {
    std::unordered_map<std::string_view, Ref<Transform>> bodyBones;
    for (const Ref<Transform>& bone : skin.bones) {
        // If the body has two bones of one name, the later one is used.
        if (bone) bodyBones[bone->GetName()] = bone;
    }
    // The result keeps the length and order of the piece's list, because the vertex weights refer
    // to bones by index. Bones unknown to the body, such as extra ones of the piece, stay in
    // place.
    std::vector<Ref<Transform>> bones = cloth.bones;
    for (Ref<Transform>& bone : bones) {
        if (bone && bodyBones.contains(bone->GetName())) bone = bodyBones[bone->GetName()];
    }
    return bones;
}

Ref<SkinnedMeshRenderer> ClothCom::GetTargetSkin(const std::string& rendererName) const {
    if (rendererName.empty()) return nullptr;
    for (const Ref<SkinnedMeshRenderer>& skin : ShownSkins(GetTransform())) {
        if (skin->GetName() == rendererName) return skin;
    }
    return nullptr;
}

void ClothCom::LinkShoesToSkin(ClothShapeSync& shoes) const {
    const Ref<ArchiveActor> actor = GetComponent<ArchiveActor>();
    if (actor->matDic.empty()) return;  // Its skin cannot be recoloured.
    const std::vector<DiyCf::ColorBtnStruct>& colors = DiyCf::GetColors(pb::Body, actor->GetActorType());
    // The shoes take the body's own material under the name of the first body colour, so that bare
    // skin on them follows the body.
    if (!colors.empty()) shoes.SyncMat(colors.front().matName, actor->GetMatInfo(pb::Body).material);
}

// ---- Taking off

bool ClothCom::TakeOff(const std::string& part) {
    // Null when the part is bare, or when the object has been destroyed by other means; in the
    // second case the entry is still erased and the result is true.
    const Ref<ClothShapeSync> piece = Worn(part);
    // At once, or the piece that replaces it would find its bones, colliders and shapes.
    if (piece) piece->GetObject().DestroyNow();
    return cloths.erase(part) > 0;
}

void ClothCom::RemoveClothByType(const std::string& type) {
    if (!TakeOff(type)) return;
    try {
        // The piece is gone by now, so a failure in the masks is logged and does not stop the
        // caller.
        ResetAllAlphaMask();
    } catch (const std::exception& failure) {
        LogError("移除衣服报错 {}", failure.what());
    }
}

// Each name is copied into a string of its own, since the entry that holds it is erased during the
// call. Every pass removes one entry, even if the masks fail, so the loop ends.
void ClothCom::RemoveAllCloth() {
    while (!cloths.empty()) RemoveClothByType(std::string(cloths.front().first));
}

void ClothCom::ClearCloth(Part dpp) {
    const std::vector<Part> covered = DiyCf::GetDppts(dpp);
    bool changed = false;
    // Goes through a copy, because TakeOff erases from `cloths`.
    for (const auto worn = cloths; const auto& [part, piece] : worn) {
        if (std::ranges::count(covered, DiyCf::GetPType(part)) > 0) changed |= TakeOff(part);
    }
    if (changed) ResetAllAlphaMask();
}

void ClothCom::ResetCloths(const std::vector<std::string>& dic, Part dpp) {
    // Covered parts are bared first, so an empty list of ids simply undresses them.
    ClearCloth(dpp);
    const std::vector<Part> covered = DiyCf::GetDppts(dpp);
    for (const std::string& id : dic) WearCloth(id, covered);
}

// ---- Hair on a reshaped body

std::optional<pb::ArchiveNode> ClothCom::FindBoneRecord(const ClothInfo& worn) const {
    constexpr size_t kExtensionLength = 4;
    const std::string& name = kuvoAsset->bundle->GetName();
    // Drops the last four characters, so "ab.ext" gives "ab". A name of four characters or fewer
    // gives an empty folder instead of wrapping around.
    const std::string folder = name.substr(0, name.size() - std::min(name.size(), kExtensionLength));
    const auto read = [&](const ClothInfo& info) {
        return kuvoAsset->bundle->Read(fmt::format("assets/assets/{}/{}/bones.bytes", folder, info.path)).value_or("");
    };
    std::string bytes = read(worn);
    // When the worn piece has no record, others for the same part are tried, starting from the
    // last configured, and the first that has one is used.
    for (auto other = clothConfig.rbegin(); bytes.empty() && other != clothConfig.rend(); ++other) {
        if (other->second.part == worn.part) bytes = read(other->second);
    }
    if (bytes.empty()) return std::nullopt;
    return ProtocalTools::Decode<pb::ArchiveNode>(bytes);
}

void ClothCom::ResetHairBone() {
    const auto scales = BonesTools::ScaleDic().find(GetComponent<ArchiveActor>()->prefab);
    // Without a package, or before a body of this template has been rebound, the hair stays as it
    // is.
    if (!kuvoAsset || scales == BonesTools::ScaleDic().end()) return;
    const Ref<FKComponet> fk = FirstBelow<FKComponet>(GetTransform());
    // Goes through all worn pieces, not just hair. Those without a record or a mesh are skipped,
    // and PlaceHairBones picks out the bones by name.
    for (const auto& [part, piece] : cloths) {
        const std::optional<pb::ArchiveNode> record = FindBoneRecord(piece->clothInfo);
        if (!record || piece->clothSmr.empty()) continue;
        BonesTools::PlaceHairBones(*piece->clothSmr[0], fk->GetTransform(), BoneMapperTool(*record), scales->second);
        fk->RebuildSims();
    }
}

// ---- What is worn

Ref<ClothShapeSync> ClothCom::Worn(const std::string& part) const {
    const auto piece = cloths.find(part);
    return piece == cloths.end() ? nullptr : piece->second;
}

Ref<ClothShapeSync> ClothCom::GetCloth(Part dpt) const { return Worn(std::string(DiyCf::GetPName(dpt))); }

OrderedMap<ClothCom::Part, std::optional<std::string>> ClothCom::GetCurCloths(Part pType) const {
    OrderedMap<Part, std::optional<std::string>> ids;
    for (const Part part : DiyCf::GetDppts(pType)) {
        const Ref<ClothShapeSync> piece = GetCloth(part);
        // A bare part still gets an entry, which lets the caller tell it from a part that was not
        // asked for.
        ids[part] = piece ? std::optional(piece->clothInfo.id) : std::nullopt;
    }
    return ids;
}

std::string ClothCom::GetCurClothIdByType(const std::string& type) const {
    const Ref<ClothShapeSync> piece = Worn(type);
    return piece ? piece->GetName() : kNothingWorn;
}

std::vector<Ref<ClothShapeSync>> ClothCom::GetClothInfos(Part dpt) const {
    std::vector<Ref<ClothShapeSync>> pieces;
    for (const auto& [part, piece] : cloths) {
        const ClothInfo& info = piece->clothInfo;
        // Asking for any hair part gives every hair piece, and any clothing part gives the whole
        // outfit except shoes. Other parts give an empty list.
        if (DiyCf::IsHair(dpt) ? info.IsHair() : DiyCf::IsCloth(dpt) && info.IsOutfit() && !info.IsShoes()) {
            pieces.push_back(piece);
        }
    }
    return pieces;
}

// ---- Materials

Shared<ActorDiyMat> ClothCom::GetMatInfo(Part dpt) const {
    const Ref<ClothShapeSync> piece = GetCloth(dpt);
    return piece ? piece->GetMatInfo({}) : nullptr;
}

Color ClothCom::GetMatColor(Part dpt, const std::string& mColorName) const {
    const Ref<ClothShapeSync> piece = GetCloth(dpt);
    return piece ? piece->GetColor(mColorName) : kWhite;
}

void ClothCom::SetHairColor(Part dpt, const std::string& matColorName, Color c, bool isAllHair) {
    for (const auto& [part, piece] : cloths) {
        // Either colours every hair piece or exactly the one worn on `dpt`, whether or not that is
        // hair.
        if (isAllHair ? piece->clothInfo.IsHair() : part == DiyCf::GetPName(dpt)) piece->SetColor(matColorName, c);
    }
}

void ClothCom::SetMapEnable(Part dpt, bool isOn) {
    // Does nothing for a bare part, and the setting is not kept for a piece put on later. The
    // setters below work the same way.
    if (const Ref<ClothShapeSync> piece = GetCloth(dpt)) piece->SetMapEnable(isOn);
}

void ClothCom::SetColorEnable(Part dpt, bool isOn) {
    if (const Ref<ClothShapeSync> piece = GetCloth(dpt)) piece->SetColorEnable(isOn);
}

void ClothCom::SetBlendMode(Part dpt, int b) {
    if (const Ref<ClothShapeSync> piece = GetCloth(dpt)) piece->SetBlendMode(b);
}

void ClothCom::SetIntensity(Part dpt, float b) {
    if (const Ref<ClothShapeSync> piece = GetCloth(dpt)) piece->SetIntensity(b);
}

}  // namespace Kuvo3
