#include "platform/backend/sdl/SdlWindow.h"
#include "platform/backend/sdl/SdlLibrary.h"

#include "platform/core/Debug.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace td::sdl {
namespace {

// SDL falls back to drivers that show nothing when there is no display; they count as a display
// only when asked for by name (SDL_VIDEODRIVER), as tests and benchmarks do.
bool VideoDriverIsDisplay() {
    const char* driver = sdl::Library().SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    const std::string_view name(driver);
    const bool showsNothing = name == "offscreen" || name == "dummy" || name == "evdev";
    // Any value of the variable counts as asking; it is not compared with the driver in use.
    return !showsNothing || sdl::Library().SDL_getenv("SDL_VIDEODRIVER") != nullptr;
}

void Mark(StartupTimes* startup, std::string_view step) {
    if (startup) startup->Mark(step);
}

}  // namespace

// Taken down in reverse order: the renderer goes before the window it draws to, and SDL itself
// goes last because the others rely on it.
SdlWindow::~SdlWindow() {
    if (renderer_) sdl::Library().SDL_DestroyRenderer(renderer_);
    if (window_) sdl::Library().SDL_DestroyWindow(window_);
    if (ttfStarted_) sdl::Library().TTF_Quit();
    if (imageStarted_) sdl::Library().IMG_Quit();
    // SDL_Quit rather than only the subsystems: it also lets go of SDL's D-Bus connection.
    if (sdlStarted_) sdl::Library().SDL_Quit();
}

