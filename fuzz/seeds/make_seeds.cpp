// Writes the fuzzers' seed corpus: fixture movies made by the SWF writer, and
// small XML, URL-encoded, CSS and stored-object texts for the data parsers.
#include <iostream>
#include <string>
#include <vector>

#include "engine/storage/store_format.h"
#include "tests/support/fuzz_seeds.h"
#include "tests/support/media_fixtures.h"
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
  // Sound tag bodies for the media decoder: a kind byte, then the tag's body.
  const auto tone = SineTone(11025, 0.05, 440, 8000);
  const auto seed = [&](std::uint8_t kind, const Bytes& body, const std::string& name) {
    Bytes b{kind};
    b.insert(b.end(), body.begin(), body.end());
    WriteFileBytes(dir + "/" + name, b);
  };
  seed(0, swftag::DefineSoundTag(1, swftag::SoundFormatByte(3, 1, true, false), 551, PcmBytes(tone)).body, "pcm.bin");
  if (const auto mp3 = EncodeMp3(tone, 11025, 1))
    seed(0, swftag::DefineSoundTag(1, swftag::SoundFormatByte(2, 1, true, false), 551, *mp3, 0).body, "mp3.bin");
  if (const auto adpcm = EncodeFlvAudio(tone, 11025, 1, "adpcm_swf", 11025); adpcm && !adpcm->empty())
    seed(0, swftag::DefineSoundTag(1, swftag::SoundFormatByte(1, 1, true, false), 551, adpcm->front()).body,
         "adpcm.bin");
  swftag::SoundInfoFields info;
  info.loops = 2;
  info.envelope = {{0, 0, 32768}, {400, 32768, 0}};
  seed(1, swftag::StartSoundTag(1, info).body, "start.bin");
  Bytes stream = swftag::SoundStreamHeadTag(swftag::SoundFormatByte(3, 1, true, false), 100, false).body;
  for (int i = 0; i < 3; ++i) {
    stream.push_back(24);  // a block of 24 * 8 bytes
    stream.insert(stream.end(), 192, static_cast<std::uint8_t>(i * 40));
  }
  seed(2, stream, "stream.bin");
  {
    // A movie with an event sound, a stream and a video on its timeline, for the engine loader.
    SwfMovie movie = MakeSimpleMovie(32, 24, 0);
    const std::uint8_t pcm = swftag::SoundFormatByte(3, 1, true, false);
    movie.tags.push_back(swftag::DefineSoundTag(1, pcm, 551, PcmBytes(tone)));
    movie.tags.push_back(swftag::SoundStreamHeadTag(pcm, 919, false));
    movie.tags.push_back(swftag::DefineVideoStreamTag(2, 3, 32, 24, 2));
    const auto packets = EncodeFlvVideo(
        {QuarterPicture(32, 24, 0), QuarterPicture(32, 24, 2), QuarterPicture(32, 24, 4)}, 32, 24, "flv1");
    for (std::uint16_t f = 0; f < 3; ++f) {
      if (f == 1) movie.tags.push_back(swftag::StartSoundTag(1, info));
      movie.tags.push_back(swftag::SoundStreamBlockTag(PcmBytes(SineTone(11025, 919 / 11025.0, 330, 5000))));
      if (packets && packets->size() == 3) movie.tags.push_back(swftag::VideoFrameTag(2, f, (*packets)[f]));
      // PlaceObject2 of the video at depth 1 with ratio f (a move after the first frame).
      Bytes place{static_cast<std::uint8_t>(f == 0 ? 0x12 : 0x11), 1, 0};
      if (f == 0) place.insert(place.end(), {2, 0});
      place.insert(place.end(), {static_cast<std::uint8_t>(f), 0});
      movie.tags.push_back(SwfTag{swf::tag::PlaceObject2, place, false});
      movie.tags.push_back(swftag::ShowFrameTag());
    }
    movie.frameCount = 3;
    WriteFileBytes(dir + "/sound-video.swf", WriteSwf(movie));
  }
  for (const char* codec : {"flv1", "flashsv", "flashsv2"}) {
    const auto packets = EncodeFlvVideo({QuarterPicture(32, 24, 0), QuarterPicture(32, 24, 2)}, 32, 24, codec);
    if (!packets) continue;
    const std::uint8_t id = std::string(codec) == "flv1" ? 2 : std::string(codec) == "flashsv" ? 3 : 6;
    Bytes video = swftag::DefineVideoStreamTag(1, 2, 32, 24, id).body;
    for (const auto& p : *packets) {
      // A length byte n, then the packet zero-padded to n * 16 bytes.
      const std::size_t n = std::min<std::size_t>(255, (p.size() + 15) / 16);
      video.push_back(static_cast<std::uint8_t>(n));
      const std::size_t start = video.size();
      video.insert(video.end(), p.begin(), p.begin() + static_cast<std::ptrdiff_t>(std::min(p.size(), n * 16)));
      video.resize(start + n * 16, 0);
    }
    seed(3, video, std::string("video-") + codec + ".bin");
  }
  {
    // An FLV file with script data, sound and pictures, for the stream player.
    Bytes meta = {2, 0, 10, 'o', 'n', 'M', 'e', 't', 'a', 'D', 'a', 't', 'a', 8, 0, 0, 0, 1, 0, 1, 'w', 0};
    meta.insert(meta.end(), {0x40, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 9});
    std::vector<FlvTagSpec> tags = {{18, 0, meta}};
    const auto packets = EncodeFlvVideo({QuarterPicture(32, 24, 0), QuarterPicture(32, 24, 2)}, 32, 24, "flv1");
    for (std::uint32_t i = 0; packets && i < packets->size(); ++i) {
      Bytes video = {static_cast<std::uint8_t>(i == 0 ? 0x12 : 0x22)};
      video.insert(video.end(), (*packets)[i].begin(), (*packets)[i].end());
      tags.push_back({9, i * 100, video});
      Bytes audio = {swftag::SoundFormatByte(3, 1, true, false)};
      const Bytes pcm = PcmBytes(SineTone(11025, 0.1, 440, 8000));
      audio.insert(audio.end(), pcm.begin(), pcm.end());
      tags.push_back({8, i * 100, audio});
    }
    WriteFileBytes(dir + "/stream.flv", FlvFile(tags));
  }
  const std::vector<std::string> texts = {
      "<?xml version='1.0'?><!DOCTYPE d [<!ENTITY e 'v'>]><a x=\"1\" y='&amp;'>t<b/><!--c--><![CDATA[<c>]]></a>",
      "<p:a xmlns:p='u'>\n  <b>&#x41;&#66;&lt;&unknown;</b>\n</p:a>",
      "<a><b></a>",
      "myVar=Hurray&also=The%20test%20passed&a+b=%C4%D6&&=x&flag\n",
      "file:///home/me/game.swf\n../x/next.swf?v=1#top",
      "http://example.com/g/a.swf\nFSCommand:fullscreen",
      "/* c */ p, .Note { font-size: 12px; color: #FF0000 }\na:hover { font-family: 'Noto Sans', serif }",
      "<p class='note'>a<span class=\"Note\">b</span></p><li>c</li>{x:y}",
  };
  for (std::size_t i = 0; i < texts.size(); ++i)
    WriteFileBytes(dir + "/text-" + std::to_string(i), Bytes(texts[i].begin(), texts[i].end()));
  using engine::storage::StoredValue;
  StoredValue list = StoredValue::Array(2);
  list.members = {{"0", StoredValue::Num(1)}, {"1", StoredValue::Str("two")}};
  StoredValue data = StoredValue::Object();
  data.members = {
      {"list", list}, {"on", StoredValue::Bool(true)}, {"when", StoredValue::DateMs(1e12)}, {"n", StoredValue::Null()}};
  const std::string store = *engine::storage::EncodeStore(data);
  WriteFileBytes(dir + "/store.sol", Bytes(store.begin(), store.end()));
  return 0;
}
