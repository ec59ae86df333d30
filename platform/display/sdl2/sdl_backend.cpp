#include "platform/display/sdl2/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/messages.h"
#include "platform/text.h"

namespace platform::display {

struct SdlBackend::Sdl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  SDL_AudioDeviceID audio = 0;
  int width = 0, height = 0;
  bool mouseDown = false;
  ~Sdl() {
    if (audio) SDL_CloseAudioDevice(audio);
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_AUDIO);
  }
  bool MakeTexture() {
    if (texture) SDL_DestroyTexture(texture);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    return texture != nullptr;
  }
};

SdlBackend::SdlBackend(std::unique_ptr<Sdl> sdl, int scale) : sdl_(std::move(sdl)), scale_(scale) {}
SdlBackend::~SdlBackend() = default;

int SdlBackend::FittingScale(int width, int height, int wanted) {
  SDL_Rect usable;
  int scale = std::max(1, wanted);
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    while (scale > 1 && (width * scale > usable.w || height * scale > usable.h)) --scale;
  }
  return scale;
}

std::unique_ptr<SdlBackend> SdlBackend::Open(int width, int height, int scale, const std::string& title,
                                             std::string& error) {
  // Without a desktop to talk to, SDL would probe its drivers noisily and end
  // up off-screen: say so before it starts.
  const char* x11 = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  if (!SDL_getenv("SDL_VIDEODRIVER") && !(x11 && *x11) && !(wayland && *wayland)) {
    error = "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  // Without a display SDL falls back to an off-screen driver: that is no window for a person.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::string(driver) == "offscreen" || std::string(driver) == "dummy") {
    if (!SDL_getenv("SDL_VIDEODRIVER")) {
      error = std::string("no display (SDL found only its ") + (driver ? driver : "no") + " video driver)";
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return nullptr;
    }
  }
  if (scale <= 0) scale = FittingScale(width, height, 2);
  auto sdl = std::make_unique<Sdl>();
  sdl->width = width;
  sdl->height = height;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // whole-factor scaling stays sharp
  sdl->window =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * scale, height * scale, 0);
  if (sdl->window) sdl->renderer = SDL_CreateRenderer(sdl->window, -1, 0);
  if (!sdl->renderer || SDL_RenderSetLogicalSize(sdl->renderer, width, height) != 0 || !sdl->MakeTexture()) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
  SDL_StartTextInput();
  return std::unique_ptr<SdlBackend>(new SdlBackend(std::move(sdl), scale));
}

void SdlBackend::Resize(int width, int height) {
  if (width == sdl_->width && height == sdl_->height) return;
  sdl_->width = width;
  sdl_->height = height;
  SDL_SetWindowSize(sdl_->window, width * scale_, height * scale_);
  SDL_RenderSetLogicalSize(sdl_->renderer, width, height);
  sdl_->MakeTexture();
}

void SdlBackend::Present(const paint::Surface& surface, std::span<const Rect> dirty) {
  if (surface.Width() != sdl_->width || surface.Height() != sdl_->height) Resize(surface.Width(), surface.Height());
  cairo_surface_flush(surface.Get());
  // cairo's ARGB32 is SDL's ARGB8888: upload the dirty rectangles as they are.
  for (const Rect& r : dirty) {
    const Rect c{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, surface.Width()),
                 std::min(r.bottom, surface.Height())};
    if (c.Width() <= 0 || c.Height() <= 0) continue;
    const SDL_Rect rect{c.left, c.top, c.Width(), c.Height()};
    const std::uint8_t* pixels = surface.Data() + static_cast<std::ptrdiff_t>(c.top) * surface.Stride() + c.left * 4;
    SDL_UpdateTexture(sdl_->texture, &rect, pixels, surface.Stride());
  }
  SDL_RenderClear(sdl_->renderer);
  SDL_RenderCopy(sdl_->renderer, sdl_->texture, nullptr, nullptr);
  SDL_RenderPresent(sdl_->renderer);
}

