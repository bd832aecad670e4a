#pragma once
// Plays one named sound through the app's mixer, with a volume in dB and a pitch.
#include <string>

#include "platform/scene/node.h"

namespace plat {

class SoundPlayer : public Node {
public:
    const char* kind() const override { return "SoundPlayer"; }
    std::unique_ptr<Node> copy_alone() const override;
    std::string stream;  // sound name as loaded into the mixer ("warning", "music")
    float volume_db = 0.f;
    float pitch = 1.f;
    bool loop = false;
    bool autoplay = false;

    void play(bool reverse = false);
    void stop();
    bool playing() const;

    void on_enter_tree() override;
    void on_exit_tree() override;
    bool call_builtin(std::string_view method, const Args& args, Value* result) override;
    bool has_builtin(std::string_view method) const override;
    bool get_own(std::string_view prop, Value& out) const override;
    bool set_own(std::string_view prop, const Value& v) override;

private:
    int voice_ = -1;
    bool playing_flag_ = false;  // what the game asked for, with or without a device
};

}  // namespace plat
