#include "platform/gles/sprite_cache.h"

#include "engine/core/log.h"

namespace lapmon::gles {

GLuint UploadPicture(const Picture& picture) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.size, picture.size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 picture.rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

SpriteCache::~SpriteCache() {
    for (auto& [name, texture] : textures_) glDeleteTextures(1, &texture);
}

GLuint SpriteCache::Get(const std::string& name) {
    if (auto found = textures_.find(name); found != textures_.end()) return found->second;
    if (unknown_.count(name)) return 0;
    if (painter_)
        if (std::optional<GLuint> painted = painter_(name)) return textures_[name] = *painted;
    std::optional<Picture> picture = DrawPicture(name);
    if (!picture) {
        engine::Log::Warning("renderer: no picture is named '" + name + "'; its image shows its colour alone");
        unknown_.insert(name);
        return 0;
    }
    return textures_[name] = UploadPicture(*picture);
}

}  // namespace lapmon::gles
