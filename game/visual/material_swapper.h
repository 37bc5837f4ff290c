#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"

namespace engine {
class Renderer;
}

namespace lapmon {

// Forces the seasonal theme material onto its object's renderer, into every slot, a moment after
// each enabling.
class MaterialSwapper : public engine::ComponentOf<MaterialSwapper> {
public:
    static constexpr float kThemeDelaySeconds = 0.15f;

    explicit MaterialSwapper(engine::Material theme = engine::Material()) : sonbaharTheme(std::move(theme)) {}

    void OnEnable() override;
    // Takes the renderer of its own object.
    void FetchIt();
    // A renderer with one slot gets the theme; one with more gets the theme in each of them.
    void ThemeCheck();

private:
    engine::Ref<engine::Renderer> myRenderer;
    engine::Material sonbaharTheme;
};

}  // namespace lapmon
