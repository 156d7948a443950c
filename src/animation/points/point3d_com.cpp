#include "animation/points/point3d_com.h"

#include "core/world/ring.h"
#include "platform/base/scoped.h"
#include "scene/archive/archive_com.h"
#include "scene/assets/assets_com.h"
#include "scene/display_layers/display_layer_com.h"
#include "scene/points/archive_point.h"

namespace Kuvo3 {
namespace {

std::vector<Ref<ArchivePoint>> AllPoints() { return Ring::Get().Collect<ArchivePoint>(); }

}  // namespace

// ---- Contents

void Point3DCom::AddContent(const std::string& id) {
    if (contents.contains(id)) return;
    pb::KuvoContent content;
    content.set_only_id(id);
    content.set_name(id);
    contents.emplace(id, std::move(content));
}

void Point3DCom::DeleteContent(const std::string& id) { contents.erase(id); }

void Point3DCom::SaveContent(const std::string& id) {
    auto found = contents.find(id);
    if (found == contents.end()) return;
    pb::KuvoContent& content = found.value();
    content.clear_points();
    for (const Ref<ArchivePoint>& point : GetCurrentPoints()) {
        // A point keeps the place it was given until it is saved; it may have been dragged since.
        point->SaveData();
        *content.add_points() = point->pointData;
    }
}

void Point3DCom::LoadContent(const std::string& id) {
    auto found = contents.find(id);
    if (found == contents.end()) return;
    // A copy: applying a state may load contents again.
    const pb::KuvoContent content = found.value();

    StopPlaying();
    const std::vector<Ref<ArchivePoint>> points = AllPoints();
    for (const Ref<ArchivePoint>& point : points) point->SetArchiveActive(false, false);
    for (int i = 0; i < content.points_size(); ++i) {
        if (i < std::ssize(points)) {
            if (points[i]) points[i]->RefreshData(content.points(i));
        } else {
            AddPoint(content.points(i));
        }
    }
}

std::vector<pb::KuvoContent> Point3DCom::GetContentDatas() const {
    std::vector<pb::KuvoContent> all;
    all.reserve(contents.size());
    for (const auto& [id, content] : contents) all.push_back(content);
    return all;
}

void Point3DCom::LoadContents(const std::vector<pb::KuvoContent>& loaded) {
    contents.clear();
    for (const pb::KuvoContent& content : loaded) {
        if (!contents.emplace(content.only_id(), content).second) LogError("已存在两个相同id的分镜");
    }
}

// ---- Points

std::vector<Ref<ArchivePoint>> Point3DCom::GetCurrentPoints() const {
    std::vector<Ref<ArchivePoint>> shown;
    for (const Ref<ArchivePoint>& point : AllPoints()) {
        // A hidden display layer keeps its points out of sight only: they are still the scene's. A point inside a
        // hidden group is hidden with the group, and left out.
        const Ref<Transform> holder = point->GetTransform().Parent();
        const bool isHeldOut = holder && !holder->GetObject().IsActiveInHierarchy();
        if (point->IsActiveByItself() && !isHeldOut && point->IsEnabled()) shown.push_back(point);
    }
    return shown;
}

std::vector<pb::Point3DExt> Point3DCom::GetCurPointsDatas() const {
    std::vector<pb::Point3DExt> datas;
    for (const Ref<ArchivePoint>& point : GetCurrentPoints()) {
        point->SaveData();
        datas.push_back(point->pointData);
    }
    return datas;
}

Ref<ArchivePoint> Point3DCom::AddPoint(pb::Point3DExt data) {
    Ref<ArchivePoint> taken;
    // A point that a hidden display layer holds would not show what it is given.
    const DisplayLayerCom& layers = *World::Com<DisplayLayerCom>();
    for (const Ref<ArchivePoint>& point : AllPoints()) {
        if (!point->IsActiveByItself() && !layers.Hides(*point)) taken = point;
    }
    if (!taken) {
        const Ref<GoEntity> entity = World::Com<AssetsCom>()->AddPoint3D();
        if (!entity) throw Error("No content point could be made");
        taken = entity->GetComponent<ArchivePoint>();
    }
    // Only the point taken is shown: `RefreshData` activates it.
    taken->RefreshData(std::move(data));
    return taken;
}

void Point3DCom::DeletePoint(ArchivePoint& point) {
    const Ref<GoEntity> entity = point.GetComponent<GoEntity>();
    if (entity) Ring::Get().RemoveGoEntity(entity, true);
}

void Point3DCom::ReBindPoints() {
    for (const Ref<ArchivePoint>& point : AllPoints()) point->UpdateData();
}

void Point3DCom::DisableAllPoint() {
    StopPlaying();
    for (const Ref<ArchivePoint>& point : AllPoints()) point->Disable();
}

// ---- Bindings

void Point3DCom::BindObj(ArchivePoint& point, int objIndex) {
    Ref<ArchiveBase> found;
    Ring::Get().Execute<ArchiveBase>([&](ArchiveBase& object) {
        if (!found && object.index == objIndex) found = object;
    });
    if (!found) return LogWarning("No object has the index {} to bind", objIndex);
    point.BindObject(*found);
}

void Point3DCom::UpDateBindInfo(ArchivePoint& point, int bindIndex) { point.UpdateBind(bindIndex); }

void Point3DCom::UnBindObject(ArchivePoint& point, int bindIndex) { point.UnBindObject(bindIndex); }

void Point3DCom::BindContent(ArchivePoint& point, const std::string& contentID) { point.BindContent(contentID); }

// ---- Playing

void Point3DCom::PlayPoint(ArchivePoint& point) {
    std::erase_if(playCors_, [](const auto& entry) { return !entry.first || !entry.second.IsRunning(); });
    const auto earlier =
        std::ranges::find(playCors_, Ref<ArchivePoint>(point), &decltype(playCors_)::value_type::first);
    // Two routines on one point would each add the frame's time, playing it at twice the speed.
    if (earlier != playCors_.end()) {
        earlier->second.Stop();
        playCors_.erase(earlier);
    }
    playCor = StartRoutine(PlayPointEvent(Ref<ArchivePoint>(point)));
    if (playCor.IsRunning()) playCors_.emplace_back(point, playCor);
}

void Point3DCom::StopPlaying() {
    // Taken out first: a content loaded at the end of a play stops that play too, from inside it.
    const auto playing = std::exchange(playCors_, {});
    for (const auto& [point, routine] : playing) routine.Stop();
}

bool Point3DCom::IsPlaying(const ArchivePoint& point) const {
    return std::ranges::any_of(
        playCors_, [&point](const auto& entry) { return entry.first.Get() == &point && entry.second.IsRunning(); });
}

Routine Point3DCom::PlayPointEvent(Ref<ArchivePoint> point) {
    point->BeforePlay();
    ScopeExit cutShort([&point] {
        if (point) point->StopPlay();
    });
    while (point->isPLaying) {
        point->OnPlay();
        co_await NextFrame();
        // A point that was removed meanwhile has nothing left to finish.
        if (!point) co_return;
    }
    cutShort.Dismiss();
    point->AfterPlay();
}

}  // namespace Kuvo3
