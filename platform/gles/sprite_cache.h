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

    // 0 for a name no picture answers to; the first such request of each name is logged. A
    // painted picture is drawn for the size it is shown at, `pixels` across, rounded up to a power
    // of two (kept per size); a drawn one has one size.
    GLuint Get(const std::string& name, float pixels = 0);
    // Asked first for each new name and size: a texture it drew that many pixels square, or
    // nothing to draw the picture here.
    using Painter = std::function<std::optional<GLuint>(const std::string&, int pixels)>;
    void SetPainter(Painter painter) { painter_ = std::move(painter); }
    // The side a picture shown `pixels` across is painted at.
    static int PaintedSide(float pixels);

private:
    static constexpr int kDrawnSize = 0;  // the one size of a drawn picture
    std::map<std::string, std::map<int, GLuint>, std::less<>> textures_;
    std::set<std::string, std::less<>> unknown_;
    Painter painter_;
};

}  // namespace lapmon::gles
