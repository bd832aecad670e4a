#pragma once
// Where the game's data is (scenes/, translations/, materials/, shaders/ and
// the generated sprites/, textures/, sounds/, fonts/ in one folder), found
// at run time so that a build or an installed tree runs from anywhere.
#include <string>

namespace game {

// The folder named by the environment variable CATRUN_DATA when it is set;
// else `data/` beside the program (the build tree, an unpacked archive, the
// web page's packed files); else `../share/catrun` beside it (an installed
// tree). Empty when none of them holds the game's scenes.
std::string find_data_folder();

// The same, worked out once and kept: the default of the game's options.
const std::string& data_folder();

}  // namespace game
