/*
 * Stores named properties in ordered maps, which Material handles share through one
 * reference-counted State. Setters go through Put and most getters through Read; both search with
 * the view, and a key string is built only on first insertion. MaterialPropertyBlock uses the same
 * helpers on a map it owns itself.
 */
#include "engine/render/material.h"

#include <utility>

namespace engine {
namespace {

template <class Map, class Value>
void Put(Map& map, std::string_view key, Value value) {
    auto found = map.find(key);
    if (found != map.end())
        found->second = std::move(value);
    else
        map.emplace(std::string(key), std::move(value));
}

// The fallback's type fixes the return type. Reading never inserts, so asking for an unset colour
// leaves HasColor false.
template <class Map, class Value>
Value Read(const Map& map, std::string_view key, Value fallback) {
    auto found = map.find(key);
    return found != map.end() ? found->second : fallback;
}

}  // namespace

// Each new material gets its own State, which the methods use without a null check. A moved-from
// Material has none and must be assigned again before use.
Material::Material() : state_(std::make_shared<State>()) {}

Material::Material(std::string name) : Material() { state_->name = std::move(name); }

// Copies the State itself, name included, so the two handles compare unequal.
Material Material::Clone() const { return Material(std::make_shared<State>(*state_)); }

Color Material::GetColor(std::string_view property) const { return Read(state_->colors, property, Color{}); }
void Material::SetColor(std::string_view property, Color color) { Put(state_->colors, property, color); }
bool Material::HasColor(std::string_view property) const { return state_->colors.contains(property); }

std::string Material::GetTexture(std::string_view property) const {
    return Read(state_->textures, property, std::string());
}
bool Material::UsesTexture(std::string_view texture) const {
    for (const auto& [property, name] : state_->textures)
        if (name == texture) return true;
    return false;
}
void Material::SetTexture(std::string_view property, std::string texture) {
    Put(state_->textures, property, std::move(texture));
}

float Material::GetFloat(std::string_view property) const { return Read(state_->floats, property, 0.0f); }
void Material::SetFloat(std::string_view property, float value) { Put(state_->floats, property, value); }

void MaterialPropertyBlock::SetColor(std::string_view property, Color color) {
    Put(colors_, property, color);
}
bool MaterialPropertyBlock::HasColor(std::string_view property) const { return colors_.contains(property); }
Color MaterialPropertyBlock::GetColor(std::string_view property) const {
    return Read(colors_, property, Color{});
}

}  // namespace engine
