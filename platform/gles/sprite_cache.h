#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "game/core/content.h"
#include "platform/gles/gl.h"
#include "platform/gles/sprite_art.h"

namespace lapmon::gles {

// A premultiplied RGBA texture with mipmaps, repeated edges clamped.
GLuint UploadPicture(const Picture& picture);

// The textures of the named pictures, each drawn the first time it is asked for.
class SpriteCache {
public:
    SpriteCache() = default;
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // 0 for a name no picture answers to; the first such request of each name is logged.
    GLuint Get(const std::string& name);
    // Asked first for each new name: a texture it drew, or nothing to draw the picture here.
    void SetPainter(std::function<std::optional<GLuint>(const std::string&)> painter) { painter_ = std::move(painter); }

private:
    std::map<std::string, GLuint> textures_;
    std::set<std::string> unknown_;
    std::function<std::optional<GLuint>(const std::string&)> painter_;
};

}  // namespace lapmon::gles
