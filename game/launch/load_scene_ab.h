#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Transform;
}

namespace lapmon {

// A loader that picks the next scene by the player's A/B sample and swings its loading label
// while it waits.
class LoadScene_AB : public engine::ComponentOf<LoadScene_AB> {
public:
    engine::Ref<engine::Transform> text;
    std::string testA;  // a sample's name, and the name of the scene loaded for it
    std::string testB;
    // Set by the scene builder from the content.
    float loadDelay = 0;
    float swingSpeed = 0;  // degrees a second

    void Awake() override;
    void Update() override;
    void LoadScene();
    // +1 while the whole seconds since the start are even, -1 while they are odd.
    int SwingDirection() const;
    void AddToDump(nlohmann::json& state) const override;

private:
    bool IsPlayerSample(const std::string& name) const;
};

}  // namespace lapmon
