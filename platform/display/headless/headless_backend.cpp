#include "platform/display/headless/headless_backend.h"

#include <chrono>
#include <thread>

namespace platform::display {

void HeadlessBackend::Resize(int width, int height) { picture_ = paint::Surface(width, height); }

void HeadlessBackend::Present(const paint::Surface& surface, std::span<const Rect>) {
  ++presents_;
  if (picture_.Width() != surface.Width() || picture_.Height() != surface.Height()) {
    picture_ = paint::Surface(surface.Width(), surface.Height());
  }
  cairo_t* cr = cairo_create(picture_.Get());
  cairo_set_source_surface(cr, surface.Get(), 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
}

std::vector<Event> HeadlessBackend::PumpEvents(int timeoutMs) {
  if (timeoutMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
  return {};
}

}  // namespace platform::display
