/*
 * Guards the rule that a renderer has at least one material, and resolves the colour to draw.
 */
#include "engine/render/renderer.h"

#include <utility>

#include "engine/core/log.h"

namespace engine {

void Renderer::SetMaterials(std::vector<Material> materials) {
    if (materials.empty()) {
        Log::Error("Renderer: a renderer needs at least one material; kept the old ones");
        return;
    }
    materials_ = std::move(materials);
}

Color Renderer::DrawnColor(std::string_view property, int slot) const {
    // An override covers every slot and skips the index check; otherwise a bad slot makes at()
    // throw.
    if (propertyBlock_.HasColor(property)) return propertyBlock_.GetColor(property);
    return materials_.at(static_cast<size_t>(slot)).GetColor(property);
}

}  // namespace engine
