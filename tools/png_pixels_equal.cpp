// Compares the pixels of two PNG files: exit 0 when they have the same size and the same
// pixels, 1 when they differ, 2 when one cannot be read. Pixels, not bytes, so that another
// zlib or libpng writing the same picture differently does not count as a change.
#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <utility>

namespace {

/// The picture decoded, or a surface in an error state.
class Png {
 public:
  explicit Png(const char* path) : surface_(cairo_image_surface_create_from_png(path)) {}
  ~Png() { cairo_surface_destroy(surface_); }
  Png(const Png&) = delete;
  Png& operator=(const Png&) = delete;

  bool Ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
  int Width() const { return cairo_image_surface_get_width(surface_); }
  int Height() const { return cairo_image_surface_get_height(surface_); }
  cairo_format_t Format() const { return cairo_image_surface_get_format(surface_); }
  /// Row `y`: four bytes a pixel (the stride may pad the row behind them).
  const unsigned char* Row(int y) const {
    return cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
  }

 private:
  cairo_surface_t* surface_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: png_pixels_equal A.png B.png\n");
    return 2;
  }
  Png a(argv[1]);
  Png b(argv[2]);
  for (auto [png, path] : {std::pair{&a, argv[1]}, std::pair{&b, argv[2]}}) {
    if (!png->Ok()) {
      std::fprintf(stderr, "%s: not a readable PNG file\n", path);
      return 2;
    }
    if (png->Format() != CAIRO_FORMAT_RGB24 && png->Format() != CAIRO_FORMAT_ARGB32) {
      std::fprintf(stderr, "%s: not an 8-bit colour picture\n", path);
      return 2;
    }
  }
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.Format() != b.Format()) {
    std::printf("%s is %dx%d (format %d), %s is %dx%d (format %d)\n", argv[1], a.Width(),
                a.Height(), a.Format(), argv[2], b.Width(), b.Height(), b.Format());
    return 1;
  }
  // A PNG without alpha decodes to RGB24, whose fourth byte is unused: only the colour bytes
  // count then.
  bool alpha = a.Format() == CAIRO_FORMAT_ARGB32;
  long differing = 0;
  for (int y = 0; y < a.Height(); ++y) {
    const uint32_t* ra = reinterpret_cast<const uint32_t*>(a.Row(y));
    const uint32_t* rb = reinterpret_cast<const uint32_t*>(b.Row(y));
    for (int x = 0; x < a.Width(); ++x) {
      uint32_t pa = alpha ? ra[x] : (ra[x] & 0xFFFFFFu);
      uint32_t pb = alpha ? rb[x] : (rb[x] & 0xFFFFFFu);
      if (pa != pb) ++differing;
    }
  }
  if (differing != 0) {
    std::printf("%s and %s differ in %ld of %ld pixels\n", argv[1], argv[2], differing,
                static_cast<long>(a.Width()) * a.Height());
    return 1;
  }
  return 0;
}
