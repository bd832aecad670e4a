/*
 * Turns shader file names into text, and text into linked GL programs. ShaderSource resolves a
 * name once, trying the disk and then the built-in table, and keeps the answer. Program::build
 * takes pointers to such texts, assembles one source per stage, compiles both and links them.
 * Failures are appended to the caller's log, and a Program gives up its earlier GL object only
 * once the new one has linked.
 */
#include "platform/render/gl/gl_shader.h"

#include <fstream>
#include <sstream>
#include <utility>

namespace plat::gl {

namespace {
struct Builtin {
    const char* name;
    const char* text;
};
const Builtin kBuiltins[] = {
#include "platform/render/gl/builtin_shaders.inc"
};
}  // namespace

const char* builtin_shader(std::string_view file) {
    for (const Builtin& b : kBuiltins)
        if (file == b.name) return b.text;
    return nullptr;
}

std::vector<std::string> builtin_shader_names() {
    std::vector<std::string> names;
    for (const Builtin& b : kBuiltins) names.emplace_back(b.name);
    return names;
}

// Later lookups do not move an entry already in the map, so build() can be handed pointers to
// several texts at once. A name found nowhere is kept too, with empty text, and is not looked for
// again.
const std::string& ShaderSource::text(const std::string& file) {
    auto it = cache_.find(file);
    if (it != cache_.end()) return it->second.text;
    Entry e;
    if (!root_.empty()) {
        std::ifstream in(root_ + "/shaders/" + file, std::ios::binary);
        if (in) {
            std::ostringstream ss;
            ss << in.rdbuf();
            e.text = ss.str();
            e.disk = true;
        }
    }
    // The flag decides, not the text: an empty file on disk still hides the built-in copy, and
    // build() then refuses it.
    if (!e.disk) {
        if (const char* b = builtin_shader(file)) e.text = b;
    }
    return cache_.emplace(file, std::move(e)).first->second.text;
}

bool ShaderSource::from_disk(const std::string& file) const {
    auto it = cache_.find(file);
    return it != cache_.end() && it->second.disk;
}

int ShaderSource::files_from_disk() const {
    int n = 0;
    for (const auto& [name, e] : cache_) n += e.disk;
    return n;
}

int ShaderSource::files_built_in() const {
    int n = 0;
    // A name found nowhere has empty text and counts neither here nor as a disk file.
    for (const auto& [name, e] : cache_) n += !e.disk && !e.text.empty();
    return n;
}

std::string shader_header(bool gles) {
    return gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
}

Program::~Program() {
    if (id_ && functions_loaded()) glDeleteProgram(id_);
}

Program& Program::operator=(Program&& o) noexcept {
    if (this != &o) {
        if (id_ && functions_loaded()) glDeleteProgram(id_);
        id_ = std::exchange(o.id_, 0);
    }
    return *this;
}

namespace {

GLuint compile(GLenum stage, const std::string& source, std::string& log) {
    GLuint s = glCreateShader(stage);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // Keeps at least one character when the driver reports no log, so the stage is still named
        // in the message.
        std::string msg(std::size_t(len > 1 ? len : 1), '\0');
        glGetShaderInfoLog(s, len, nullptr, msg.data());
        log += (stage == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + msg;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

std::string assemble(bool gles, const std::string& defines, const std::vector<const std::string*>& parts) {
    // An #extension line must come before any statement, the header's
    // precision one included: such lines of the defines go first.
    const std::string header = shader_header(gles);
    std::string extensions, rest;
    std::size_t at = 0;
    // Each line keeps its newline, and the last may lack one. From "#define A\n#extension X\n" the
    // first 10 characters go to rest and the next 13 to extensions; order within each group is
    // kept.
    while (at < defines.size()) {
        std::size_t end = defines.find('\n', at);
        end = end == std::string::npos ? defines.size() : end + 1;
        std::string& to = defines.compare(at, 10, "#extension") == 0 ? extensions : rest;
        to.append(defines, at, end - at);
        at = end;
    }
    const std::size_t version_end = header.find('\n') + 1;
    std::string out(header, 0, version_end);
    out += extensions;
    out.append(header, version_end, std::string::npos);
    out += rest;
    for (const std::string* p : parts) {
        out += *p;
        // Stops a file without a final line break from running into the next one's first line.
        out += '\n';
    }
    return out;
}

}  // namespace

bool Program::build(bool gles, const std::string& defines, const std::vector<const std::string*>& vertex_parts,
                    const std::vector<const std::string*>& fragment_parts, std::string& log) {
    for (auto* parts : {&vertex_parts, &fragment_parts})
        for (const std::string* p : *parts)
            if (!p || p->empty()) {
                log += "missing shader file\n";
                return false;
            }
    GLuint vs = compile(GL_VERTEX_SHADER, assemble(gles, defines, vertex_parts), log);
    GLuint fs = compile(GL_FRAGMENT_SHADER, assemble(gles, defines, fragment_parts), log);
    // Both stages are compiled before this test, so one failed build logs the errors of both.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // GL only marks an attached shader for deletion; it goes when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::string msg(std::size_t(len > 1 ? len : 1), '\0');
        glGetProgramInfoLog(p, len, nullptr, msg.data());
        log += "link: " + msg;
        glDeleteProgram(p);
        return false;
    }
    // Uniform locations belong to the old program, so they must be asked for again after a
    // rebuild.
    if (id_) glDeleteProgram(id_);
    id_ = p;
    return true;
}

}  // namespace plat::gl
