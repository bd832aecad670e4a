// catrun: play in a window, headless, or run a test script (see --help).
#include <iostream>
#include <string>
#include <vector>

#include "game/options.h"
#include "game/play_loop.h"
#include "game/script_runner.h"

// Returns 2 for bad arguments or a rejected user-data folder, otherwise the chosen runner's
// result. Help comes before the folder check, so it works with a bad folder. A script takes
// precedence over `headless`: with both set, the script runner gets the options.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    game::CliOptions cli;
    std::string error;
    if (!game::parse_options(args, cli, error)) {
        std::cerr << "catrun: " << error << "\n" << game::usage_text();
        return 2;
    }
    if (cli.help) {
        std::cout << game::usage_text();
        return 0;
    }
    if (!cli.user_data.empty() && !game::check_user_data(cli.user_data, error)) {
        std::cerr << "catrun: " << error << "\n";
        return 2;
    }
    if (!cli.script.empty()) return game::run_script_file(cli, std::cout, std::cerr);
    if (cli.headless) return game::play_headless(cli, std::cout, std::cerr);
    return game::play_window(cli, std::cout, std::cerr);
}
