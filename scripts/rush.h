#pragma once
// rush: the run's speed, seen and heard. Streaks of light race past along
// the tunnel's walls, its vault and the floor's edges, more of them, longer and brighter as
// `G.speed` climbs from 250 to 800 (and with the boost), and the wind grows
// louder and higher with them. They fade out when the run stands still.
// Streaks are one batch of quads, one draw.
#include <random>
#include <vector>

#include "platform/scene/script.h"
#include "scripts/quad_batch.h"

namespace game {

class Global;

// How fast the run feels: 0 at the starting speed, 1 at the top speed, a
// little more with the boost on.
float rush_of(const Global& g);

class Rush : public plat::Script {
public:
    static constexpr int kStreaks = 56;

    Rush();
    void ready() override;
    void process(double real_dt) override;
    void exit() override;

    int streaks_shown() const { return shown_; }
    float wind_db() const { return wind_db_; }

private:
    struct Streak {
        glm::vec2 at;  // across the tunnel
        float z = 0;
        float pace = 1;  // a share of the rush's own speed
    };
    void draw(float rush, float presence);
    void wind(float rush, float presence);

    QuadBatch batch_{kStreaks};
    std::vector<Streak> streaks_;
    std::mt19937 rng_{11};  // looks only: never the game's draws
    float presence_ = 0;     // 0..1: fades the streaks and the wind in and out
    float smoothed_ = 0;     // the rush, eased so the boost does not jump
    int shown_ = 0;
    int wind_voice_ = -1;
    float wind_db_ = -80;
};

}  // namespace game
