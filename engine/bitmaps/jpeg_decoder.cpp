// JPEG through libjpeg. libjpeg reports fatal errors by calling error_exit,
// which must not return; here it longjmps back into DecodeStep, a function
// that holds only plain C data, so no C++ object is ever skipped over. The
// pixel buffer is allocated by the caller between the header and the decode
// steps.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <vector>

#include "engine/bitmaps/bitmap_limits.h"
#include "engine/bitmaps/image_decoders.h"

namespace bitmaps {

namespace {

struct ErrorManager {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

extern "C" void OnJpegError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// Corrupt-data warnings are survived (the image shows what decoded); they are
// not printed.
extern "C" void OnJpegMessage(j_common_ptr, int) {}

struct Job {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  const std::uint8_t* data;
  unsigned long size;
  std::uint8_t* out;  // width * height * 4 bytes, set between the steps
  std::uint8_t* row;  // one row of output samples
  bool cmyk;
};

// Step 1 reads the header; step 2 decodes into job->out. False on a libjpeg error.
bool DecodeStep(Job* job, int step) {
  if (setjmp(job->err.jump)) return false;
  jpeg_decompress_struct* c = &job->cinfo;
  if (step == 1) {
    jpeg_mem_src(c, job->data, job->size);
    if (jpeg_read_header(c, TRUE) != JPEG_HEADER_OK) return false;
    job->cmyk = c->jpeg_color_space == JCS_CMYK || c->jpeg_color_space == JCS_YCCK;
    c->out_color_space = job->cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    return true;
  }
  jpeg_start_decompress(c);
  const JDIMENSION w = c->output_width;
  while (c->output_scanline < c->output_height) {
    std::uint8_t* dst = job->out + static_cast<std::size_t>(c->output_scanline) * w * 4;
    JSAMPROW row = job->cmyk ? job->row : dst;
    if (jpeg_read_scanlines(c, &row, 1) != 1) break;
    if (job->cmyk) {  // Adobe stores CMYK inverted: each value is already 255 - ink
      for (JDIMENSION x = 0; x < w; ++x) {
        const unsigned k = row[x * 4 + 3];
        dst[x * 4 + 0] = static_cast<std::uint8_t>(row[x * 4 + 2] * k / 255);
        dst[x * 4 + 1] = static_cast<std::uint8_t>(row[x * 4 + 1] * k / 255);
        dst[x * 4 + 2] = static_cast<std::uint8_t>(row[x * 4 + 0] * k / 255);
        dst[x * 4 + 3] = 255;
      }
    }
  }
  jpeg_finish_decompress(c);
  return true;
}

// Tables then image as one stream, without the marker pairs that would end it early.
std::vector<std::uint8_t> JoinStream(std::span<const std::uint8_t> data, std::span<const std::uint8_t> tables) {
  std::vector<std::uint8_t> in;
  in.reserve(tables.size() + data.size());
  in.insert(in.end(), tables.begin(), tables.end());
  in.insert(in.end(), data.begin(), data.end());
  std::vector<std::uint8_t> out;
  out.reserve(in.size());
  std::size_t i = 0;
  // Entropy-coded data never holds FF D9 (an FF there is followed by 00 or a
  // restart marker), so every FF D9 FF D8 is a seam between two streams.
  while (i < in.size()) {
    if (i + 3 < in.size() && in[i] == 0xFF && in[i + 1] == 0xD9 && in[i + 2] == 0xFF && in[i + 3] == 0xD8) {
      i += 4;
      continue;
    }
    out.push_back(in[i++]);
  }
  // A stream that began with the seam has lost its start marker.
  if (out.size() < 2 || out[0] != 0xFF || out[1] != 0xD8) out.insert(out.begin(), {0xFF, 0xD8});
  return out;
}

}  // namespace

std::optional<render::Bitmap> DecodeJpeg(std::span<const std::uint8_t> data, std::span<const std::uint8_t> tables,
                                         std::string* error) {
  const std::vector<std::uint8_t> stream = JoinStream(data, tables);
  Job job{};
  job.cinfo.err = jpeg_std_error(&job.err.mgr);
  job.err.mgr.error_exit = OnJpegError;
  job.err.mgr.emit_message = OnJpegMessage;
  jpeg_create_decompress(&job.cinfo);
  job.data = stream.data();
  job.size = stream.size();
  std::optional<render::Bitmap> result;
  std::vector<std::uint8_t> row;
  if (!DecodeStep(&job, 1)) {
    if (error) *error = std::string("JPEG: ") + job.err.message;
  } else if (!BitmapSizeAllowed(job.cinfo.image_width, job.cinfo.image_height)) {
    if (error) *error = "JPEG larger than the bitmap limits";
  } else {
    render::Bitmap b;
    b.width = static_cast<int>(job.cinfo.image_width);
    b.height = static_cast<int>(job.cinfo.image_height);
    b.pixels.assign(static_cast<std::size_t>(b.width) * b.height, 0xFF000000u);
    row.resize(static_cast<std::size_t>(b.width) * 4);
    job.out = reinterpret_cast<std::uint8_t*>(b.pixels.data());
    job.row = row.data();
    // A stream that breaks off part-way keeps the rows decoded so far.
    if (!DecodeStep(&job, 2) && error) *error = std::string("JPEG (partly decoded): ") + job.err.message;
    result = std::move(b);
  }
  jpeg_destroy_decompress(&job.cinfo);
  return result;
}

}  // namespace bitmaps
