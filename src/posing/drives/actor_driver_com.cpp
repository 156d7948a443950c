/*
 * Moves the bones of an object by named drives and stores on the object the value at which each
 * drive stands. FindDrive takes a drive from the object's cache or builds it from the object's own
 * package, else from the default one; the drive then poses the bones and the new value is stored
 * last. That order matters, because the next call usually applies only the difference from the
 * stored value. Lists of drives are read on demand into kuvoDriveDic and supply the starting value
 * where none is stored.
 */
#include "posing/drives/actor_driver_com.h"

#include "actor/asset/kuvo_asset.h"
#include "core/world/ring.h"
#include "messages/unpack.h"
#include "platform/assets/package.h"
#include "platform/io/json.h"
#include "posing/drives/drive.h"
#include "scene/archive/archive_base.h"
#include "scene/assets/assets_com.h"

namespace Kuvo3 {

BOOST_DESCRIBE_STRUCT(DriveInfo, (), (fileName, displayName, type, beginFrame))

namespace {

// Turns keyed values into seconds, so frame 36 lies 1.5 s into the drive. PlayDrive works in
// percent instead.
constexpr float kFramesPerSecond = 24;

std::string PackageOf(const std::string& assetId) { return "drive_" + assetId; }
// The mark may stand anywhere in the string, so an asset id and its package id, which has "drive_"
// in front, both match.
bool NamesActor(const std::string& id) { return id.find("ch_") != std::string::npos; }

/// `missing` is logged when the package is there but the item is not.
template <class Message>
std::optional<Message> ReadItem(const std::string& packageId, const std::string& name,
                                const std::string& missing = {}) {
    const Shared<KuvoAsset> package = World::Com<AssetsCom>()->GetDriveAssetCheckLoad(packageId);
    if (!package) return std::nullopt;
    if (const std::optional<std::string> bytes = package->bundle->Read(name)) return Parse<Message>(*bytes);
    if (!missing.empty()) Log("{}", missing);
    return std::nullopt;
}

// The first entry of that name counts, so in a joined list an object's own entry wins over the
// default one.
std::optional<int> BeginFrameIn(const std::vector<DriveInfo>& drives, const std::string& driveName) {
    const auto found = std::ranges::find(drives, driveName, &DriveInfo::fileName);
    return found == drives.end() ? std::nullopt : std::optional(found->beginFrame);
}

}  // namespace

void ActorDriverCom::OnCreate() { Listen(pb::Command::ActorDriveOperation, &ActorDriverCom::OnActorDriveOperation); }

void ActorDriverCom::OnActorDriveOperation(const pb::ActorDriveOperation& request) {
    PlayDrive(request.objindex(), request.opername(), request.opervalue());
}

// ---- Playing

Shared<Drive> ActorDriverCom::FindDrive(ArchiveBase& object, const std::string& driveName) const {
    // The cache belongs to the object because a drive is bound to that object's bones when it is
    // built. A failed search is not stored, so the next call tries the packages again.
    const std::string key = object.id + driveName;
    if (const auto known = object.driveNodeDic.find(key); known != object.driveNodeDic.end()) {
        return std::any_cast<Shared<Drive>>(known->second);
    }
    std::optional<pb::KuvoAnim> animation = GetDriveAnim(object.id, driveName);
    if (!animation) animation = GetDefaultDriveAnim(driveName);
    if (!animation) return nullptr;
    const auto drive = MakeShared<Drive>(*animation, object.GetTransform());
    object.driveNodeDic[key] = drive;
    return drive;
}

int ActorDriverCom::PresentValue(const ArchiveBase& object, const std::string& driveName) {
    if (const int stored = object.GetDriveValue(driveName); stored != ArchiveBase::kNoDriveValue) return stored;
    // The object's own beginFrame comes first, then the default one, then 0: with 30 in its own
    // list and 50 in the default list, the result is 30.
    const std::optional<int> common = BeginFrameIn(GetAllDriveById(drive_default, "", false), driveName);
    return BeginFrameIn(GetAllDriveById(PackageOf(object.id), "", false), driveName).value_or(common.value_or(0));
}

void ActorDriverCom::PlayDrive(int index, const std::string& driveName, int frame) {
    const Ref<ArchiveBase> object = Ring::Get().Find<ArchiveBase>(index);
    const Shared<Drive> drive = object ? FindDrive(*object, driveName) : nullptr;
    if (!drive) return;

    const auto timeOf = [&drive](int percent) { return static_cast<float>(percent) / 100 * drive->Length(); };
    if (object->nodeType == pb::Prop) {
        drive->Show(timeOf(frame));
    } else {
        // The old value has to be read before SetDriveValue replaces it. Going from 25 to 75 on a
        // drive of 2 s adds what changes between 0.5 s and 1.5 s; sending 75 again adds nothing.
        const float from = timeOf(PresentValue(*object, driveName));
        drive->Advance([from](Transform&, std::string_view) { return from; }, timeOf(frame));
    }
    object->SetDriveValue(driveName, frame);
}

void ActorDriverCom::PlayDriveAnim(int index, const std::string& driveName, int frame, int lastFrame,
                                   const IsKeyed& originDic) {
    const Ref<ArchiveBase> object = Ring::Get().Find<ArchiveBase>(index);
    const Shared<Drive> drive = object ? FindDrive(*object, driveName) : nullptr;
    if (!drive) return;

    const int present = PresentValue(*object, driveName);
    // Without an earlier keyed value there is no point to move on from, so the pose stays as it is
    // and only the value is reset. A single keyed property among the drive's curves is enough.
    if (lastFrame == -1 && originDic && drive->MovesAny(originDic)) {
        return object->SetDriveValue(driveName, GetDriveBeginFrame(object->id, driveName));
    }
    const auto from = [&](Transform& bone, std::string_view property) {
        // Each property has its own start. With a present value of 12, a lastFrame of 6 and a
        // frame of 18, a keyed property gains the change from 0.25 s to 0.75 s, any other only
        // that from 0.5 s to 0.75 s.
        return static_cast<float>(originDic && originDic(bone, property) ? lastFrame : present) / kFramesPerSecond;
    };
    drive->Advance(from, static_cast<float>(frame) / kFramesPerSecond);
    object->SetDriveValue(driveName, frame);
}

// ---- Lists

const std::vector<DriveInfo>* ActorDriverCom::FindList(const std::string& packageId) const {
    const auto found = kuvoDriveDic.find(packageId);
    return found == kuvoDriveDic.end() ? nullptr : &found->second;
}

std::vector<const std::vector<DriveInfo>*> ActorDriverCom::ListsOf(const std::string& packageId) const {
    std::vector<const std::vector<DriveInfo>*> lists;
    if (const std::vector<DriveInfo>* own = FindList(packageId)) lists.push_back(own);
    if (packageId != drive_default && NamesActor(packageId)) {
        if (const std::vector<DriveInfo>* common = FindList(drive_default)) lists.push_back(common);
    }
    return lists;
}

std::vector<DriveInfo> ActorDriverCom::GetAllDriveById(const std::string& id, const std::string& path,
                                                       bool nullToDefault) {
    if (!FindList(id)) {
        const Shared<KuvoAsset> package = World::Com<AssetsCom>()->GetDriveAssetCheckLoad(id, path);
        const std::optional<std::string> config = package ? package->bundle->Read("config.json") : std::nullopt;
        // A package without a config gets no entry, so the next call tries to load it again.
        if (config) kuvoDriveDic[id] = ParseRecord<std::vector<DriveInfo>>(*config, id + "/config.json");
    }
    // An actor's own list is joined to the default one whenever that is there, whichever was read first.
    if (id != drive_default && NamesActor(id) && !FindList(drive_default)) GetAllDriveById(drive_default, "", false);
    // Collected only after both reads, so that a list which was just loaded is included.
    const std::vector<const std::vector<DriveInfo>*> lists = ListsOf(id);
    if (!FindList(id) && !nullToDefault) return {};
    std::vector<DriveInfo> drives;
    for (const std::vector<DriveInfo>* list : lists) drives.insert(drives.end(), list->begin(), list->end());
    return drives;
}

int ActorDriverCom::GetDriveBeginFrame(const std::string& id, const std::string& driveName) {
    // Sampling asks before anything has listed the drives; reading them here keeps a drive's first frame.
    if (!FindList(drive_default)) GetAllDriveById(drive_default, "", false);
    if (!id.empty() && !FindList(PackageOf(id))) GetAllDriveById(PackageOf(id), "", false);
    std::vector<const std::vector<DriveInfo>*> lists = ListsOf(PackageOf(id));
    // Covers an empty id and an object without a list of its own. For an actor's id, ListsOf has
    // already added the default list if it was read.
    if (lists.empty()) {
        if (const std::vector<DriveInfo>* common = FindList(drive_default)) lists.push_back(common);
    }
    for (const std::vector<DriveInfo>* list : lists) {
        if (const std::optional<int> frame = BeginFrameIn(*list, driveName)) return *frame;
    }
    return -1;
}

OrderedMap<std::string, int> ActorDriverCom::GetDriveValuesByIndex(int index) {
    OrderedMap<std::string, int> values;
    const Ref<ArchiveBase> object = Ring::Get().Find<ArchiveBase>(index);
    if (!object) return values;
    // Nothing is loaded here, so drives whose lists have not been read yet are left out.
    std::vector<const std::vector<DriveInfo>*> lists = ListsOf(PackageOf(object->id));
    if (lists.empty() && object->nodeType == pb::Actor) {
        if (const std::vector<DriveInfo>* common = FindList(drive_default)) lists.push_back(common);
    }
    for (const std::vector<DriveInfo>* drives : lists) {
        for (const DriveInfo& drive : *drives) {
            // This query can change the object: a drive without a value gets its beginFrame
            // stored. The object's own list goes first, so for a name in both lists its beginFrame
            // is the one stored.
            values.emplace(drive.fileName,
                           object->driveValues.try_emplace(drive.fileName, drive.beginFrame).first->second);
        }
    }
    return values;
}

// ---- Items

std::optional<pb::KuvoAnim> ActorDriverCom::GetDriveAnim(const std::string& id, const std::string& driveName) const {
    return ReadItem<pb::KuvoAnim>(PackageOf(id), driveName, id + "   is null " + driveName);
}

std::optional<pb::KuvoAnim> ActorDriverCom::GetDefaultDriveAnim(const std::string& driveName) const {
    return ReadItem<pb::KuvoAnim>(drive_default, driveName, driveName + "   is null ");
}

std::optional<pb::DiyActorParamPrefab> ActorDriverCom::GetActorDiyPrefab(const std::string& id,
                                                                         const std::string& driveName) const {
    return ReadItem<pb::DiyActorParamPrefab>(PackageOf(id), driveName);
}

}  // namespace Kuvo3
