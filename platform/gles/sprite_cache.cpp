/*
 * Keeps one GL texture for each picture name and size, and owns them until destruction. Get tries
 * the cache first, then the painter, if one is set, and last DrawPicture, whose single result
 * serves requests of any size. Names that fail both are remembered, so they are neither tried nor
 * logged again.
 */
#include "platform/gles/sprite_cache.h"

#include "engine/core/log.h"

namespace lapmon::gles {

// The picture must hold size * size * 4 bytes, since GL reads that many from the pointer. The
// caller owns the texture returned.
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
    for (auto& [name, sizes] : textures_)
        for (auto& [side, texture] : sizes) glDeleteTextures(1, &texture);
}

// Small pictures share the smallest size; large ones stop at a screen's width.
int SpriteCache::PaintedSide(float pixels) {
    constexpr int kSmallest = 256, kLargest = 1024;
    // For example, 300 pixels give 512, while 0 gives 256 and 1500 gives 1024. No side is 0, so
    // none collides with kDrawnSize.
    int side = kSmallest;
    while (side < kLargest && static_cast<float>(side) < pixels) side *= 2;
    return side;
}

GLuint SpriteCache::Get(const std::string& name, float pixels) {
    auto found = textures_.find(name);
    if (found != textures_.end()) {
        if (auto drawn = found->second.find(kDrawnSize); drawn != found->second.end()) return drawn->second;
    } else if (unknown_.count(name)) {
        return 0;
    }
    int side = PaintedSide(pixels);
    if (found != textures_.end())
        if (auto painted = found->second.find(side); painted != found->second.end()) return painted->second;
    if (painter_)
        if (std::optional<GLuint> painted = painter_(name, side)) return textures_[name][side] = *painted;
    std::optional<Picture> picture = DrawPicture(name);
    if (!picture) {
        engine::Log::Warning("renderer: no picture is named '" + name + "'; its image shows its colour alone");
        unknown_.insert(name);
        return 0;
    }
    return textures_[name][kDrawnSize] = UploadPicture(*picture);
}

}  // namespace lapmon::gles
