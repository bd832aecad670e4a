// Each graphics preset keeps its look: moments of a run are rendered on both
// GL paths and compared, in blocks of 20 x 20 pixels, with pictures of the
// same moments kept in tests/screens/looks/. The same objects in the same
// colours, within what the two paths and repeated runs differ by; a failing
// picture is kept beside the test.
//
// After a deliberate change of the looks, render the moments again and keep
// them as the new pictures:
//   CATRUN_UPDATE_LOOKS=1 build-test/tests/screen_tests --gtest_filter='*PresetLooks*GL33*'
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "game/options.h"
#include "game/script_runner.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/image.h"
#include "platform/render/resources.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBlock = 20;  // pixels of a 1280 x 720 shot per compared block

// On Mesa's rasteriser the two GL paths and repeated runs agree to 0.004 in
// every block, and keeping a picture in 8 bits rounds by up to 0.002 more. A
// cat with half its rim light moves a few blocks by 0.06 to 0.12, a missing
// cat or label by 0.1 to 0.8: another look, not noise.
constexpr double kMeanLimit = 0.004;   // mean block difference
constexpr double kOffBy = 0.02;        // a block this far off counts as off
constexpr double kOffShare = 0.005;    // share of the blocks that may be off (11 of 2304)
constexpr double kWorstLimit = 0.04;   // largest block difference

// The run under the X-ray sweep, the run after it, a run with the sonar
// prosthesis and the score boost's shield, and the black and white of a
// last chance.
const char* kScripts[] = {
    "wait 3.5\nset G.first_play false\npress Menu/play\nwait 1.0\nshot OUT/sweep.png\nwait 3.5\nshot OUT/run.png\n",
    "frames 1\nset G.first_play false\nset G.EchoBuy true\nset G.EchoActive true\nset G.EchoLVL 3\n"
    "set G.scoreboost 7354\npress Menu/play\npress HUD/Scoreboost\nwait 2.5\nshot OUT/echo.png\n",
    "frames 1\nset G.first_play false\npress Menu/play\nwait 1\nset loc/tonnel_old_main.z -10\n"
    "set loc/tonnel_old_main/objects/bochka1.position [0, 0, 10.3]\ndraws 5 0\nframes 1\n"
    "set G.collidecat false\nwait 1.5\nshot OUT/chance.png\n",
};
const char* kShots[] = {"sweep", "run", "echo", "chance"};

struct Blocks {
    int w = 0, h = 0;
    std::vector<float> rgb;  // mean colour of each block, 0..1
};

Blocks blocks_of(const plat::Texture& t) {
    Blocks b;
    b.w = t.width / kBlock;
    b.h = t.height / kBlock;
    b.rgb.assign(std::size_t(b.w) * b.h * 3, 0.f);
    for (int y = 0; y < b.h * kBlock; ++y)
        for (int x = 0; x < b.w * kBlock; ++x)
            for (int c = 0; c < 3; ++c)
                b.rgb[(std::size_t(y / kBlock) * b.w + x / kBlock) * 3 + c] +=
                    t.rgba[(std::size_t(y) * t.width + x) * 4 + c] / (255.f * kBlock * kBlock);
    return b;
}

// Blocks as a small picture, one pixel each.
bool save_blocks(const Blocks& b, const std::string& path) {
    std::vector<unsigned char> px(std::size_t(b.w) * b.h * 4, 255);
    for (std::size_t i = 0; i < std::size_t(b.w) * b.h; ++i)
        for (int c = 0; c < 3; ++c) px[i * 4 + c] = static_cast<unsigned char>(std::lround(b.rgb[i * 3 + c] * 255));
    return plat::save_png(path, px, b.w, b.h);
}

struct Param {
    bool gles;
    const char* name;
};
void PrintTo(const Param& p, std::ostream* os) { *os << p.name; }

