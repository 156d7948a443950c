#pragma once

#include <string_view>

namespace KuvoLab {

// The storyboard row of the view-only mode: each builds its rows and listens to its own keys from its constructor.

class AppreciationPreposignView {
public:
    static constexpr std::string_view initKey = "AppreciationPreposignView_initKey";
    AppreciationPreposignView();
};

}  // namespace KuvoLab
