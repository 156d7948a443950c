#include "content/figures/figure_resources.h"

#include "content/figures/skeleton.h"
#include "content/stand_ins.h"

namespace content {
namespace {

Shared<ObjectTemplate> StandardSkeleton() {
    const Skeleton skeleton = HumanSkeleton();
    const Armature armature("STD_SKL", skeleton);
    MakeHumanoid(armature, skeleton);
    AddEngineComponent(*armature.model, "StandardSkeleton");
    return ObjectTemplate::Capture(*armature.model);
}

}  // namespace

void AddFigureResources(PackageWriter& package) { package.Add("ik/STD_SKL.prefab", StandardSkeleton()); }

}  // namespace content
