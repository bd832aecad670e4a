#pragma once
// Keeps the CPU at most a couple of frames ahead of the GPU. Some drivers
// (a software rasteriser, an off-screen surface) never make a swap wait, so
// without a limit frames would queue without end: input would show late,
// the queue would grow, and a frame's time would say nothing of its cost.
#include <deque>

#include "platform/render/gl/gl_api.h"

namespace plat::gl {

class FramePacer {
public:
    static constexpr std::size_t kFramesInFlight = 2;

    FramePacer() = default;
    ~FramePacer();
    FramePacer(const FramePacer&) = delete;
    FramePacer& operator=(const FramePacer&) = delete;

    // Before a frame's first command: waits until fewer than
    // kFramesInFlight earlier frames are still being drawn.
    void before_frame();
    // After a frame's last command.
    void after_frame();
    // Waits until every frame handed over so far is drawn.
    void finish();
    // Frames handed over whose drawing was not seen to end yet.
    std::size_t in_flight() const { return fences_.size(); }

private:
    void wait_for_oldest();
    std::deque<GLsync> fences_;
};

}  // namespace plat::gl
