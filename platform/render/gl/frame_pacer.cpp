#include "platform/render/gl/frame_pacer.h"

namespace plat::gl {

namespace {
// A wait gives up after this long, so a lost device cannot hang the game.
constexpr GLuint64 kLongestWaitNs = 1'000'000'000;
}  // namespace

FramePacer::~FramePacer() {
    if (!functions_loaded()) return;
    for (GLsync f : fences_) glDeleteSync(f);
}

void FramePacer::wait_for_oldest() {
    GLsync oldest = fences_.front();
    fences_.pop_front();
    // The flush bit hands the driver what it still holds, so the wait ends.
    glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, kLongestWaitNs);
    glDeleteSync(oldest);
}

void FramePacer::before_frame() {
    while (fences_.size() >= kFramesInFlight) wait_for_oldest();
}

void FramePacer::after_frame() {
#ifdef __EMSCRIPTEN__
    // A browser paces frames itself (one a display frame) and WebGL cannot
    // wait on a fence; its fence call through a loaded pointer also has a
    // 64-bit argument that this emscripten cannot pass through a pointer.
    return;
#endif
    if (GLsync f = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)) fences_.push_back(f);
    // Hand the frame over now: a surface whose swap does nothing (off-screen)
    // would otherwise keep it until the wait, and nothing would overlap.
    glFlush();
}

void FramePacer::finish() {
    glFinish();
    for (GLsync f : fences_) glDeleteSync(f);
    fences_.clear();
}

}  // namespace plat::gl
