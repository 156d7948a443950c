#pragma once

#include "core/prelude.h"

namespace Kuvo3::Test {

/// Destroys its own object as it starts.
class TestDelCompnent final : public Component {
public:
    void OnChangeOrientation(bool) {}

private:
    void OnStart() override;
};

}  // namespace Kuvo3::Test
