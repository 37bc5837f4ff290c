/*
 * Keeps a framebuffer with a colour and a depth renderbuffer, to be drawn into and read back. The
 * constructor leaves it bound but does not check it; complete() does, and binds it too. Finish and
 * Pixels change only the read binding and leave it on this target.
 */
#include "platform/gles/render_target.h"

#include <cstddef>

namespace lapmon::gles {

RenderTarget::RenderTarget(int width, int height, GLenum colourFormat) : width_(width), height_(height) {
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(2, renderbuffers_);
    // Must come before Attach, which works on whichever framebuffer is bound.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    Attach(renderbuffers_[0], colourFormat, GL_COLOR_ATTACHMENT0);
    Attach(renderbuffers_[1], GL_DEPTH_COMPONENT24, GL_DEPTH_ATTACHMENT);
}

RenderTarget::~RenderTarget() {
    // Puts the default framebuffer back, whichever one was bound before.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(2, renderbuffers_);
    glDeleteFramebuffers(1, &framebuffer_);
}

void RenderTarget::Attach(GLuint renderbuffer, GLenum format, GLenum attachment) const {
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, format, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, renderbuffer);
}

bool RenderTarget::complete() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void RenderTarget::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }

// A software driver has mostly queued the work until a pixel is asked for.
void RenderTarget::Finish() const {
    std::uint8_t pixel[4];
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    // Reading has to return real data, so the call waits for the drawing; the pixel itself is
    // thrown away.
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

std::vector<std::uint8_t> RenderTarget::Pixels() const {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    // Rows are packed without padding, matching the buffer's size; the setting stays in force
    // afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

}  // namespace lapmon::gles
