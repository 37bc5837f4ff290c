/*
 * Themes a renderer after a short delay; ThemeCheck uses what FetchIt stored, so FetchIt must run
 * first, or it only warns.
 */
#include "game/visual/material_swapper.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"

namespace lapmon {

void MaterialSwapper::OnEnable() { Invoke(&MaterialSwapper::ThemeCheck, kThemeDelaySeconds); }

void MaterialSwapper::FetchIt() { myRenderer = GetComponent<engine::Renderer>(); }

void MaterialSwapper::ThemeCheck() {
    engine::Renderer* renderer = myRenderer.get();
    if (!renderer) {
        engine::Log::Warning("MaterialSwapper on " + gameObject().name() + ": no renderer to theme");
        return;
    }
    if (renderer->materialCount() < 2) return renderer->SetMaterial(sonbaharTheme);
    // The list is as long as the current one: three slots get three copies of the theme.
    renderer->SetMaterials(std::vector<engine::Material>(renderer->materials().size(), sonbaharTheme));
}

}  // namespace lapmon
