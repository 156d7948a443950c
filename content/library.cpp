#include "content/library.h"

#include "content/figures/base_body/base_body.h"
#include "content/figures/figure_resources.h"

namespace content {
namespace {

constexpr LibraryItem kItems[] = {
    {"ch/ch_vriod_002", AddBaseBody},
    {"engine/figures", AddFigureResources},
};

}  // namespace

std::span<const LibraryItem> LibraryItems() { return kItems; }

}  // namespace content
