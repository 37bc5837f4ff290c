#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"

namespace engine {

// Something drawn in the 3D scene with one material per slot; there is always at least one slot.
class Renderer : public Component {
public:
    const std::vector<Material>& materials() const { return materials_; }
    // An empty list is refused with a logged error.
    void SetMaterials(std::vector<Material> materials);
    int materialCount() const { return static_cast<int>(materials_.size()); }
    // The first slot's. A handle: changes to it change the shared material.
    Material material() const { return materials_.front(); }
    void SetMaterial(Material material) { materials_.front() = std::move(material); }

    const MaterialPropertyBlock& propertyBlock() const { return propertyBlock_; }
    void SetPropertyBlock(const MaterialPropertyBlock& block) { propertyBlock_ = block; }
    // The property block's colour where it sets one, else the slot's material's.
    Color DrawnColor(std::string_view property, int slot = 0) const;

    // A higher order is drawn after, and in front of, every lower one.
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

private:
    int sortingOrder_ = 0;
    std::vector<Material> materials_{Material()};
    MaterialPropertyBlock propertyBlock_;
};

}  // namespace engine
