// make_assets OUT_DIR: draws every sprite, icon and texture and synthesises
// every sound the game ships, plus a copy of its font and the font's
// distance-field atlas. Deterministic, and
// parallel across the machine's cores so a build barely notices it.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <thread>

#include "fonts.h"
#include "platform/render/font.h"
#include "jobs.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    const fs::path out = argc > 1 ? argv[1] : "assets";
    const auto start = std::chrono::steady_clock::now();

    art::Jobs jobs;
    art::add_menu_icons(jobs);
    art::add_hud_icons(jobs);
    art::add_loot_icons(jobs);
    art::add_shop_icons(jobs);
    art::add_market_icons(jobs);
    art::add_textures(jobs);
    art::add_sounds(jobs);
    art::add_music(jobs);

    // Every file has one writer: two jobs writing one file at once would make
    // the output depend on which of them finished last.
    std::set<std::string> paths = {"fonts/game.ttf"};
    for (const auto& j : jobs) {
        if (!paths.insert(j.path).second) {
            std::fprintf(stderr, "make_assets: %s is written by two jobs\n", j.path.c_str());
            return 1;
        }
    }

    std::error_code ec;
    std::set<fs::path> dirs = {out / "fonts"};
    for (const auto& j : jobs) dirs.insert((out / j.path).parent_path());
    for (const auto& d : dirs) {
        fs::create_directories(d, ec);
        if (ec) {
            std::fprintf(stderr, "make_assets: cannot create %s: %s\n", d.c_str(), ec.message().c_str());
            return 1;
        }
    }

    std::atomic<std::size_t> next{0};
    std::atomic<int> failed{0};
    auto worker = [&] {
        for (std::size_t i; (i = next++) < jobs.size();) {
            const std::string full = (out / jobs[i].path).string();
            if (!jobs[i].make(full)) {
                std::fprintf(stderr, "make_assets: failed to write %s\n", full.c_str());
                ++failed;
            }
        }
    };
    unsigned n = std::max(1u, std::min(std::thread::hardware_concurrency(), 16u));
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < n; ++t) pool.emplace_back(worker);
    worker();  // this thread too: where there are no threads (a web build's generator), the only one
    for (auto& t : pool) t.join();

    const fs::path font_file = out / "fonts/game.ttf";
    fs::copy_file(art::kGameFontSource, font_file, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        std::fprintf(stderr, "make_assets: cannot copy %s (install fonts-dejavu-core): %s\n", art::kGameFontSource,
                     ec.message().c_str());
        ++failed;
    } else {
        // The distance-field atlas, baked here once instead of at every start
        // of the game; a still valid one from an earlier build is kept.
        plat::Font font;
        const std::string atlas = plat::Font::atlas_path(font_file.string());
        if (!font.load(font_file.string()) || (!font.atlas_from_file() && !font.save_atlas(atlas))) {
            std::fprintf(stderr, "make_assets: cannot bake the font atlas %s\n", atlas.c_str());
            ++failed;
        }
    }

    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    std::printf("make_assets: %zu files in %s (%lld ms)\n", jobs.size() + 2, out.c_str(), static_cast<long long>(ms));
    return failed ? 1 : 0;
}
