#pragma once
// Shader text lookup and program building. Shader files carry no #version
// line: the program gets the one for its context (GLSL 330 core or GLSL ES
// 300), then its feature #defines, then the files in order.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/gl/gl_api.h"

namespace plat::gl {

// The copy of shaders/*.glsl built into the binary; nullptr for an unknown name.
const char* builtin_shader(std::string_view file);
std::vector<std::string> builtin_shader_names();

// Finds shader files in <asset_root>/shaders/, falling back to the built-in
// copy file by file, and remembers what it read.
class ShaderSource {
public:
    explicit ShaderSource(std::string asset_root) : root_(std::move(asset_root)) {}
    // Empty when the file is neither on disk nor built in.
    const std::string& text(const std::string& file);
    bool from_disk(const std::string& file) const;  // after text(file)
    int files_from_disk() const;
    int files_built_in() const;

private:
    struct Entry {
        std::string text;
        bool disk = false;
    };
    std::string root_;
    std::map<std::string, Entry> cache_;
};

// The first lines of every shader for this context.
std::string shader_header(bool gles);

class Program {
public:
    Program() = default;
    ~Program();
    Program(Program&& o) noexcept : id_(o.id_) { o.id_ = 0; }
    Program& operator=(Program&& o) noexcept;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Compiles and links; on failure returns false and fills `log`.
    bool build(bool gles, const std::string& defines, const std::vector<const std::string*>& vertex_parts,
               const std::vector<const std::string*>& fragment_parts, std::string& log);
    GLuint id() const { return id_; }
    GLint uniform(const char* name) const { return id_ ? glGetUniformLocation(id_, name) : -1; }

private:
    GLuint id_ = 0;
};

}  // namespace plat::gl
