/*
 * Finds the clothes that go with an actor and passes requests made by scene index on to that
 * actor's ClothCom. Rows of a package are read through a dictionary shared by all actors. Putting
 * on goes through WardrobeOf, which creates or fills the wardrobe when needed, whereas removing
 * and asking work with a wardrobe that already exists.
 */
#include "actor/cloth/cloth_changing_com.h"

#include "actor/cloth/cloth_com.h"
#include "actor/cloth/wardrobe_tools.h"
#include "core/world/ring.h"
#include "platform/base/text.h"
#include "scene/actors/archive_actor.h"
#include "scene/archive/archive_com.h"
#include "scene/assets/assets_com.h"
#include "scene/library/lab_assets_tools.h"

namespace Kuvo3 {

// Reflection sees just the members named here, so a new field of the struct has to be added to
// this list as well.
BOOST_DESCRIBE_STRUCT(ClothInfo, (), (id, name, part, path, replace, rendererName))

using namespace WardrobeTools;

namespace {

std::string PackageOf(const ArchiveActor& actor) { return "cloth_" + actor.id; }

Ref<ClothCom> FindWardrobe(int index) { return Ring::Get().Find<ClothCom>(index); }

}  // namespace

std::vector<ClothInfo> ClothChangingCom::GetClothInfosByID(const std::string& id, const std::string& path) {
    // The loader is handed over as a callable, so the package need not be fetched when the rows
    // are already in the dictionary.
    return ReadRows(clothInfoDic, id, [&] { return World::Com<AssetsCom>()->GetClothAssetCheckLoad(id, path); });
}

void ClothChangingCom::GetCentent(const ArchiveActor& actor, const std::string& par,
                                  std::function<void(std::vector<DiyPreData>)> cb) {
    if (downLoading) return;
    using Text = const std::string&;
    const auto finish = BeginListing(*this, std::move(cb));
    // The answer may come after this call has returned, so the callback holds copies of `finish`
    // and `par` and looks the component up afresh.
    LabAssetsTools::AddLabAssets("cloth/" + PackageOf(actor), [finish, par](Text, Text file, Text id) {
        finish(ChoicesFor(par, World::Com<ClothChangingCom>()->GetClothInfosByID(id, file)));
    });
}

ClothCom& ClothChangingCom::WardrobeOf(ArchiveActor& actor) {
    Ref<ClothCom> wardrobe = actor.GetComponent<ClothCom>();
    if (!wardrobe) wardrobe = actor.AddClothCom();
    // Tested on every call and not just on creation: a wardrobe that was made before its package
    // was loaded gets its pieces on a later call.
    if (wardrobe->clothConfig.empty()) {
        const std::string id = PackageOf(actor);
        wardrobe->Init(World::Com<AssetsCom>()->GetClothAssetCheckLoad(id), GetClothInfosByID(id));
    }
    return *wardrobe;
}

void ClothChangingCom::ChangeCloth(int objIndex, const std::string& clothId) {
    const Ref<ArchiveActor> actor = Ring::Get().Find<ArchiveActor>(objIndex);
    if (!actor) return;
    // No path is passed, so a package that is not loaded gives an empty list and the loop does
    // nothing. The rows are a copy, which stays valid whatever happens to the dictionary
    // meanwhile.
    for (const ClothInfo& info : GetClothInfosByID(PackageOf(*actor))) {
        if (info.id == clothId) WardrobeOf(*actor).WearCloth(info, true);
    }
}

void ClothChangingCom::ResetCloth(int objIndex, const std::vector<std::string>& clothIds,
                                  pb::DiyActorParamPrefabType dpp) {
    Log("重置Cloth {}", Join(clothIds, ","));
    const Ref<ArchiveBase> object = World::Com<ArchiveCom>()->GetGoEntityByIndex(objIndex);
    if (!object) return;
    if (const Ref<ArchiveActor> actor = object->GetComponent<ArchiveActor>())
        WardrobeOf(*actor).ResetCloths(clothIds, dpp);
}

void ClothChangingCom::RemoveClothByType(int objIndex, const std::string& clothType) {
    if (const Ref<ClothCom> wardrobe = FindWardrobe(objIndex)) wardrobe->RemoveClothByType(clothType);
}

std::string ClothChangingCom::GetCurClothIdByType(int objIndex, const std::string& clothType) const {
    const Ref<ClothCom> wardrobe = FindWardrobe(objIndex);
    // Asking creates no wardrobe; an actor without one counts as bare.
    return wardrobe ? wardrobe->GetCurClothIdByType(clothType) : kNothingWorn;
}

}  // namespace Kuvo3
