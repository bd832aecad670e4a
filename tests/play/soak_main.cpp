// soak: the random player on one seed for a given simulated time, in a
// fresh user-data folder. Prints what it played and every finding; exits 1
// when there was one. tools/soak.sh runs it over many seeds.
//   soak SEED HOURS
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>

#include "tests/play/random_play.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: soak SEED HOURS\n";
        return 2;
    }
    char* end = nullptr;
    const unsigned long long seed = std::strtoull(argv[1], &end, 10);
    const double hours = std::strtod(argv[2], nullptr);
    if (*end != '\0' || !(hours > 0)) {
        std::cerr << "soak: SEED is a whole number and HOURS a positive number\n";
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("catrun-soak-" + std::to_string(seed) + "-" +
                                                      std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    int findings = 0;
    {
        play::RandomPlayer player(dir.string(), seed);
        if (!player.play_for(hours * 3600)) return 1;
        const play::PlayStats& s = player.stats();
        for (const play::Finding& f : player.findings())
            std::cout << "seed " << seed << " finding at " << f.at_seconds << " s: " << f.what << "\n";
        findings = int(player.findings().size());
        std::cout << "seed " << seed << ": " << s.simulated_seconds / 3600 << " simulated hours, " << s.sequences
                  << " sequences, " << s.actions << " actions, " << s.runs << " runs, " << s.deaths << " deaths, "
                  << s.continues << " continues, " << s.doubles << " doubled, " << s.shop_visits << " shop actions, "
                  << s.backgrounds << " backgrounds, " << s.app_restarts << " app restarts, " << s.saves_checked
                  << " saves checked, " << findings << " findings\n";
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return findings == 0 ? 0 : 1;
}