namespace {

// Host keys as the platform's key codes; 0 for keys the device has no use for.
UINT VirtualKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_LEFT:
      return VK_LEFT;
    case SDLK_RIGHT:
      return VK_RIGHT;
    case SDLK_UP:
      return VK_UP;
    case SDLK_DOWN:
      return VK_DOWN;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return VK_RETURN;
    case SDLK_ESCAPE:
      return VK_ESCAPE;
    case SDLK_BACKSPACE:
      return VK_BACK;
    case SDLK_DELETE:
      return VK_DELETE;
    case SDLK_HOME:
      return VK_HOME;
    case SDLK_END:
      return VK_END;
    case SDLK_TAB:
      return VK_TAB;
    case SDLK_F1:
      return VK_F1;
    case SDLK_F2:
      return VK_F2;
    case SDLK_F5:
      return VK_F5;
    case SDLK_F6:
      return VK_F6;
    case SDLK_F7:
      return VK_F7;
    case SDLK_F8:
      return VK_F8;
    default:
      return 0;
  }
}

}  // namespace

std::vector<Event> SdlBackend::PumpEvents(int timeoutMs) {
  std::vector<Event> events;
  SDL_Event e;
  if (!SDL_WaitEventTimeout(&e, std::max(timeoutMs, 0))) {
    if (!SDL_PollEvent(&e)) return events;
  }
  do {
    switch (e.type) {
      case SDL_QUIT:
        events.push_back(CloseEvent{});
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) {
          const bool down = e.type == SDL_MOUSEBUTTONDOWN;
          sdl_->mouseDown = down;
          events.push_back(StylusEvent{down ? StylusEvent::Kind::Down : StylusEvent::Kind::Up, e.button.x, e.button.y});
        }
        break;
      case SDL_MOUSEMOTION:
        if (sdl_->mouseDown) events.push_back(StylusEvent{StylusEvent::Kind::Move, e.motion.x, e.motion.y});
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (const UINT vk = VirtualKey(e.key.keysym.sym)) events.push_back(KeyEvent{e.type == SDL_KEYDOWN, vk});
        break;
      case SDL_TEXTINPUT:
        events.push_back(TextEvent{FromUtf8(e.text.text)});
        break;
      case SDL_DROPFILE:
        if (e.drop.file) {
          events.push_back(DropEvent{e.drop.file});
          SDL_free(e.drop.file);
        }
        break;
      case SDL_WINDOWEVENT:
        // A window uncovered again shows the whole picture.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
          SDL_RenderClear(sdl_->renderer);
          SDL_RenderCopy(sdl_->renderer, sdl_->texture, nullptr, nullptr);
          SDL_RenderPresent(sdl_->renderer);
        }
        break;
      default:
        break;
    }
  } while (SDL_PollEvent(&e));
  return events;
}

namespace {

// Whether the machine has a sound card of its own. Without one, ALSA (and the
// drivers that go through it) would fill standard error with its probing.
bool HasSoundCard() {
  std::error_code ec;
  for (std::filesystem::directory_iterator it("/dev/snd", ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().starts_with("pcmC")) return true;  // a playback or capture device
  }
  return false;
}

}  // namespace

bool SdlBackend::OpenAudio() {
  if (sdl_->audio) return true;
  // Without a card only a sound server can play; the user's own choice of
  // driver always stands.
  if (!SDL_getenv("SDL_AUDIODRIVER") && !HasSoundCard()) SDL_SetHint(SDL_HINT_AUDIODRIVER, "pulseaudio,pipewire");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  sdl_->audio = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (!sdl_->audio) return false;
  SDL_PauseAudioDevice(sdl_->audio, 0);
  return true;
}

int SdlBackend::QueuedAudioMs() const {
  if (!sdl_->audio) return 0;
  return static_cast<int>(SDL_GetQueuedAudioSize(sdl_->audio) / 4 * 1000 / 44100);
}

void SdlBackend::QueueAudio(std::span<const std::int16_t> interleaved) {
  if (sdl_->audio) SDL_QueueAudio(sdl_->audio, interleaved.data(), static_cast<Uint32>(interleaved.size_bytes()));
}

void SdlBackend::InhibitScreenSaver(bool inhibit) {
  if (inhibit) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}

}  // namespace platform::display
