// Shaders and vertex buffers of the GL backend.
#include "runtime/gfx/gl_renderer.h"
#include "runtime/gfx/gl_state.h"
#include "runtime/gfx/shader_sources.h"
#include "runtime/kernel/log.h"

#include <algorithm>

namespace rt {
namespace {

// Turns GLSL source into programs and keeps the shaders, uniforms, samplers and vertex buffers
// that callers name by integer handle. Shader, uniform and buffer handles are positions in the
// vectors of gl_, so entries stay in place once added. A caller makes a shader, looks up its
// uniforms and samplers for handles, then sets values through those. Shader, uniform and stage
// changes call flush() first, so that quads already batched are drawn with the old state. Vertex
// buffers bypass the batch: each has its own VAO, and the shared one is bound again after use.
GLuint compile(GLenum kind, const std::string& src, std::string& error) {
    GLuint s = glCreateShader(kind);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// Returns 0 on failure with the driver's log in `error`; GL never gives 0 as a program name. On
// success the caller owns the program.
GLuint compile_program(const std::string& vertex, const std::string& fragment, std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    // Attribute locations take effect at link time, so they are bound before glLinkProgram. Fixing
    // the same three for each program lets one VAO work with any of them.
    glBindAttribLocation(prog, 0, "a_position");
    glBindAttribLocation(prog, 1, "a_texcoord");
    glBindAttribLocation(prog, 2, "a_colour");
    glLinkProgram(prog);
    // An attached shader is only marked for deletion here and goes when its program does, so this
    // is right for both link outcomes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(prog, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        glDeleteProgram(prog);
        return 0;
    }
    return prog;
}

// The name is the key: a known name returns its handle without looking at the new sources. A
// failed compile returns -1 and stores nothing, so a later call with that name compiles again.
int GlRenderer::shader_create(std::string_view name, std::string_view fragment, std::string_view vertex) {
    const int existing = shader_find(name);
    if (existing >= 0) return existing;
    std::string error;
    const GLuint prog = compile_program(vertex.empty() ? vertex_shader_source() : std::string(vertex),
                                        std::string(fragment), error);
    if (!prog) {
        if (log_) log_->error("shader " + std::string(name) + " does not compile: " + error);
        return -1;
    }
    GlProgram p;
    p.name = std::string(name);
    p.program = prog;
    // Either location may be -1 when the source does not use that uniform; GL ignores values sent
    // to location -1.
    p.projection = glGetUniformLocation(prog, "u_projection");
    p.texture = glGetUniformLocation(prog, "u_texture");
    gl_->programs.push_back(std::move(p));
    return static_cast<int>(gl_->programs.size()) - 1;
}

int GlRenderer::shader_find(std::string_view name) const {
    // Starts at 1 because slot 0 is the default sprite shader, which is chosen by -1 and not by
    // name.
    for (std::size_t i = 1; i < gl_->programs.size(); ++i)
        if (gl_->programs[i].name == name) return static_cast<int>(i);
    return -1;
}

void GlRenderer::shader_set(int shader) {
    // Zero, negative and unknown handles all become -1, so shader_set(0) and shader_reset()
    // compare equal below and cause no needless flush.
    const int s = (shader > 0 && shader < static_cast<int>(gl_->programs.size())) ? shader : -1;
    if (s == shader_) return;
    flush();
    shader_ = s;
}

// Returns a position in gl_->uniforms, not the GL location, because a location means nothing
// without its program. Looking up a name again appends another entry for the same location. GL
// also reports -1 for a uniform that is declared but unused, hence a warning and not an error.
int GlRenderer::shader_uniform(int shader, std::string_view name) {
    if (shader <= 0 || shader >= static_cast<int>(gl_->programs.size())) return -1;
    const GLint loc = glGetUniformLocation(gl_->programs[static_cast<std::size_t>(shader)].program, std::string(name).c_str());
    if (loc < 0) {
        if (log_) log_->once("uniform:" + gl_->programs[static_cast<std::size_t>(shader)].name + ":" + std::string(name),
                             Log::Level::warning,
                             "shader " + gl_->programs[static_cast<std::size_t>(shader)].name + " has no uniform " + std::string(name));
        return -1;
    }
    gl_->uniforms.push_back(GlUniform{shader, loc});
    return static_cast<int>(gl_->uniforms.size()) - 1;
}

void GlRenderer::shader_set_float(int uniform, std::span<const float> v) {
    if (uniform < 0 || uniform >= static_cast<int>(gl_->uniforms.size()) || v.empty()) return;
    flush();
    const GlUniform& u = gl_->uniforms[static_cast<std::size_t>(uniform)];
    // glUniform* writes to the program in use, and the uniform's shader need not be the one in
    // shader_.
    glUseProgram(gl_->programs[static_cast<std::size_t>(u.shader)].program);
    // The span's length picks the GLSL type: 2 values set a vec2, and 4 or more set a vec4 from
    // the first four.
    switch (v.size()) {
        case 1: glUniform1f(u.location, v[0]); break;
        case 2: glUniform2f(u.location, v[0], v[1]); break;
        case 3: glUniform3f(u.location, v[0], v[1], v[2]); break;
        default: glUniform4f(u.location, v[0], v[1], v[2], v[3]); break;
    }
}

void GlRenderer::shader_set_int(int uniform, std::span<const int> v) {
    if (uniform < 0 || uniform >= static_cast<int>(gl_->uniforms.size()) || v.empty()) return;
    flush();
    const GlUniform& u = gl_->uniforms[static_cast<std::size_t>(uniform)];
    glUseProgram(gl_->programs[static_cast<std::size_t>(u.shader)].program);
    switch (v.size()) {
        case 1: glUniform1i(u.location, v[0]); break;
        case 2: glUniform2i(u.location, v[0], v[1]); break;
        case 3: glUniform3i(u.location, v[0], v[1], v[2]); break;
        default: glUniform4i(u.location, v[0], v[1], v[2], v[3]); break;
    }
}

void GlRenderer::shader_set_float_array(int uniform, std::span<const float> v) {
    if (uniform < 0 || uniform >= static_cast<int>(gl_->uniforms.size()) || v.empty()) return;
    flush();
    const GlUniform& u = gl_->uniforms[static_cast<std::size_t>(uniform)];
    glUseProgram(gl_->programs[static_cast<std::size_t>(u.shader)].program);
    // The count is in floats, so a span of 8 fills eight elements of a float array.
    glUniform1fv(u.location, static_cast<GLsizei>(v.size()), v.data());
}

int GlRenderer::shader_sampler(int shader, std::string_view name) {
    if (shader <= 0 || shader >= static_cast<int>(gl_->programs.size())) return -1;
    GlProgram& p = gl_->programs[static_cast<std::size_t>(shader)];
    // Known names are searched before the limit is checked, so they are still found when the table
    // is full. A handle packs shader and index: the second sampler of shader 3 is 3 * 64 + 1 =
    // 193, which texture_set_stage() splits into 193 / 64 = 3 and 193 % 64 = 1.
    for (std::size_t i = 0; i < p.samplers.size(); ++i)
        if (p.samplers[i].name == name) return shader * 64 + static_cast<int>(i);
    const GLint loc = glGetUniformLocation(p.program, std::string(name).c_str());
    if (loc < 0 || p.samplers.size() >= 7) return -1;
    // The unit is the index plus one. With at most seven samplers the units are 1 to 7, and unit 0
    // is never handed out.
    p.samplers.push_back(GlSampler{std::string(name), loc, static_cast<int>(p.samplers.size()) + 1, -1});
    return shader * 64 + static_cast<int>(p.samplers.size()) - 1;
}

void GlRenderer::texture_set_stage(int sampler, int texture) {
    if (sampler < 0) return;
    const int shader = sampler / 64, i = sampler % 64;
    if (shader <= 0 || shader >= static_cast<int>(gl_->programs.size())) return;
    GlProgram& p = gl_->programs[static_cast<std::size_t>(shader)];
    if (i >= static_cast<int>(p.samplers.size())) return;
    flush();
    // Only the texture number is recorded; nothing is bound here.
    p.samplers[static_cast<std::size_t>(i)].texture = texture;
}

int GlRenderer::vertex_buffer_create() {
    GlBuffer b;
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(1, &b.vbo);
    glBindVertexArray(b.vao);
    // The VBO must be bound before vertex_layout(), since the VAO remembers which buffer its
    // attributes read from.
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    vertex_layout();
    glBindVertexArray(gl_->vao);
    b.alive = true;
    gl_->buffers.push_back(b);
    return static_cast<int>(gl_->buffers.size()) - 1;
}

void GlRenderer::vertex_buffer_write(int buffer, std::span<const Vertex> vertices) {
    if (buffer < 0 || buffer >= static_cast<int>(gl_->buffers.size())) return;
    GlBuffer& b = gl_->buffers[static_cast<std::size_t>(buffer)];
    if (!b.alive) return;
    if (b.frozen) {
        if (log_) log_->once("vb-frozen", Log::Level::warning, "a frozen vertex buffer was written to");
        return;
    }
    // No flush is needed: batched quads do not read this buffer, and draws already submitted keep
    // the old data. The array buffer binding is not VAO state, so the VAO in use is unharmed.
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(), GL_STREAM_DRAW);
    // Each write replaces the whole contents, so the count is set, not added to. An empty span
    // leaves 0, and submitting then draws nothing.
    b.count = static_cast<int>(vertices.size());
}

void GlRenderer::vertex_buffer_freeze(int buffer) {
    if (buffer < 0 || buffer >= static_cast<int>(gl_->buffers.size())) return;
    // Nothing clears the flag short of freeing the buffer.
    gl_->buffers[static_cast<std::size_t>(buffer)].frozen = true;
}

void GlRenderer::vertex_buffer_submit(int buffer, Primitive prim, int texture, int first, int count) {
    if (buffer < 0 || buffer >= static_cast<int>(gl_->buffers.size())) return;
    const GlBuffer& b = gl_->buffers[static_cast<std::size_t>(buffer)];
    // Keeps the range inside the buffer. With 10 vertices, first 4 and count -1 or 20 both give 6;
    // first 12 becomes 10 and leaves 0, which returns below.
    first = std::clamp(first, 0, b.count);
    count = count < 0 ? b.count - first : std::min(count, b.count - first);
    if (!b.alive || count <= 0) return;
    // Quads batched earlier must reach the target before this draw to keep the drawing order.
    flush();
    glBindVertexArray(b.vao);
    GLenum mode = GL_TRIANGLES;
    switch (prim) {
        case Primitive::triangle_list: mode = GL_TRIANGLES; break;
        case Primitive::triangle_strip: mode = GL_TRIANGLE_STRIP; break;
        case Primitive::line_list: mode = GL_LINES; break;
        case Primitive::line_strip: mode = GL_LINE_STRIP; break;
        case Primitive::point_list: mode = GL_POINTS; break;
    }
    // The vertex pointer is null because the data is already in the buffer's VBO.
    draw_array(mode, nullptr, static_cast<std::size_t>(count), texture, matrix_, static_cast<std::size_t>(first));
    glBindVertexArray(gl_->vao);
}

void GlRenderer::vertex_buffer_free(int buffer) {
    if (buffer < 0 || buffer >= static_cast<int>(gl_->buffers.size())) return;
    GlBuffer& b = gl_->buffers[static_cast<std::size_t>(buffer)];
    if (!b.alive) return;
    glDeleteBuffers(1, &b.vbo);
    glDeleteVertexArrays(1, &b.vao);
    // The slot stays, dead and with count 0, so the other handles keep their meaning.
    b = GlBuffer{};
}

int GlRenderer::vertex_buffer_count(int buffer) const {
    if (buffer < 0 || buffer >= static_cast<int>(gl_->buffers.size())) return 0;
    return gl_->buffers[static_cast<std::size_t>(buffer)].count;
}

}  // namespace rt
