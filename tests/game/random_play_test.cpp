// A short run of the random player over a few seeds: the same checks as the
// long soak (tools/soak.sh), kept short enough for every test run.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "tests/play/random_play.h"

namespace {

class RandomPlay : public ::testing::TestWithParam<int> {};

TEST_P(RandomPlay, TenMinutesKeepEveryInvariant) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("catrun-play-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    {
        play::RandomPlayer player(dir.string(), std::uint64_t(GetParam()));
        ASSERT_TRUE(player.play_for(10 * 60));
        for (const play::Finding& f : player.findings()) ADD_FAILURE() << "at " << f.at_seconds << " s: " << f.what;
        const play::PlayStats& s = player.stats();
        // The player got around: runs, deaths, the shop, leaving the app.
        EXPECT_GT(s.runs, 3);
        EXPECT_GT(s.deaths, 0);
        EXPECT_GT(s.sequences, 10);
        EXPECT_GT(s.saves_checked, 0);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomPlay, ::testing::Values(1, 2, 3));

}  // namespace
