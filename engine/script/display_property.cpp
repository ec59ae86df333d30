#include "engine/script/display_property.h"

#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/display/movie_clip.h"
#include "engine/script/clip_ref.h"
#include "engine/script/script_runner.h"

namespace engine::script {
namespace {

using P = DisplayProperty;
constexpr std::array<std::pair<std::string_view, P>, 24> kNames{{
    {"_x", P::X},
    {"_y", P::Y},
    {"_xscale", P::XScale},
    {"_yscale", P::YScale},
    {"_currentframe", P::CurrentFrame},
    {"_totalframes", P::TotalFrames},
    {"_alpha", P::Alpha},
    {"_visible", P::Visible},
    {"_width", P::Width},
    {"_height", P::Height},
    {"_rotation", P::Rotation},
    {"_target", P::Target},
    {"_framesloaded", P::FramesLoaded},
    {"_name", P::Name},
    {"_droptarget", P::DropTarget},
    {"_url", P::Url},
    {"_highquality", P::HighQuality},
    {"_focusrect", P::FocusRect},
    {"_soundbuftime", P::SoundBufTime},
    {"_quality", P::Quality},
    {"_xmouse", P::XMouse},
    {"_ymouse", P::YMouse},
    {"_parent", P::Parent},
    {"_root", P::Root},
}};

bool SameLower(std::string_view a, std::string_view lower) {
  if (a.size() != lower.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != lower[i]) return false;
  }
  return true;
}

// The pointer in the object's own space, px.
std::pair<double, double> LocalPointer(ScriptRunner& runner, const DisplayObject& d) {
  const auto inverse = d.WorldMatrix().Inverse();
  if (!inverse) return {0, 0};
  const double sx = runner.PointerX() * 20, sy = runner.PointerY() * 20;
  const double x = inverse->a * sx + inverse->c * sy + inverse->tx;
  const double y = inverse->b * sx + inverse->d * sy + inverse->ty;
  return {std::round(x) / 20.0, std::round(y) / 20.0};
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::optional<DisplayProperty> FindDisplayProperty(std::string_view name) {
  if (name.size() < 2 || name[0] != '_') return std::nullopt;
  for (const auto& [n, p] : kNames) {
    if (SameLower(name, n)) return p;
  }
  return std::nullopt;
}

avm1::Value GetDisplayProperty(avm1::Vm& vm, ClipRef& clip, DisplayProperty prop) {
  using avm1::Value;
  ScriptRunner& runner = clip.Runner();
  Context& context = runner.GetContext();
  switch (prop) {
    case P::Quality:
      return vm.Text(context.quality);
    case P::HighQuality:
      return Value(context.quality == "LOW" ? 0.0 : context.quality == "BEST" ? 2.0 : 1.0);
    case P::SoundBufTime:
      return Value(static_cast<double>(context.soundBufTime));
    case P::Url: {
      // A loaded movie's clips give its own URL.
      const MovieClip* owner = clip.Display() ? clip.Display()->AsMovieClip() : nullptr;
      if (!owner && clip.Display() && clip.Display()->Parent()) owner = clip.Display()->Parent()->AsMovieClip();
      if (owner && !owner->GetLibrary().Info().url.empty()) return vm.Text(owner->GetLibrary().Info().url);
      return vm.Text(context.movieUrl);
    }
    default:
      break;
  }
  DisplayObject* d = clip.Display();
  if (!d) return Value();
  MovieClip* mc = d->AsMovieClip();
  switch (prop) {
    case P::FocusRect:
      // A level's root reads the movie's setting; other objects their own, or null.
      // SWF 5 reads it as a number.
      if (runner.GetStage().IsLevelRoot(d))
        return vm.version() < 6 ? Value(context.focusRect ? 1.0 : 0.0) : Value(context.focusRect);
      return d->FocusRect() ? Value(*d->FocusRect()) : Value::Null();
    case P::X:
      return Value(d->X());
    case P::Y:
      return Value(d->Y());
    case P::XScale:
      return Value(d->XScale());
    case P::YScale:
      return Value(d->YScale());
    case P::Rotation:
      return Value(d->Rotation());
    case P::Alpha:
      return Value(d->Alpha());
    case P::Visible:
      return Value(d->Visible());
    case P::Width:
      return Value(d->Width());
    case P::Height:
      return Value(d->Height());
    case P::CurrentFrame:
      return Value(mc ? mc->CurrentFrame() + 1 : 1);  // 0 before the clip entered a frame
    case P::TotalFrames:
      return Value(mc ? mc->TotalFrames() : 1);
    case P::FramesLoaded:
      return Value(mc ? mc->FramesLoaded() : 1);
    case P::Target:
      return vm.Text(d->SlashPath());
    case P::Name:
      return vm.Text(d->Name());
    case P::DropTarget:
      return vm.Text("");
    case P::XMouse:
      return Value(LocalPointer(runner, *d).first);
    case P::YMouse:
      return Value(LocalPointer(runner, *d).second);
    case P::Parent: {
      avm1::ClipObject* p = clip.Parent();
      return p ? Value(static_cast<avm1::Object*>(p)) : Value();
    }
    case P::Root:
      return Value(static_cast<avm1::Object*>(clip.Root()));
    default:
      return Value();
  }
}

bool SetDisplayProperty(avm1::Vm& vm, ClipRef& clip, DisplayProperty prop, avm1::Value v) {
  Context& context = clip.Runner().GetContext();
  switch (prop) {
    case P::Quality: {
      const std::string q = Upper(vm.ToString(v));
      if (q == "LOW" || q == "MEDIUM" || q == "HIGH" || q == "BEST") context.quality = q;
      return true;
    }
    case P::HighQuality: {
      const double n = v.IsNullish() ? std::nan("") : vm.ToNumber(v);
      if (!std::isnan(n)) context.quality = n == 0 ? "LOW" : n >= 2 ? "BEST" : "HIGH";
      return true;
    }
    case P::SoundBufTime: {
      // Whole seconds; a number out of the 32-bit range reads as its lowest.
      const double n = v.IsNullish() ? std::nan("") : vm.ToNumber(v);
      if (std::isnan(n)) return true;
      const bool inRange = n > -2147483649.0 && n < 2147483648.0;
      context.soundBufTime = inRange ? static_cast<std::int32_t>(n) : std::numeric_limits<std::int32_t>::min();
      return true;
    }
    case P::Parent:
    case P::Root:
      return false;
    default:
      break;
  }
  DisplayObject* d = clip.Display();
  if (!d) return true;
  if (prop == P::FocusRect) {
    if (clip.Runner().GetStage().IsLevelRoot(d)) {
      // The movie's setting: an object turns it off, a number (or what reads
      // as one) on unless 0; null, undefined and NaN leave it.
      const double n = v.IsObject() ? 0 : v.IsNullish() ? std::nan("") : vm.ToNumber(v);
      if (!std::isnan(n)) context.focusRect = n != 0;
    } else if (v.IsNullish()) {
      d->SetFocusRect(std::nullopt);
    } else {
      d->SetFocusRect(vm.ToBool(v));
    }
    return true;
  }
  // Numeric properties ignore null, undefined and whatever reads as NaN.
  auto number = [&](void (DisplayObject::*set)(double)) {
    const double n = v.IsNullish() ? std::nan("") : vm.ToNumber(v);
    if (!std::isnan(n)) (d->*set)(n);
  };
  switch (prop) {
    case P::X:
      number(&DisplayObject::SetX);
      break;
    case P::Y:
      number(&DisplayObject::SetY);
      break;
    case P::XScale:
      number(&DisplayObject::SetXScale);
      break;
    case P::YScale:
      number(&DisplayObject::SetYScale);
      break;
    case P::Rotation:
      number(&DisplayObject::SetRotation);
      break;
    case P::Alpha:
      number(&DisplayObject::SetAlpha);
      break;
    case P::Width:
      number(&DisplayObject::SetWidth);
      break;
    case P::Height:
      number(&DisplayObject::SetHeight);
      break;
    case P::Visible: {
      // Numbers and numeric text count by value; null and undefined leave it as it is.
      if (v.IsNullish()) break;
      if (v.IsBool()) {
        d->SetVisible(v.b);
      } else {
        const double n = vm.ToNumber(v);
        if (!std::isnan(n)) d->SetVisible(n != 0);
      }
      clip.Runner().GetFocus().Check();  // a hidden object loses the focus
      break;
    }
    case P::Name:
      d->SetName(vm.ToString(v));
      break;
    default:
      break;  // read-only
  }
  return true;
}

}  // namespace engine::script
