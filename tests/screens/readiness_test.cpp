// Everything a run draws is made while the menu shows: after the menu's
// first second, a run through every look (the X-ray sweep, a last chance
// that runs out, the death tint and the continue, slow motion, the past
// world and back, leaving for the menu) links no shader program and uploads
// no image and draws nothing in a state not drawn before (a program in a
// blend, a culling, a way of sampling its image, for which a software
// rasteriser builds code when it is first drawn), on both GL paths and at
// each graphics preset (the lowest draws without the glow, in variants of its
// own). Each would stall the frame it first shows in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

#include "game/options.h"
#include "game/script_runner.h"

namespace {

namespace fs = std::filesystem;

const char* kEveryLook = R"(frames 1
set G.first_play false
set HUD/Slow.visible true
set HUD/TM.visible true
wait 1.5
press Menu/play
wait 1
set loc/tonnel_old_main.z -10
set loc/tonnel_old_main/objects/bochka1.position [0, 0, 10.3]
draws 5 0
frames 1
expect G.chance true
set G.collidecat false
wait 12.6
expect HUD/cdie.visible true
press HUD/cdie/continue
wait 5.2
set G.collidecat false
press HUD/Slow
expect G.slow true
wait 1
press HUD/Slow
wait 0.5
set G.collidecat false
press HUD/TM
wait 0.6
expect G.super true
set G.collidecat false
wait 11.5
expect G.super false
set G.collidecat false
wait 3
set G.collidecat false
press HUD/pause
press HUD/pausemenu/2
wait 1
expect G.in_game false
)";

struct Path {
    bool gles;
    const char* quality;
};

void PrintTo(const Path& p, std::ostream* os) { *os << (p.gles ? "GLES 3.0 " : "GL 3.3 ") << p.quality; }

class Readiness : public ::testing::TestWithParam<Path> {};

TEST_P(Readiness, NothingIsBuiltOrUploadedAfterTheMenusFirstSecond) {
    const fs::path work = fs::temp_directory_path() / ("catrun-ready-" + std::to_string(std::random_device{}()));
    fs::create_directories(work / "data");
    std::ofstream(work / "data" / "cat_released.json") << R"({"/root/G":{"first_play":false}})";
    std::ofstream(work / "looks.cat") << kEveryLook;
    game::CliOptions cli;
    cli.script = (work / "looks.cat").string();
    cli.user_data = (work / "data").string();
    cli.seed = 7;
    cli.lang = "en";
    cli.stats = true;
    cli.width = 640;
    cli.height = 360;
    cli.gles = GetParam().gles;
    cli.quality = GetParam().quality;
    std::ostringstream out, err;
    ASSERT_EQ(game::run_script_file(cli, out, err), 0) << err.str();
    std::smatch m;
    const std::string text = out.str();
    ASSERT_TRUE(std::regex_search(
        text, m, std::regex(R"(stats: made after the first second: programs (\d+), images (\d+), draw states (\d+))")))
        << text;
    EXPECT_EQ(m[1].str(), "0") << "shader programs linked during play";
    EXPECT_EQ(m[2].str(), "0") << "images uploaded during play";
    EXPECT_EQ(m[3].str(), "0") << "states drawn for the first time during play (the driver builds code for each)";
    std::error_code ec;
    fs::remove_all(work, ec);
}

INSTANTIATE_TEST_SUITE_P(BothPathsEachPreset, Readiness,
                         ::testing::Values(Path{false, "high"}, Path{true, "high"}, Path{false, "medium"},
                                           Path{true, "medium"}, Path{false, "low"}, Path{true, "low"}),
                         [](const auto& info) {
                             return std::string(info.param.gles ? "GLES3_" : "GL33_") + info.param.quality;
                         });

}  // namespace
