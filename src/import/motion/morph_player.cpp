#include <algorithm>
#include <deque>
#include <set>

#include "import/motion/morph_names.h"
#include "import/motion/tolvane_player.h"
#include "platform/rendering/renderer.h"

namespace Kuvo3 {
namespace {

using FaceKey = VMD::FaceKeyFrame;

/// The weight at the frame from the keys around it, whichever frame was shown before. None without keys.
std::optional<float> WeightAt(const std::vector<const FaceKey*>& keys, int frame) {
    if (keys.empty()) return std::nullopt;
    const int64_t f = frame;
    const auto frameOf = [](const FaceKey* key) { return static_cast<int64_t>(key->FrameNumber); };
    // The first key after the frame, and the last one at it or before.
    const auto next = std::ranges::upper_bound(keys, f, std::less{}, frameOf);
    if (next != keys.begin() && frameOf(*std::prev(next)) == f) return (*std::prev(next))->Weight;
    const FaceKey* last = next != keys.begin() ? *std::prev(next) : nullptr;
    const FaceKey* following = next != keys.end() ? *next : nullptr;
    if (last && following) {
        const float a = static_cast<float>(frameOf(last)), b = static_cast<float>(frameOf(following));
        const float x = static_cast<float>(f);
        return (last->Weight * (b - x) + following->Weight * (x - a)) / (b - a);
    }
    if (last) return last->Weight;
    return following->Weight * static_cast<float>(f) / static_cast<float>(frameOf(following));
}

/// Whether `shape` is the morph's name with a qualifier and a dot in front of it.
bool IsQualifiedBy(std::string_view shape, std::string_view morph) {
    return !morph.empty() && shape.size() > morph.size() + 1 && shape.ends_with(morph) &&
           shape[shape.size() - morph.size() - 1] == '.';
}

}  // namespace

TolvanePlayer::MorphPlayer::MorphDriver::MorphDriver(Ref<SkinnedMeshRenderer> mesh, int morphIndex)
    : mesh_(mesh), morphIndex_(morphIndex), weightBefore_(mesh ? mesh->BlendShapeWeight(morphIndex) : 0) {}

void TolvanePlayer::MorphPlayer::MorphDriver::Morph(float weightRate) {
    if (mesh_) mesh_->SetBlendShapeWeight(morphIndex_, weightRate * MorphAmplifier);
}

void TolvanePlayer::MorphPlayer::MorphDriver::GiveBack() {
    if (mesh_) mesh_->SetBlendShapeWeight(morphIndex_, weightBefore_);
}

TolvanePlayer::MorphPlayer::MorphPlayer(SceneObject& model, std::shared_ptr<Kuvo3::VMDReader> vmdReader)
    : vmdReader_(std::move(vmdReader)) {
    std::vector<Ref<SkinnedMeshRenderer>> meshes;
    std::deque<Ref<Transform>> queue{model.GetTransform()};
    while (!queue.empty()) {
        const Ref<Transform> node = queue.front();
        queue.pop_front();
        const Ref<SkinnedMeshRenderer> mesh = node->GetComponent<SkinnedMeshRenderer>();
        if (mesh && mesh->mesh && !mesh->mesh->blendShapes.empty()) meshes.push_back(mesh);
        for (int i = 0; i < node->ChildCount(); ++i) queue.emplace_back(node->Child(i));
    }

    auto& groups = vmdReader_->FaceKeyFrameGroups;
    std::set<std::string, std::less<>> driven;
    for (const Ref<SkinnedMeshRenderer>& mesh : meshes) {
        const std::vector<BlendShape>& shapes = mesh->mesh->blendShapes;
        for (int i = 0; i < static_cast<int>(shapes.size()); ++i) {
            const std::string& name = shapes[i].name;
            if (driven.contains(name)) continue;
            const Kuvo3::VMDReader::FaceKeyFrameGroup* group = nullptr;
            if (const auto exact = groups.find(name); exact != groups.end()) {
                group = &exact->second;
            } else {
                // A mesh may qualify its shape names, "Face.あ": one motion morph after the dot is a match, two are
                // none. A morph's name met elsewhere in the name is none either: the vowel い would make 悲しい (sad)
                // follow every い that the song sings. A motion file cuts long names short, and a cut name still
                // names the shape that it begins.
                int matches = 0;
                for (const auto& [morph, candidate] : groups) {
                    if ((IsQualifiedBy(name, morph) || MorphNames::IsCutFrom(name, morph)) && ++matches == 1)
                        group = &candidate;
                }
                if (matches != 1) continue;
            }
            driven.insert(name);
            morphDrivers.emplace_back(MorphDriver(mesh, i), group);
            morphNames_.emplace_back(name, group->MorphName);
        }
    }
}

void TolvanePlayer::MorphPlayer::Morph(int f) {
    if (f == frameNumber_) return;
    for (auto& [driver, group] : morphDrivers) {
        if (const std::optional<float> weight = WeightAt(group->FaceKeyFrames, f)) driver.Morph(*weight);
    }
    frameNumber_ = f;
}

const TolvanePlayer::MorphPlayer::MorphDriver* TolvanePlayer::MorphPlayer::DriverOf(const SkinnedMeshRenderer& mesh,
                                                                                    int shape) const {
    for (const auto& [driver, group] : morphDrivers) {
        if (driver.SkinnedMesh().Get() == &mesh && driver.MorphIndex() == shape) return &driver;
    }
    return nullptr;
}

void TolvanePlayer::MorphPlayer::GiveBack() {
    for (auto& [driver, group] : morphDrivers) driver.GiveBack();
    frameNumber_ = -1;
}

}  // namespace Kuvo3
