#pragma once

#include <memory>
#include <string>
#include <vector>

namespace KuvoLab {

/// What the timeline's frame ruler marks.
class TimeLineController {
public:
    using KeyNames = std::vector<std::string>;

    /// The channels whose keys the ruler marks, besides the selection's own. A posing view hands over its own list
    /// and keeps changing it, so that the ruler follows its toggles without being told each name; the ruler shares the
    /// list rather than borrowing it, so it stays readable when the view is gone.
    static inline std::shared_ptr<const KeyNames> showKeyNames;
};

}  // namespace KuvoLab
