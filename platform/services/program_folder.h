#pragma once
// Where the running program's own files are: the folder of its binary.
#include <string>

namespace plat {

// The folder that holds the running program, without a trailing slash;
// empty when the system cannot tell.
std::string program_folder();

}  // namespace plat
