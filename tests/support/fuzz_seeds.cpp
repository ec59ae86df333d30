/*
 * Writes seed files for fuzzing the SWF header reader, most made by WriteSwf from small movies
 * whose stage rectangle or compression is varied, plus short hand-built byte sequences.
 */
#include "tests/support/fuzz_seeds.h"

#include <vector>

#include "tests/support/swf_writer.h"

namespace {

SwfMovie WithStage(SwfMovie movie, std::int32_t xMin, std::int32_t xMax, std::int32_t yMin, std::int32_t yMax) {
  movie.xMin = xMin;
  movie.xMax = xMax;
  movie.yMin = yMin;
  movie.yMax = yMax;
  return movie;
}

}  // namespace

void WriteSwfHeaderSeeds(const std::string& dir) {
  struct Seed {
    const char* name;
    Bytes bytes;
  };
  Bytes zFirst = WriteSwf(MakeSimpleMovie(550, 400, 2, 12, SwfCompression::Zlib));
  // Replaces the first signature byte of the zlib movie with 'Z', keeping the rest unchanged.
  zFirst[0] = 'Z';
  // A compressed-movie header declaring 64 bytes in all, then 56 filler bytes so the length
  // matches but the body is not zlib data.
  Bytes notZlib = {'C', 'W', 'S', 6, 64, 0, 0, 0};
  notZlib.insert(notZlib.end(), 56, 0xA5);

  const std::vector<Seed> seeds = {
      {"plain_550x400.swf", WriteSwf(MakeSimpleMovie(550, 400, 3))},
      {"zlib_550x400.swf", WriteSwf(MakeSimpleMovie(550, 400, 3, 12, SwfCompression::Zlib))},
      {"lzma_550x400.swf", WriteSwf(MakeSimpleMovie(550, 400, 3, 12, SwfCompression::Lzma))},
      {"zlib_first_byte_z.swf", zFirst},
      {"nbits0.swf", WriteSwf(MakeSimpleMovie(0, 0))},
      {"negative_origin.swf", WriteSwf(WithStage(MakeSimpleMovie(1, 1), -200, 10800, -40, 7960))},
      {"nbits31.swf", WriteSwf(WithStage(MakeSimpleMovie(1, 1), -(1 << 30), (1 << 30) - 1, (1 << 30) - 1, -(1 << 30)))},
      {"nbits31_zlib.swf",
       WriteSwf(WithStage(MakeSimpleMovie(1, 1, 1, 12, SwfCompression::Zlib), -(1 << 30), (1 << 30) - 1, 0, 1))},
      {"short_header.swf", Bytes({'F', 'W', 'S'})},
      {"not_zlib.swf", notZlib},
  };
  for (const Seed& seed : seeds) WriteFileBytes(dir + "/" + seed.name, seed.bytes);
}