class PresetLooks : public ::testing::TestWithParam<Param> {
protected:
    // Failed checks of this test so far, so that only a shot that failed is kept.
    static int failures() {
        const auto* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
        int n = 0;
        for (int i = 0; i < result->total_part_count(); ++i) n += result->GetTestPartResult(i).failed();
        return n;
    }
};

TEST_P(PresetLooks, EachPresetShowsTheSameObjectsInTheSameColours) {
    const bool update = std::getenv("CATRUN_UPDATE_LOOKS") != nullptr;
    const fs::path refs = fs::path(CATRUN_SOURCE_DIR) / "tests/screens/looks";
    const fs::path work = fs::temp_directory_path() / ("catrun-looks-" + std::to_string(std::random_device{}()));
    for (const char* preset : {"high", "medium", "low"}) {
        SCOPED_TRACE(preset);
        const fs::path out = work / preset;
        fs::create_directories(out);
        for (const char* text : kScripts) {
            const fs::path data = out / "data";
            fs::remove_all(data);
            fs::create_directories(data);
            std::ofstream(data / "cat_released.json")
                << "{\"/root/G\":{\"first_play\":false,\"quality\":\"" << preset << "\"}}";
            std::string script = text;
            for (std::size_t at; (at = script.find("OUT")) != std::string::npos;) script.replace(at, 3, out.string());
            std::ofstream(out / "looks.cat") << script;
            game::CliOptions cli;
            cli.script = (out / "looks.cat").string();
            cli.user_data = data.string();
            cli.seed = 5;
            cli.lang = "en";
            cli.gles = GetParam().gles;
            std::ostringstream log;
            ASSERT_EQ(game::run_script_file(cli, log, log), 0) << log.str();
        }
        for (const char* shot : kShots) {
            SCOPED_TRACE(shot);
            plat::Texture now;
            ASSERT_TRUE(plat::load_image_file((out / (std::string(shot) + ".png")).string(), now));
            const Blocks b = blocks_of(now);
            const fs::path ref_file = refs / (std::string(preset) + "_" + shot + ".png");
            if (update) {
                ASSERT_TRUE(save_blocks(b, ref_file.string()));
                continue;
            }
            const int failures_before = failures();
            plat::Texture ref_px;
            ASSERT_TRUE(plat::load_image_file(ref_file.string(), ref_px)) << ref_file;
            ASSERT_EQ(ref_px.width, b.w);
            ASSERT_EQ(ref_px.height, b.h);
            double sum = 0, worst = 0;
            int off = 0;
            const std::size_t n = std::size_t(b.w) * b.h;
            for (std::size_t i = 0; i < n; ++i) {
                double d = 0;
                for (int c = 0; c < 3; ++c) d = std::max(d, double(std::fabs(b.rgb[i * 3 + c] - ref_px.rgba[i * 4 + c] / 255.f)));
                sum += d;
                worst = std::max(worst, d);
                off += d > kOffBy;
            }
            const double mean = sum / double(n);
            EXPECT_LT(mean, kMeanLimit) << "mean block difference";
            EXPECT_LT(double(off) / double(n), kOffShare) << "share of blocks off by more than " << kOffBy;
            EXPECT_LT(worst, kWorstLimit) << "largest block difference";
            if (failures() > failures_before)
                fs::copy_file(out / (std::string(shot) + ".png"),
                              std::string(GetParam().name) + "_" + preset + "_" + shot + ".png",
                              fs::copy_options::overwrite_existing);
            std::printf("[   INFO   ] %s %s %s: mean %.4f (< %.3f), worst %.3f (< %.2f), %d blocks off by > %.2f (< %d)\n",
                        GetParam().name, preset, shot, mean, kMeanLimit, worst, kWorstLimit, off, kOffBy,
                        int(std::ceil(kOffShare * double(n))));
        }
    }
    std::error_code ec;
    fs::remove_all(work, ec);
}

INSTANTIATE_TEST_SUITE_P(BothPaths, PresetLooks, ::testing::Values(Param{false, "GL33"}, Param{true, "GLES3"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
