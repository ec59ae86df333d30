// Writes the fuzzers' seed corpus: fixture movies made by the SWF writer.
#include <iostream>
#include <string>

#include "tests/support/fuzz_seeds.h"
#include "tests/support/swf_writer.h"
#include "tests/support/text_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: fuzz_seeds DIR\n";
    return 2;
  }
  const std::string dir = argv[1];
  WriteSwfHeaderSeeds(dir);
  WriteTextRecordSeeds(dir);
  // Timeline seeds in all three signatures.
  int n = 0;
  for (SwfCompression c : {SwfCompression::None, SwfCompression::Zlib, SwfCompression::Lzma}) {
    SwfMovie movie = MakeSimpleMovie(320, 240, 3, 12, c);
    movie.tags.insert(movie.tags.begin(), swftag::FrameLabelTag("start"));
    movie.tags.push_back(swftag::DoActionTag({swftag::GoToLabel("start"), {swf::action::Stop, {}}}));
    movie.tags.push_back(swftag::ShowFrameTag());
    movie.frameCount = 4;
    WriteFileBytes(dir + "/timeline-" + std::to_string(n++) + ".swf", WriteSwf(movie));
  }
  return 0;
}
