#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/math.h"

namespace engine {

using ColorProperties = std::map<std::string, Color, std::less<>>;

// A material asset: named colour, texture and number properties that the renderer reads. A
// Material value is a handle: copies, like renderers copied by Instantiate, share one asset, so
// a change (or a colour tween holding a copy) shows on every renderer that uses it. Clone makes
// an independent asset.
class Material {
public:
    static constexpr std::string_view kMainColor = "_Color";

    Material();
    explicit Material(std::string name);
    Material Clone() const;

    const std::string& name() const { return state_->name; }

    // An unset colour reads as white, the neutral tint.
    Color GetColor(std::string_view property) const;
    void SetColor(std::string_view property, Color color);
    bool HasColor(std::string_view property) const;
    Color color() const { return GetColor(kMainColor); }
    void SetColor(Color color) { SetColor(kMainColor, color); }

    // Textures are names that the renderer knows; an unset one reads as empty.
    std::string GetTexture(std::string_view property) const;
    void SetTexture(std::string_view property, std::string texture);
    // Whether any texture property holds this texture.
    bool UsesTexture(std::string_view texture) const;

    // An unset number reads as 0.
    float GetFloat(std::string_view property) const;
    void SetFloat(std::string_view property, float value);

    const ColorProperties& colors() const { return state_->colors; }

    // The same asset.
    friend bool operator==(const Material& a, const Material& b) { return a.state_ == b.state_; }

private:
    struct State {
        std::string name;
        ColorProperties colors;
        std::map<std::string, std::string, std::less<>> textures;
        std::map<std::string, float, std::less<>> floats;
    };
    explicit Material(std::shared_ptr<State> state) : state_(std::move(state)) {}

    std::shared_ptr<State> state_;
};

// Colours that one renderer draws in place of its materials' own, leaving the shared materials
// untouched.
class MaterialPropertyBlock {
public:
    void SetColor(std::string_view property, Color color);
    bool HasColor(std::string_view property) const;
    // An unset colour reads as white.
    Color GetColor(std::string_view property) const;
    bool isEmpty() const { return colors_.empty(); }
    void Clear() { colors_.clear(); }
    const ColorProperties& colors() const { return colors_; }

private:
    ColorProperties colors_;
};

}  // namespace engine