// Has to run before the video starts, when SDL reads these variables.
void SdlWindow::NameApplication(const std::string& appId) {
    if (appId.empty()) return;
    // Desktops match a window to its desktop entry by this name (X11 class, Wayland app id).
    // SDL 2.26 reads these from the environment; a value the user set is kept.
    setenv("SDL_VIDEO_X11_WMCLASS", appId.c_str(), 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", appId.c_str(), 0);
}

void SdlWindow::Present() const {
    sdl::Library().SDL_RenderPresent(renderer_);
}

bool SdlWindow::Open(const WindowOptions& options, std::string& error) {
    NameApplication(options.appId);
    if (!OpenWindow(options, error)) return false;
    StartImageAndText();
    Mark(options.startup, "image and text libraries");
    return true;
}

bool SdlWindow::StartVideo(StartupTimes* startup, std::string& error) {
    // SDL looks at this hint when a texture is created, so it is set before any exists.
    sdl::Library().SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (sdl::Library().SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = fmt::format(
            "No display to open a window on ({}). Set DISPLAY, or run without a window with --headless.",
            sdl::Library().SDL_GetError());
        return false;
    }
    // Set only on success: it makes the destructor quit SDL and lets OpenWindow skip a second
    // start.
    sdlStarted_ = true;
    Mark(startup, "video");
    return true;
}

bool SdlWindow::OpenWindow(const WindowOptions& options, std::string& error) {
    if (!sdlStarted_ && !StartVideo(options.startup, error)) return false;
    if (!VideoDriverIsDisplay()) {
        error = fmt::format(
            "No display to open a window on (SDL fell back to its '{}' driver). Set DISPLAY, "
            "or run without a window with --headless.",
            sdl::Library().SDL_GetCurrentVideoDriver());
        return false;
    }
    fullscreen_ = options.fullscreen;
    int width = options.width;
    int height = options.height;
    SDL_Rect usable{};
    // A size remembered from another screen (or written by hand) must not ask for more than this
    // one has: a window of 16384 points a side costs gigabytes and seconds a frame.
    if (options.fitToDisplay && sdl::Library().SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 &&
        usable.h > 0) {
        width = std::min(width, usable.w);
        height = std::min(height, usable.h);
    }
    const Vector2Int size = Fitted({width, height});
    openedSize_ = size;
    const Uint32 flags =
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Made for OpenGL from the start: SDL's OpenGL renderer would otherwise destroy the window and
    // make it again. Without OpenGL on the machine the window is made plainly, for the software
    // renderer.
    if (!options.forceSoftwareRenderer)
        window_ =
            sdl::Library().SDL_CreateWindow("Turret Defense", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                            size.x, size.y, flags | SDL_WINDOW_OPENGL);
    if (!window_)
        window_ = sdl::Library().SDL_CreateWindow("Turret Defense", SDL_WINDOWPOS_CENTERED,
                                                  SDL_WINDOWPOS_CENTERED, size.x, size.y, flags);
    if (!window_) {
        error = fmt::format("The window cannot be opened ({}). Run without a window with --headless.",
                            sdl::Library().SDL_GetError());
        return false;
    }
    sdl::Library().SDL_SetWindowMinimumSize(window_, kMinimumWidth, kMinimumHeight);
    Mark(options.startup, "window");
    if (!options.forceSoftwareRenderer)
        renderer_ = sdl::Library().SDL_CreateRenderer(window_, -1,
                                                      SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = sdl::Library().SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error = fmt::format("No renderer for the window ({}).", sdl::Library().SDL_GetError());
        return false;
    }
    Mark(options.startup, "renderer");
    return true;
}

void SdlWindow::StartImageAndText() {
#ifndef __EMSCRIPTEN__
    // The browser build's image library reads the SVG sprites only, which need no start.
    imageStarted_ = (sdl::Library().IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    if (!imageStarted_)
        Debug::LogWarning(fmt::format("PNG loading is not available: {}", sdl::Library().SDL_GetError()));
#endif
    ttfStarted_ = sdl::Library().TTF_Init() == 0;
    if (!ttfStarted_) Debug::LogError(fmt::format("Text cannot be drawn: {}", sdl::Library().SDL_GetError()));
}

const char* SdlWindow::rendererName() const {
    SDL_RendererInfo info{};
    if (!renderer_ || sdl::Library().SDL_GetRendererInfo(renderer_, &info) != 0) return "none";
    return info.name;
}

// Falls back to 1 on each axis when SDL reports nothing, so callers can divide by the result;
// pointSize() does the same for displayScale().
Vector2Int SdlWindow::pixelSize() const {
    int width = 0;
    int height = 0;
    sdl::Library().SDL_GetRendererOutputSize(renderer_, &width, &height);
    return {std::max(1, width), std::max(1, height)};
}

Vector2Int SdlWindow::pointSize() const {
    int width = 0;
    int height = 0;
    sdl::Library().SDL_GetWindowSize(window_, &width, &height);
    return {std::max(1, width), std::max(1, height)};
}

float SdlWindow::displayScale() const {
    // A window 800 points high drawn with 1600 pixels gives 2. Only the heights are compared.
    return static_cast<float>(pixelSize().y) / static_cast<float>(pointSize().y);
}

Vector2Int SdlWindow::Fitted(Vector2Int size) {
    const int width = std::max(size.x, kMinimumWidth);
    const int height = std::clamp(size.y, kMinimumHeight, std::max(kMinimumHeight, width * 3 / 4));
    return {width, height};
}

void SdlWindow::KeepShape() {
#ifdef __EMSCRIPTEN__
    return;  // the page shapes the canvas (letterboxed when upright)
#endif
    if (fullscreen_ || !window_) return;
    const Vector2Int size = pointSize();
    const Vector2Int fitted = Fitted(size);
    if (fitted.x != size.x || fitted.y != size.y)
        sdl::Library().SDL_SetWindowSize(window_, fitted.x, fitted.y);
}

// While fullscreen the window's current size is the desktop's, so the remembered one is returned
// instead.
Vector2Int SdlWindow::windowedSize() const {
    return fullscreen_ ? openedSize_ : pointSize();
}

void SdlWindow::SetIcon(const std::string& file) const {
    SDL_Surface* icon = sdl::Library().IMG_Load(file.c_str());
    if (!icon) {
        Debug::LogWarning(
            fmt::format("The window icon '{}' cannot be loaded: {}", file, sdl::Library().SDL_GetError()));
        return;
    }
    sdl::Library().SDL_SetWindowIcon(window_, icon);
    // SDL keeps its own copy of the icon, so the surface is released here.
    sdl::Library().SDL_FreeSurface(icon);
}

void SdlWindow::ToggleFullscreen() {
    // Read before the switch, while the window still has its windowed size.
    if (!fullscreen_) openedSize_ = pointSize();
    fullscreen_ = !fullscreen_;
    if (sdl::Library().SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) !=
        0) {
        Debug::LogWarning(fmt::format("Cannot switch full screen: {}", sdl::Library().SDL_GetError()));
        // Flipped back so that the flag keeps matching the window when SDL refuses the change.
        fullscreen_ = !fullscreen_;
    }
}

bool SdlWindow::hidden() const {
    return (sdl::Library().SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

double SdlWindow::displayFrameSeconds() const {
    constexpr int kUsualRate = 60;
    SDL_DisplayMode mode{};
    const int display = sdl::Library().SDL_GetWindowDisplayIndex(window_);
    const bool known = display >= 0 && sdl::Library().SDL_GetCurrentDisplayMode(display, &mode) == 0 &&
                       mode.refresh_rate > 0;
    return 1.0 / (known ? mode.refresh_rate : kUsualRate);
}

// Reads what has been drawn but not yet shown, so it belongs between drawing and Present();
// afterwards the back buffer's contents are undefined.
bool SdlWindow::SaveScreenshot(const std::string& file) const {
    const Vector2Int size = pixelSize();
    // Without alpha: a window's pixels are opaque, whatever a driver leaves in its alpha bits.
    SDL_Surface* surface =
        sdl::Library().SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 24, SDL_PIXELFORMAT_RGB24);
    // The surface's pitch is passed because rows can be padded: 101 pixels take 303 bytes in a row
    // of 304. Each step runs only if the one before it worked, so a null surface is never read.
    bool saved = surface && sdl::Library().SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24,
                                                                surface->pixels, surface->pitch) == 0;
    saved = saved && sdl::Library().IMG_SavePNG(surface, file.c_str()) == 0;
    if (!saved)
        Debug::LogError(
            fmt::format("Cannot save the screenshot '{}': {}", file, sdl::Library().SDL_GetError()));
    if (surface) sdl::Library().SDL_FreeSurface(surface);
    return saved;
}

}  // namespace td::sdl
