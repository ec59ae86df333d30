// flash.display.BitmapData. Methods answer -1 on a disposed bitmap or with too
// few arguments, and a negative code naming the first argument they refuse
// (the order of their checks), as the reference does.
#include "engine/avm1/globals/bitmap_data.h"

#include <cmath>
#include <string>

#include "engine/avm1/function.h"
#include "engine/avm1/globals/accessor.h"
#include "engine/avm1/globals/geom_support.h"
#include "engine/avm1/globals/globals.h"
#include "engine/avm1/globals/package.h"
#include "engine/avm1/native_twin.h"
#include "engine/avm1/vm.h"
#include "engine/bitmap/noise.h"
#include "engine/bitmap/pixel_dissolve.h"
#include "engine/bitmap/pixel_ops.h"

namespace avm1 {

// Null both for values that are not BitmapData and for a disposed one, whose pixels are empty.
// Every method therefore refuses a disposed bitmap through Pixels.
BitmapDataObject* AsBitmapData(Value v) {
  auto* b = NativeOf<BitmapDataObject>(v);
  return b && b->pixels ? b : nullptr;
}

namespace {

using bitmap::IntRect;
using bitmap::PixelBuffer;

const Value kFail(-1.0);

PixelBuffer* Pixels(Value self) {
  BitmapDataObject* b = AsBitmapData(self);
  return b ? &*b->pixels : nullptr;
}
// Bumps the generation counter in the bitmap's shared state. It is called after each change to the
// pixels so that holders of that state can tell the content changed.
void Touch(Value self) {
  if (auto* b = NativeOf<BitmapDataObject>(self)) ++b->shared->generation;
}

// ToInt32 wraps, so 4294967295 becomes -1.
int Int(Vm& vm, Value v) { return ToInt32(vm.ToNumber(v)); }
// Reinterprets the int32 bits, so -1 becomes 0xFFFFFFFF.
std::uint32_t Color(Vm& vm, Value v) { return static_cast<std::uint32_t>(ToInt32(vm.ToNumber(v))); }
// Colours go back to script as signed values: 0xFF000000 reads as -16777216.
Value ColorValue(std::uint32_t c) { return Value(static_cast<double>(static_cast<std::int32_t>(c))); }

// A rectangle argument: any object with x, y, width and height.
std::optional<IntRect> RectArg(Vm& vm, Value v) {
  Object* o = v.AsObject();
  if (!o) return std::nullopt;
  const char* names[4] = {"x", "y", "width", "height"};
  int out[4];
  for (int i = 0; i < 4; ++i) {
    Str* atom = vm.Intern(names[i]);
    // All four properties must exist (Has), or the argument counts as no rectangle. Their values
    // are truncated through ToInt32.
    if (!vm.Has(o, atom)) return std::nullopt;
    out[i] = Int(vm, vm.Get(o, atom));
  }
  return IntRect{out[0], out[1], out[2], out[3]};
}

// A point argument: x and y of any object, (0, 0) for anything else.
std::pair<int, int> PointArg(Vm& vm, Value v) {
  if (!v.IsObject()) return {0, 0};
  return {Int(vm, geom::Get(vm, v, "x")), Int(vm, geom::Get(vm, v, "y"))};
}

Value NewRectangle(Vm& vm, const IntRect& r) {
  return geom::New(vm, "Rectangle",
                   {Value(double(r.x)), Value(double(r.y)), Value(double(r.width)), Value(double(r.height))});
}

Value NewBitmapData(Vm& vm, PixelBuffer pixels) {
  Value ctor = vm.Get(FlashPackage(vm, "display"), vm.Intern("BitmapData"));
  Value args[2] = {Value(1.0), Value(1.0)};
  // Builds a 1x1 bitmap through the script constructor so the result gets the normal prototype,
  // then swaps in the given pixels. The result is undefined if the constructor did not yield a
  // BitmapDataObject.
  Value made = vm.Construct(ctor, Args{args, 2});
  auto* b = dynamic_cast<BitmapDataObject*>(made.AsObject());
  if (!b) return Value();
  b->pixels = std::move(pixels);
  return made;
}

// A source bitmap argument: -2 when it is none, -3 when disposed.
int SourceArg(Value v, PixelBuffer** out) {
  auto* b = NativeOf<BitmapDataObject>(v);
  if (!b) return -2;
  if (!b->pixels) return -3;
  *out = &*b->pixels;
  return 0;
}

Object* Alloc(Vm& vm, Object* proto) { return vm.heap().New<BitmapDataObject>(proto); }

Value Construct(Vm& vm, Value self, Args args) {
  auto* b = NativeOf<BitmapDataObject>(self);
  if (!b || args.size() < 2) return Value();
  const double w = vm.ToNumber(args[0]), h = vm.ToNumber(args[1]);
  // On a refused size, pixels stay empty, so the new object behaves as a disposed bitmap.
  if (!PixelBuffer::SizeAllowed(vm.version(), std::trunc(w), std::trunc(h))) return Value();
  const bool transparent = args.size() > 2 ? vm.ToBool(args[2]) : true;
  // The defaults are a transparent bitmap filled with opaque white.
  const std::uint32_t fill = args.size() > 3 ? Color(vm, args[3]) : 0xFFFFFFFFu;
  b->pixels.emplace(static_cast<int>(w), static_cast<int>(h), transparent, fill);
  return self;
}

Value GetWidth(Vm&, Value self, Args) {
  PixelBuffer* p = Pixels(self);
  return p ? Value(double(p->width())) : kFail;
}
Value GetHeight(Vm&, Value self, Args) {
  PixelBuffer* p = Pixels(self);
  return p ? Value(double(p->height())) : kFail;
}
Value GetTransparent(Vm&, Value self, Args) {
  PixelBuffer* p = Pixels(self);
  return p ? Value(p->transparent()) : kFail;
}
Value GetRectangle(Vm& vm, Value self, Args) {
  PixelBuffer* p = Pixels(self);
  return p ? NewRectangle(vm, p->Bounds()) : kFail;
}

Value GetPixel(Vm& vm, Value self, Args args) {
  PixelBuffer* p = Pixels(self);
  if (!p || args.size() < 2) return kFail;
  // The alpha byte is masked off: 0x80FF0000 gives 0xFF0000, which is 16711680.
  return Value(double(p->Get(Int(vm, args[0]), Int(vm, args[1])) & 0xFFFFFF));
}
Value GetPixel32(Vm& vm, Value self, Args args) {
  PixelBuffer* p = Pixels(self);
  if (!p || args.size() < 2) return kFail;
  return ColorValue(p->Get(Int(vm, args[0]), Int(vm, args[1])));
}
Value SetPixel(Vm& vm, Value self, Args args) {
  PixelBuffer* p = Pixels(self);
  if (!p) return kFail;
  // Too few arguments, or a point outside the bitmap, gives undefined here rather than -1.
  if (args.size() < 3) return Value();
  const int x = Int(vm, args[0]), y = Int(vm, args[1]);
  if (!p->Contains(x, y)) return Value();
  const std::uint32_t old = p->Get(x, y);
  // Keeps the pixel's existing alpha and replaces only RGB: old 0x80000000 with colour 0x123456
  // becomes 0x80123456.
  p->Set(x, y, (old & 0xFF000000u) | (Color(vm, args[2]) & 0xFFFFFF));
  Touch(self);
  return Value();
}
Value SetPixel32(Vm& vm, Value self, Args args) {
  PixelBuffer* p = Pixels(self);
  if (!p) return kFail;
  if (args.size() < 3) return Value();
  p->Set(Int(vm, args[0]), Int(vm, args[1]), Color(vm, args[2]));
  Touch(self);
  return Value();
}

Value FillRect(Vm& vm, Value self, Args args) {
  PixelBuffer* p = Pixels(self);
  if (!p || args.size() < 2) return kFail;
  auto rect = RectArg(vm, args[0]);
  // -2 names the rectangle, the first argument.
  if (!rect) return Value(-2.0);
  p->Fill(*rect, Color(vm, args[1]));
  Touch(self);
  return Value();
}

Value FloodFill(Vm& vm, Value self, Args args) {
  PixelBuffer* p = Pixels(self);
  if (!p || args.size() < 3) return kFail;
  p->FloodFill(Int(vm, args[0]), Int(vm, args[1]), Color(vm, args[2]));
  Touch(self);
  return Value();
}

Value Scroll(Vm& vm, Value self, Args args) {
  PixelBuffer* p = Pixels(self);
  if (!p || args.size() < 2) return kFail;
  p->Scroll(Int(vm, args[0]), Int(vm, args[1]));
  Touch(self);
  return Value();
}

Value Clone(Vm& vm, Value self, Args) {
  PixelBuffer* p = Pixels(self);
  if (!p) return kFail;
  // *p binds to a by-value parameter, so the clone owns its own pixel copy.
  return NewBitmapData(vm, *p);
}

Value Dispose(Vm&, Value self, Args) {
  auto* b = AsBitmapData(self);
  if (!b) return kFail;
  // Emptying pixels makes every later method see a disposed bitmap and return -1. The generation
  // is bumped here directly because Touch is not used on this path.
  b->pixels.reset();
  ++b->shared->generation;
  return Value();
}

Value CopyPixels(Vm& vm, Value self, Args args) {
  PixelBuffer* p = Pixels(self);
  if (!p || args.size() < 3) return kFail;
  PixelBuffer* src = nullptr;
  // A non-bitmap source gives -2, a disposed one -3, and a missing or incomplete rectangle -4.
  if (int e = SourceArg(args[0], &src)) return Value(double(e));
  auto rect = RectArg(vm, args[1]);
  if (!rect) return Value(-4.0);
  auto [dx, dy] = PointArg(vm, args[2]);
  bitmap::AlphaSource alpha;
  // The alpha bitmap counts only with its point.
  if (BitmapDataObject* a = AsBitmapData(args[3]); a && args.size() > 4) {
    alpha.bitmap = &*a->pixels;
    std::tie(alpha.x, alpha.y) = PointArg(vm, args[4]);
  }
  const bool merge = vm.ToBool(args[5]);
  // When the source is this bitmap, copying from a snapshot makes overlapping areas read the
  // pixels as they were before the call.
  if (src == p) {
    const PixelBuffer copy = *src;
    bitmap::CopyPixels(*p, copy, *rect, dx, dy, alpha, merge);
  } else {
    bitmap::CopyPixels(*p, *src, *rect, dx, dy, alpha, merge);
  }
  Touch(self);
  return Value(0.0);
}

Value CopyChannel(Vm& vm, Value self, Args args) {
  PixelBuffer* p = Pixels(self);
  if (!p || args.size() < 5) return kFail;
  PixelBuffer* src = nullptr;
  if (int e = SourceArg(args[0], &src)) return Value(double(e));
  auto rect = RectArg(vm, args[1]);
  if (!rect) return Value(-4.0);
  auto [dx, dy] = PointArg(vm, args[2]);
  // The source is always snapshotted, which also covers copying a channel within one bitmap.
  const PixelBuffer copy = *src;
  bitmap::CopyChannel(*p, copy, *rect, dx, dy, Int(vm, args[3]), Int(vm, args[4]));
  Touch(self);
  return kFail;
}

Value ColorTransformM(Vm& vm, Value self, Args args) {
  PixelBuffer* p = Pixels(self);
  if (!p || args.size() < 2) return kFail;
  auto rect = RectArg(vm, args[0]);
  if (!rect) return Value(-2.0);
  Value ctCtor = vm.Get(geom::Package(vm), vm.Intern("ColorTransform"));
  // Only a real flash.geom.ColorTransform instance is accepted, not any object with the right
  // fields, and -3 names it.
  if (!args[1].IsObject() || !vm.InstanceOf(args[1], ctCtor)) return Value(-3.0);
  auto f = [&](const char* name) { return vm.ToNumber(geom::Get(vm, args[1], name)); };
  swf::ColorTransform cx;
  cx.rMul = f("redMultiplier"), cx.gMul = f("greenMultiplier"), cx.bMul = f("blueMultiplier");
  cx.aMul = f("alphaMultiplier"), cx.rAdd = f("redOffset"), cx.gAdd = f("greenOffset");
  cx.bAdd = f("blueOffset"), cx.aAdd = f("alphaOffset");
  bitmap::ApplyColorTransform(*p, *rect, cx);
  Touch(self);
  return kFail;
}

Value Threshold(Vm& vm, Value self, Args args) {
  PixelBuffer* p = Pixels(self);
  if (!p || args.size() < 5) return kFail;
  PixelBuffer* src = nullptr;
  if (int e = SourceArg(args[0], &src)) return Value(double(e));
  auto rect = RectArg(vm, args[1]);
  if (!rect) return Value(-4.0);
  auto [dx, dy] = PointArg(vm, args[2]);
  const auto op = bitmap::CompareOf(vm.ToString(args[3]));
  const std::uint32_t threshold = Color(vm, args[4]);
  // The defaults are colour 0 and a mask of 0xFFFFFFFF, so by default the whole pixel is compared.
  const std::uint32_t color = args.size() > 5 ? Color(vm, args[5]) : 0;
  const std::uint32_t mask = args.size() > 6 ? Color(vm, args[6]) : 0xFFFFFFFFu;
  const bool copySource = vm.ToBool(args[7]);
  const PixelBuffer copy = *src;
  const int n = bitmap::Threshold(*p, copy, *rect, dx, dy, op, threshold, color, mask, copySource);
  Touch(self);
  // Returns the count reported by bitmap::Threshold.
  return Value(double(n));
}

Value Noise(Vm& vm, Value self, Args args) {
  PixelBuffer* p = Pixels(self);
  if (!p || args.size() < 1) return kFail;
  const int low = args.size() > 1 ? Int(vm, args[1]) : 0;
  const int high = args.size() > 2 ? Int(vm, args[2]) : 255;
  // The default of 7 is RED_CHANNEL 1 + GREEN_CHANNEL 2 + BLUE_CHANNEL 4, which leaves alpha
  // untouched.
  const int channels = args.size() > 3 ? Int(vm, args[3]) : 7;
  const bool gray = vm.ToBool(args[4]);
  bitmap::Noise(*p, Int(vm, args[0]), low, high, channels, gray);
  Touch(self);
  return Value(0.0);
}

Value GetColorBoundsRect(Vm& vm, Value self, Args args) {
  PixelBuffer* p = Pixels(self);
  if (!p || args.size() < 2) return kFail;
  // The third argument defaults to true.
  const bool find = args.size() > 2 ? vm.ToBool(args[2]) : true;
  return NewRectangle(vm, bitmap::ColorBounds(*p, Color(vm, args[0]), Color(vm, args[1]), find));
}

Value Compare(Vm& vm, Value self, Args args) {
  PixelBuffer* p = Pixels(self);
  if (!p) return kFail;
  PixelBuffer* other = Pixels(args[0]);
  // Codes follow the checks in order: -2 when the other value is not a live bitmap, -3 for a width
  // mismatch and -4 for a height mismatch.
  if (!other) return Value(-2.0);
  if (other->width() != p->width()) return Value(-3.0);
  if (other->height() != p->height()) return Value(-4.0);
  // Pixels that match stay 0 in the result, which is returned only when some pixel differs;
  // identical bitmaps give 0.
  PixelBuffer diff(p->width(), p->height(), true, 0);
  bool same = true;
  for (int y = 0; y < p->height(); ++y) {
    for (int x = 0; x < p->width(); ++x) {
      const std::uint32_t a = p->Get(x, y), b = other->Get(x, y);
      if (a == b) continue;
      same = false;
      // Per-channel difference modulo 256: 0x10 - 0x16 gives 0xFA.
      auto d = [&](int shift) { return static_cast<std::uint32_t>((a >> shift & 0xFF) - (b >> shift & 0xFF)) & 0xFF; };
      // If any RGB channel differs, the result is opaque RGB differences, so 0xFF102030 against
      // 0xFF0A2030 gives 0xFF060000. If only alpha differs, it is the alpha difference over white,
      // so 0x80FFFFFF against 0x40FFFFFF gives 0x40FFFFFF.
      if ((a & 0xFFFFFF) != (b & 0xFFFFFF))
        diff.Set(x, y, 0xFF000000u | d(16) << 16 | d(8) << 8 | d(0));
      else
        diff.Set(x, y, d(24) << 24 | 0xFFFFFF);
    }
  }
  if (same) return Value(0.0);
  return NewBitmapData(vm, std::move(diff));
}

Value Merge(Vm& vm, Value self, Args args) {
  PixelBuffer* p = Pixels(self);
  if (!p || args.size() < 7) return kFail;
  PixelBuffer* src = nullptr;
  if (int e = SourceArg(args[0], &src)) return Value(double(e));
  auto rect = RectArg(vm, args[1]);
  if (!rect) return Value(-4.0);
  auto [dx, dy] = PointArg(vm, args[2]);
  // The four per-channel multipliers are passed in argument order.
  const int m[4] = {Int(vm, args[3]), Int(vm, args[4]), Int(vm, args[5]), Int(vm, args[6])};
  const PixelBuffer copy = *src;
  bitmap::Merge(*p, copy, *rect, dx, dy, m);
  Touch(self);
  return Value();
}

Value HitTest(Vm& vm, Value self, Args args) {
  PixelBuffer* p = Pixels(self);
  if (!p || args.size() < 3) return kFail;
  auto [ox, oy] = PointArg(vm, args[0]);
  // Only the low 8 bits of the alpha threshold count, so 256 acts as 0.
  const std::uint32_t threshold = static_cast<std::uint32_t>(Int(vm, args[1])) & 0xFF;
  Value second = args[2];
  Value pointCtor = vm.Get(geom::Package(vm), vm.Intern("Point"));
  // The second argument is tried as a Point instance, then as any rectangle-like object, then as a
  // live bitmap, and anything else gives -3. Point is tested first because a point has no width or
  // height.
  if (second.IsObject() && vm.InstanceOf(second, pointCtor)) {
    auto [x, y] = PointArg(vm, second);
    // Coordinates are relative to the first point: a point (10,5) with first point (4,2) tests
    // pixel (6,3).
    x -= ox, y -= oy;
    if (!p->Contains(x, y)) return Value(false);
    // Both branches reduce to alpha >= max(threshold, 1), so a fully transparent pixel never hits,
    // even with threshold 0.
    return Value((p->Raw(x, y) >> 24) >= threshold && (p->Raw(x, y) >> 24) > 0
                     ? true
                     : threshold == 0 && (p->Raw(x, y) >> 24) > 0);
  }
  if (auto rect = RectArg(vm, second)) {
    IntRect r = *rect;
    r.x -= ox, r.y -= oy;
    // The rectangle is shifted by the first point and clipped to the bitmap, so parts outside it
    // are ignored.
    const IntRect in = bitmap::Intersect(r, p->Bounds());
    for (int y = in.y; y < in.Bottom(); ++y)
      for (int x = in.x; x < in.Right(); ++x)
        if ((p->Raw(x, y) >> 24) >= std::max<std::uint32_t>(threshold, 1)) return Value(true);
    return Value(false);
  }
  if (PixelBuffer* other = Pixels(second)) {
    auto [sx, sy] = PointArg(vm, args[3]);
    // The other bitmap's point comes from args[3], and its threshold defaults to 1. A pixel at (x,
    // y) of it lands on this bitmap at (x + sx - ox, y + sy - oy).
    const std::uint32_t t2 = args.size() > 4 ? static_cast<std::uint32_t>(Int(vm, args[4])) & 0xFF : 1;
    for (int y = 0; y < other->height(); ++y) {
      for (int x = 0; x < other->width(); ++x) {
        const int tx = x + sx - ox, ty = y + sy - oy;
        if (!p->Contains(tx, ty)) continue;
        if ((other->Raw(x, y) >> 24) >= std::max<std::uint32_t>(t2, 1) &&
            (p->Raw(tx, ty) >> 24) >= std::max<std::uint32_t>(threshold, 1))
          return Value(true);
      }
    }
    return Value(false);
  }
  return Value(-3.0);
}

// pixelDissolve(source, sourceRect, destPoint, seed, numPixels, fillColor):
// the source's pixels, or the fill colour when the source is this bitmap.
Value PixelDissolve(Vm& vm, Value self, Args args) {
  PixelBuffer* p = Pixels(self);
  if (!p || args.size() < 5) return kFail;
  PixelBuffer* src = nullptr;
  if (int e = SourceArg(args[0], &src)) return Value(double(e));
  auto rect = RectArg(vm, args[1]);
  if (!rect) return Value(-4.0);
  auto [dx, dy] = PointArg(vm, args[2]);
  const std::int32_t seed = Int(vm, args[3]);
  // A negative count becomes a large unsigned number.
  const auto numPixels = static_cast<std::uint32_t>(Int(vm, args[4]));
  const std::uint32_t fill = args.size() > 5 ? Color(vm, args[5]) : 0;
  std::optional<PixelBuffer> copy;
  // An empty copy, passed as null, is what makes bitmap::PixelDissolve use the fill colour for a
  // bitmap dissolving itself.
  if (src != p) copy.emplace(*src);
  const std::int32_t next = bitmap::PixelDissolve(*p, copy ? &*copy : nullptr, *rect, dx, dy, seed, numPixels, fill);
  Touch(self);
  // Returns the value produced by bitmap::PixelDissolve.
  return Value(double(next));
}

// draw(source, matrix, colorTransform, blendMode, clipRect, smoothing).
Value Draw(Vm& vm, Value self, Args args) {
  PixelBuffer* p = Pixels(self);
  if (!p || args.size() < 1) return kFail;
  BitmapDraw draw;
  draw.target = &p->image();
  // A live bitmap is drawn from its image. Any other object, including a disposed BitmapData, goes
  // to the host as an object source, and a primitive gives -2.
  if (PixelBuffer* src = Pixels(args[0]))
    draw.sourceBitmap = &src->image();
  else if (Object* o = args[0].AsObject())
    draw.sourceObject = o;
  else
    return Value(-2.0);
  // Any object supplies matrix fields, unlike the colour transform, which must be a real
  // ColorTransform instance.
  if (args[1].IsObject()) {
    auto f = [&](const char* name) { return vm.ToNumber(geom::Get(vm, args[1], name)); };
    draw.matrix = swf::Matrix{f("a"), f("b"), f("c"), f("d"), f("tx"), f("ty")};
  }
  Value ctCtor = vm.Get(geom::Package(vm), vm.Intern("ColorTransform"));
  if (args[2].IsObject() && vm.InstanceOf(args[2], ctCtor)) {
    auto f = [&](const char* name) { return vm.ToNumber(geom::Get(vm, args[2], name)); };
    draw.cxform =
        swf::ColorTransform{f("redMultiplier"), f("greenMultiplier"), f("blueMultiplier"), f("alphaMultiplier"),
                            f("redOffset"),     f("greenOffset"),     f("blueOffset"),     f("alphaOffset")};
  }
  // The clip rectangle comes from args[4].
  if (auto clip = RectArg(vm, args[4])) {
    draw.clipped = true;
    draw.clipX = clip->x, draw.clipY = clip->y, draw.clipWidth = clip->width, draw.clipHeight = clip->height;
  }
  draw.smoothing = vm.ToBool(args[5]);
  // A bitmap drawn into itself draws what it held before.
  std::optional<render::Bitmap> selfCopy;
  // The test compares image pointers, and it must run after the source is resolved and before the
  // host draws.
  if (draw.sourceBitmap == draw.target) draw.sourceBitmap = &selfCopy.emplace(*draw.target);
  vm.host().DrawIntoBitmap(draw);
  p->SealOpaque();
  Touch(self);
  return Value();
}

// Does no work: it only gives undefined for a live bitmap and -1 for a disposed one.
Value LiveOnly(Vm&, Value self, Args) { return Pixels(self) ? Value() : kFail; }

Value LoadBitmap(Vm& vm, Value, Args args) {
  if (args.size() < 1) return Value();
  // The host resolves the name to a library image. A missing name gives undefined, and an image
  // not marked opaque becomes a transparent bitmap.
  auto image = vm.host().LibraryBitmap(vm.ToString(args[0]));
  if (!image) return Value();
  const bool transparent = !image->opaque;
  return NewBitmapData(vm, PixelBuffer(std::move(*image), transparent));
}

}  // namespace

void InstallBitmapData(Vm& vm) {
  Object* proto = vm.NewObject();
  // The same function serves both the plain call and new; alloc_ makes new produce a
  // BitmapDataObject for Construct to fill.
  NativeFunction* ctor = vm.NewNative(Construct, Construct, proto);
  ctor->alloc_ = Alloc;
  ctor->constructResult_ = true;
  FlashPackage(vm, "display")->Define(vm.Intern("BitmapData"), Value(static_cast<Object*>(ctor)));
  // The channel constants are single bits, so they can be summed into masks such as 7 for RGB or
  // 15 for all channels.
  ctor->Define(vm.Intern("RED_CHANNEL"), Value(1.0), 0);
  ctor->Define(vm.Intern("GREEN_CHANNEL"), Value(2.0), 0);
  ctor->Define(vm.Intern("BLUE_CHANNEL"), Value(4.0), 0);
  ctor->Define(vm.Intern("ALPHA_CHANNEL"), Value(8.0), 0);
  vm.Method(ctor, "loadBitmap", LoadBitmap);
  Accessor(vm, proto, "width", GetWidth, nullptr);
  Accessor(vm, proto, "height", GetHeight, nullptr);
  Accessor(vm, proto, "transparent", GetTransparent, nullptr);
  Accessor(vm, proto, "rectangle", GetRectangle, nullptr);
  const std::pair<const char*, NativeFn> methods[] = {
      {"getPixel", GetPixel},
      {"getPixel32", GetPixel32},
      {"setPixel", SetPixel},
      {"setPixel32", SetPixel32},
      {"fillRect", FillRect},
      {"floodFill", FloodFill},
      {"scroll", Scroll},
      {"clone", Clone},
      {"dispose", Dispose},
      {"copyPixels", CopyPixels},
      {"copyChannel", CopyChannel},
      {"colorTransform", ColorTransformM},
      {"threshold", Threshold},
      {"noise", Noise},
      {"getColorBoundsRect", GetColorBoundsRect},
      {"compare", Compare},
      {"merge", Merge},
      {"hitTest", HitTest},
      {"applyFilter", LiveOnly},
      {"draw", Draw},
      {"generateFilterRect", LiveOnly},
      {"paletteMap", LiveOnly},
      {"perlinNoise", LiveOnly},
      {"pixelDissolve", PixelDissolve},
  };
  // Instance methods go on the prototype, while loadBitmap above is static on the constructor.
  for (auto& [name, fn] : methods) vm.Method(proto, name, fn);
}

}  // namespace avm1
