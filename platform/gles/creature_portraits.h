#pragma once

#include <optional>
#include <string>

#include "platform/gles/gl.h"
#include "platform/gles/scene_renderer.h"

namespace lapmon::gles {

// The species pictures ("monster/<species>/full" and "monster/<species>/head", and a shiny one's
// "monster/<species>/shinyFull" and "shinyHead") are the board's own creature models, drawn into a
// texture in the scene's light and outline, once for each size they are shown at, so that a
// species looks the same in the book, the top bar, the cards and the battles as on the board.
class CreaturePortraits {
public:
    explicit CreaturePortraits(SceneRenderer& scene) : scene_(scene) {}

    // A new texture `pixels` square for a species picture's name, drawn without disturbing the
    // frame under way; nothing for another name.
    std::optional<GLuint> Paint(const std::string& name, int pixels);

private:
    SceneRenderer& scene_;
};

}  // namespace lapmon::gles
