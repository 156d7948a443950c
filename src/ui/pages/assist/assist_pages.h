#pragma once

#include <string_view>

namespace KuvoLab {

// The assist pages of the bottom bar: each builds its rows and listens to its own keys from its constructor.

class BottomMenuAssistInfo {
public:
    BottomMenuAssistInfo();
};

class BMPathInfo {
public:
    BMPathInfo();
};

class BMAssistWindInfo {
public:
    BMAssistWindInfo();
};

class BMAssistEventInfo {
public:
    BMAssistEventInfo();
};

class BMPrePosingInfo {
public:
    BMPrePosingInfo();
};

}  // namespace KuvoLab
