#pragma once

#include "game/services/base_manager.h"

namespace lapmon {

// Install attribution. Nothing is read back; it only has to be started once the advert SDK is.
class MmpManager : public engine::ComponentOf<MmpManager, BaseManager> {
public:
    void Awake() override;
    void Init() { ++initCount_; }
    int initCount() const { return initCount_; }

private:
    int initCount_ = 0;
};

}  // namespace lapmon
