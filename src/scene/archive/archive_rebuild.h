#pragma once

#include "scene/archive/archive_com.h"

// What the files of `ArchiveCom` share among themselves.

namespace Kuvo3 {

// The keys of `ArchiveCamera::indexDic` and `ArchiveLight::indexDic`.
inline constexpr int kCameraNumbers = 0;
inline constexpr int kLightNumbers = 4;

/// The nearest object above, in whose node this one is saved. The root of augmented reality is none.
Ref<ArchiveBase> HolderOf(const ArchiveBase& object);

/// Objects are being made from nodes for as long as one of these lives. The outermost runs what `AfterRebuild` has
/// put off.
class ArchiveCom::Rebuild {
public:
    explicit Rebuild(ArchiveCom& archive) : archive_(archive) { ++archive_.rebuildDepth_; }
    Rebuild(const Rebuild&) = delete;
    ~Rebuild();

private:
    ArchiveCom& archive_;
};

}  // namespace Kuvo3
