#include "content/library.h"

#include "content/figures/figure_resources.h"

namespace content {
namespace {

constexpr LibraryItem kItems[] = {
    {"engine/figures", AddFigureResources},
};

}  // namespace

std::span<const LibraryItem> LibraryItems() { return kItems; }

}  // namespace content
