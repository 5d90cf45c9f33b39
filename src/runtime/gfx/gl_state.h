// The GL objects behind GlRenderer (private to the backend's .cpp files).
#pragma once

#include "runtime/gfx/gl_renderer.h"

#include <epoxy/gl.h>

#include <string>
#include <vector>

namespace rt {

constexpr int texture_surface_base = 1 << 20;
constexpr int texture_font_base = 1 << 21;
constexpr std::size_t batch_vertices = 6 * 8192;

struct GlSampler {
    std::string name;
    GLint location = -1;
    int unit = 1;
    int texture = -1;
};

struct GlProgram {
    std::string name;
    GLuint program = 0;
    GLint projection = -1;
    GLint texture = -1;
    std::vector<GlSampler> samplers;
};

struct GlUniform {
    int shader = -1;
    GLint location = -1;
};

struct GlSurface {
    GLuint fbo = 0, tex = 0;
    int width = 0, height = 0;
    bool alive = false;
};

struct GlBuffer {
    GLuint vao = 0, vbo = 0;
    int count = 0;
    bool frozen = false, alive = false;
};

struct GlRenderer::Gl {
    GLuint vao = 0, vbo = 0;
    std::size_t vbo_vertices = 0;  // what vbo holds; grown for a list longer than a batch
    std::vector<Vertex> batch;
    int batch_texture = -2;
    GLuint white = 0;
    std::vector<GLuint> page_tex;
    std::vector<unsigned char> page_texel_bytes;  // 2 or 4, as each page went up
    std::vector<bool> page_smooth;
    std::vector<GLuint> font_tex;
    std::vector<GlProgram> programs;  // [0] is the default sprite shader
    // The default shader's twin for what has no texture: the vertex colour, nothing sampled
    // (a software rasteriser pays for every texture read, even of one white pixel).
    GlProgram colour_only;
    std::vector<GlUniform> uniforms;
    std::vector<GlSurface> surfaces;  // [0] is the application surface
    GlSurface display;
    std::vector<GlBuffer> buffers;
    Matrix projection;                // room (or surface) pixels to clip space
    int target_w = 1, target_h = 1;
    bool mask[4] = {true, true, true, true};
};

GLuint compile_program(const std::string& vertex, const std::string& fragment, std::string& error);
void vertex_layout();  // attributes of Vertex on the bound VAO/VBO

}  // namespace rt
