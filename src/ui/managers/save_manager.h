#pragma once

#include "common/models/base_manager.h"

namespace KuvoLab {

/// Answers the request to read the user's saved data, "Save/UserData.dat" in the data folder. Without the file,
/// start-up goes on to restore the editor's state.
class SaveManager final : public BaseManager {
public:
    void Init() override;
    void BindEvent() override;

    /// Nothing: the editor's state is kept by the services that own it.
    void Save() {}

private:
    void ReadPlayerData();
};

}  // namespace KuvoLab
