#pragma once

#include <string_view>

namespace KuvoLab {

// The light pages of the bottom bar: each builds its rows and listens to its own keys from its constructor.

class BMLightInfo {
public:
    BMLightInfo();
};

class BMAmbientLightInfo {
public:
    BMAmbientLightInfo();
};

class BMLightShadowInfo {
public:
    BMLightShadowInfo();
};

class BMLightEffectInfo {
public:
    BMLightEffectInfo();
};

}  // namespace KuvoLab
