#pragma once
// The list of files the tool writes: each job makes one file from nothing but
// code and a fixed seed, so jobs run in parallel and builds are repeatable.
#include <functional>
#include <string>
#include <vector>

namespace art {

struct Job {
    std::string path;                                  // relative to the output folder
    std::function<bool(const std::string& full)> make;
};
using Jobs = std::vector<Job>;

void add_menu_icons(Jobs& jobs);
void add_hud_icons(Jobs& jobs);
void add_loot_icons(Jobs& jobs);
void add_shop_icons(Jobs& jobs);
void add_market_icons(Jobs& jobs);
void add_textures(Jobs& jobs);  // the two below
void add_tunnel_textures(Jobs& jobs);
void add_prop_textures(Jobs& jobs);
void add_sounds(Jobs& jobs);
void add_music(Jobs& jobs);

}  // namespace art
