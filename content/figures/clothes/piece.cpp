/*
 * Supplies what garments share: a body skeleton to extend, chains of swinging joints, cloth
 * materials and painted strips. A Curtain appends its joints to the caller's skeleton when it is
 * built and afterwards knows them only by number, so the joints up to and including its own must
 * keep their places from then on. Both forms of Fabric end in the same material setup.
 */
#include "content/figures/clothes/piece.h"

namespace content::clothes {

Skeleton PieceSkeleton() {
    Skeleton skeleton = HumanSkeleton();
    // Cuts the list off at the left thumb, which removes just the fingers only while nothing else
    // comes after them.
    skeleton.joints.resize(skeleton.Find(HumanBone::LeftThumbProximal));
    return skeleton;
}

Curtain::Curtain(Skeleton& skeleton, std::string_view name, std::vector<float> degrees, std::vector<float> heights,
                 const std::function<Vec3(float, float)>& place, const std::function<HumanBone(float)>& carrier)
    : degrees_(std::move(degrees)), heights_(std::move(heights)), firstJoint_(std::ssize(skeleton.joints)) {
    for (size_t chain = 0; chain < degrees_.size(); ++chain) {
        int parent = skeleton.Find(carrier(degrees_[chain]));
        for (size_t link = 0; link < heights_.size(); ++link) {
            skeleton.joints.push_back(
                {fmt::format("{}{}_{}", name, chain + 1, link + 1), parent, place(degrees_[chain], heights_[link])});
            parent = std::ssize(skeleton.joints) - 1;
        }
    }
}

Weights Curtain::WeightsAt(float degrees, float height) const {
    const int count = std::ssize(degrees_), links = std::ssize(heights_);
    // The chains form a circle. At 180 degrees, with chains at 165 and -165, no larger angle is
    // found, so `next` wraps to 0 and `previous` is the last chain. Adding 360 before the modulo
    // gives 15 of 30 degrees, halfway. It takes at least two chains, or the divisor would be 0.
    const int next = (std::ranges::upper_bound(degrees_, degrees) - degrees_.begin()) % count;
    const int previous = (next + count - 1) % count;
    const auto pastPrevious = [&](float angle) { return std::fmod(angle - degrees_[previous] + 360, 360.0f); };
    const float share = SmoothStep(pastPrevious(degrees) / pastPrevious(degrees_[next]));

    const auto down = [&](int chain) {
        Point point{{}, {{firstJoint_ + chain * links, 1}}};
        // The last joint of a chain gets no weight and only marks the tip. With heights 0.79, 0.70
        // and 0.615, weight passes from the first joint to the second between 0.745 and 0.655.
        for (int link = 1; link < links - 1; ++link) {
            const float reach = (heights_[link - 1] - heights_[link]) / 2;
            Mix(point.weights, firstJoint_ + chain * links + link, Ramp(reach, -reach, height - heights_[link]));
        }
        return point;
    };
    return (down(previous) * (1 - share) += down(next) * share).weights;
}

Shared<Material> Fabric(std::string name, Image picture, Color ink) {
    const auto texture = MakeShared<Texture2D>(std::move(picture), PixelFormat::Srgb8, MipMaps::Generate);
    // Copied here, because the material takes the string by move further down.
    texture->name = name;
    texture->wrap = Wrap::Clamp;
    const auto material = MakeShared<Material>("Kuvo/Toon");
    material->name = std::move(name);
    material->SetMainTexture(texture);
    material->SetMainColor(kWhite);
    material->SetColor("_OutlineColor", Lerp(ink, Color{0.1f, 0.08f, 0.14f}, 0.68f));
    material->SetColor("_DepthTexRimLightTintColor", {0.4f, 0.4f, 0.44f});
    material->SetFloat("_ShadowEdge", 0.2f);
    material->SetFloat("_ShadowSoftness", 0.06f);
    return material;
}

Shared<Material> Fabric(std::string name, Color color) {
    return Fabric(std::move(name), Image(16, 16, ToColor32(color)), color);
}

// Samples at pixel centres, so with a width of 32 `uv.x` runs from 0.0156 to 0.9844 and never
// reaches 0 or 1.
Image PaintStrip(int width, const std::function<Color(Vec2 uv)>& colorAt) {
    Image image(width, 512);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < width; ++x)
            image.At(x, y) = ToColor32(colorAt({(x + 0.5f) / width, (y + 0.5f) / image.height}));
    }
    return image;
}

}  // namespace content::clothes
