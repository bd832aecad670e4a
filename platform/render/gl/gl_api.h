/*
 * Declares the GL calls the renderer uses from a single table, PLAT_GL_FUNCTIONS, which is
 * expanded here into declarations and in gl_api.cpp into definitions and the loading code. A new
 * call therefore needs just one new row, whose name must be the exact GL name because it is turned
 * into the lookup string. The third column decides whether a failed lookup fails the whole load.
 * Rows marked false, such as glInvalidateFramebuffer, can still be null after a successful load,
 * so test them before calling. A context must be current before load_functions runs, and no entry
 * point may be called before that.
 */
#pragma once
// Our own OpenGL entry points, fetched through SDL_GL_GetProcAddress so one
// binary runs on desktop GL 3.3 core and on GLES 3.0 (EGL) alike. The Khronos
// GLES 3 header is used for types and constants only; the pointers live in
// plat::gl so they never clash with a driver's exported symbols.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>

namespace plat::gl {

// X(type, name, required)
#define PLAT_GL_FUNCTIONS(X)                                                   \
    X(PFNGLGETSTRINGPROC, glGetString, true)                                   \
    X(PFNGLGETSTRINGIPROC, glGetStringi, true)                                 \
    X(PFNGLGETINTEGERVPROC, glGetIntegerv, true)                               \
    X(PFNGLGETERRORPROC, glGetError, true)                                     \
    X(PFNGLENABLEPROC, glEnable, true)                                         \
    X(PFNGLDISABLEPROC, glDisable, true)                                       \
    X(PFNGLVIEWPORTPROC, glViewport, true)                                     \
    X(PFNGLSCISSORPROC, glScissor, true)                                       \
    X(PFNGLCLEARCOLORPROC, glClearColor, true)                                 \
    X(PFNGLCLEARPROC, glClear, true)                                           \
    X(PFNGLCLEARBUFFERFVPROC, glClearBufferfv, true)                           \
    X(PFNGLCLEARDEPTHFPROC, glClearDepthf, false)                              \
    X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate, true)                   \
    X(PFNGLBLENDEQUATIONSEPARATEPROC, glBlendEquationSeparate, true)           \
    X(PFNGLDEPTHMASKPROC, glDepthMask, true)                                   \
    X(PFNGLDEPTHFUNCPROC, glDepthFunc, true)                                   \
    X(PFNGLCULLFACEPROC, glCullFace, true)                                     \
    X(PFNGLFRONTFACEPROC, glFrontFace, true)                                   \
    X(PFNGLCOLORMASKPROC, glColorMask, true)                                   \
    X(PFNGLGENTEXTURESPROC, glGenTextures, true)                               \
    X(PFNGLDELETETEXTURESPROC, glDeleteTextures, true)                         \
    X(PFNGLBINDTEXTUREPROC, glBindTexture, true)                               \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture, true)                           \
    X(PFNGLTEXIMAGE2DPROC, glTexImage2D, true)                                 \
    X(PFNGLTEXPARAMETERIPROC, glTexParameteri, true)                           \
    X(PFNGLGENERATEMIPMAPPROC, glGenerateMipmap, true)                         \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei, true)                               \
    X(PFNGLGENBUFFERSPROC, glGenBuffers, true)                                 \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers, true)                           \
    X(PFNGLBINDBUFFERPROC, glBindBuffer, true)                                 \
    X(PFNGLBUFFERDATAPROC, glBufferData, true)                                 \
    X(PFNGLBUFFERSUBDATAPROC, glBufferSubData, true)                           \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays, true)                       \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays, true)                 \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray, true)                       \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray, true)       \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer, true)               \
    X(PFNGLDRAWELEMENTSPROC, glDrawElements, true)                             \
    X(PFNGLDRAWARRAYSPROC, glDrawArrays, true)                                 \
    X(PFNGLCREATESHADERPROC, glCreateShader, true)                             \
    X(PFNGLSHADERSOURCEPROC, glShaderSource, true)                             \
    X(PFNGLCOMPILESHADERPROC, glCompileShader, true)                           \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv, true)                               \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog, true)                     \
    X(PFNGLDELETESHADERPROC, glDeleteShader, true)                             \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram, true)                           \
    X(PFNGLATTACHSHADERPROC, glAttachShader, true)                             \
    X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation, true)                 \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram, true)                               \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv, true)                             \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog, true)                   \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram, true)                           \
    X(PFNGLUSEPROGRAMPROC, glUseProgram, true)                                 \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation, true)                 \
    X(PFNGLUNIFORM1IPROC, glUniform1i, true)                                   \
    X(PFNGLUNIFORM1FPROC, glUniform1f, true)                                   \
    X(PFNGLUNIFORM2FPROC, glUniform2f, true)                                   \
    X(PFNGLUNIFORM3FPROC, glUniform3f, true)                                   \
    X(PFNGLUNIFORM4FPROC, glUniform4f, true)                                   \
    X(PFNGLUNIFORMMATRIX3FVPROC, glUniformMatrix3fv, true)                     \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv, true)                     \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers, true)                       \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers, true)                 \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer, true)                       \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D, true)             \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer, true)       \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus, true)         \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers, true)                     \
    X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers, true)               \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer, true)                     \
    X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage, true)               \
    X(PFNGLDRAWBUFFERSPROC, glDrawBuffers, true)                               \
    X(PFNGLREADBUFFERPROC, glReadBuffer, true)                                 \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer, true)                       \
    X(PFNGLREADPIXELSPROC, glReadPixels, true)                                 \
    X(PFNGLINVALIDATEFRAMEBUFFERPROC, glInvalidateFramebuffer, false)          \
    X(PFNGLFINISHPROC, glFinish, true)                                         \
    X(PFNGLFLUSHPROC, glFlush, true)                                           \
    X(PFNGLFENCESYNCPROC, glFenceSync, true)                                   \
    X(PFNGLCLIENTWAITSYNCPROC, glClientWaitSync, true)                         \
    X(PFNGLDELETESYNCPROC, glDeleteSync, true)                                 \
    X(PFNGLGENSAMPLERSPROC, glGenSamplers, true)                               \
    X(PFNGLDELETESAMPLERSPROC, glDeleteSamplers, true)                         \
    X(PFNGLBINDSAMPLERPROC, glBindSampler, true)                               \
    X(PFNGLSAMPLERPARAMETERIPROC, glSamplerParameteri, true)

// Each row becomes a line such as `extern PFNGLFINISHPROC glFinish;`, with the third column
// ignored. The `extern` matters: without it every source file that includes this header would
// define its own copy and linking would fail, while gl_api.cpp holds the one definition. Code
// inside plat::gl that writes glFinish() finds this pointer by ordinary name lookup, so call sites
// read like plain GL. There is one set of pointers for the whole process, not one per context, and
// a later load_functions overwrites them.
#define PLAT_GL_DECLARE(type, name, required) extern type name;
PLAT_GL_FUNCTIONS(PLAT_GL_DECLARE)
#undef PLAT_GL_DECLARE

// Fetches every entry point for the current context. False when a required
// one is missing (`missing` then names it). Call after making a context current.
bool load_functions(const char** missing = nullptr);
// True once the latest load_functions has gone through the whole table; false before the first
// call and after a failed one. A failed load can leave some pointers filled: if glGetIntegerv, the
// third row, is missing, glGetString and glGetStringi are already set, yet this returns false.
// Cleanup code that may run without a successful load should ask here first, as FramePacer's
// destructor does before deleting its fences, since calling a null pointer would crash. It says
// nothing about whether a context is current now, nor whether the optional entry points were
// found.
bool functions_loaded();

}  // namespace plat::gl
