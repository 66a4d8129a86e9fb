/*
 * Makes and releases an OpenGL 3.3 core context through SDL, either on a caller's window or on a
 * hidden window this object opens and then owns. createHidden starts SDL video and opens the
 * window before calling create. destroy closes that window and stops video again only when the
 * window is owned, so each successful createHidden is matched by one quit.
 */
#include "platform/gfx/gl_context.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>

#include <cstring>

namespace quarn::gfx {

void keepDriverLoaded() {
  // Walks every loaded shared object. The callback returns 0, so the walk goes on to the end.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        const char* name = info->dlpi_name;
        if (!name || !*name) return 0;
        for (const char* driver :
             {"_dri.so", "libgallium", "libLLVM", "libEGL_mesa", "libGLX_mesa", "libglapi"})
          if (std::strstr(name, driver)) {
            // RTLD_NOLOAD only finds a library that is already mapped and never loads one.
            // RTLD_NODELETE marks it never to be unmapped, even after the video system closes its
            // own handle.
            dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            break;
          }
        return 0;
      },
      nullptr);
}

GlContext::~GlContext() { destroy(); }

bool GlContext::create(SDL_Window* window, std::string& error) {
  // Releases any earlier context first, so calling create again replaces it.
  destroy();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  context_ = SDL_GL_CreateContext(window);
  // Whether or not the driver could make the context, it is loaded now.
  keepDriverLoaded();
  if (!context_) {
    error = std::string("Couldn't create an OpenGL 3.3 context: ") + SDL_GetError();
    return false;
  }
  window_ = window;
  // epoxy reports the version as major times ten plus minor, so 3.3 reads as 33.
  if (SDL_GL_MakeCurrent(window, context_) != 0 || epoxy_gl_version() < 33) {
    error = "The OpenGL driver offers no version 3.3 core context";
    destroy();
    return false;
  }
  return true;
}

bool GlContext::createHidden(int width, int height, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("Couldn't start the video system: ") + SDL_GetError();
    return false;
  }
  SDL_Window* w = SDL_CreateWindow("quarn-gfx", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!w) {
    error = std::string("Couldn't open a window for OpenGL: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  // ownsWindow_ is still false here, so the destroy inside a failed create leaves the window open;
  // it is closed and video stopped here instead.
  if (!create(w, error)) {
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  ownsWindow_ = true;
  return true;
}

void GlContext::destroy() {
  if (context_) {
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
  }
  if (ownsWindow_ && window_) {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  ownsWindow_ = false;
  window_ = nullptr;
}

bool GlContext::makeCurrent() { return context_ && SDL_GL_MakeCurrent(window_, context_) == 0; }

std::string GlContext::renderer() const {
  if (!context_) return {};
  const GLubyte* name = glGetString(GL_RENDERER);
  return name ? reinterpret_cast<const char*>(name) : "";
}

}  // namespace quarn::gfx
