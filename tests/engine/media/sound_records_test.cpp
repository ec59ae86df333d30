#include <gtest/gtest.h>

#include "swf/records/sound.h"
#include "tests/support/media_fixtures.h"

namespace {

using swftag::SoundInfoFields;

TEST(SoundRecords, SoundInfoFlagsAndFields) {
  SoundInfoFields f;
  f.noMultiple = true;
  f.inPoint = 100;
  f.outPoint = 44100;
  f.loops = 3;
  f.envelope = {{0, 32768, 0}, {22050, 0, 32768}};
  const Bytes bytes = swftag::SoundInfoBytes(f);
  std::size_t used = 0;
  const auto info = swf::ParseSoundInfo(bytes, &used);
  ASSERT_TRUE(info);
  EXPECT_EQ(used, bytes.size());
  EXPECT_FALSE(info->syncStop);
  EXPECT_TRUE(info->syncNoMultiple);
  EXPECT_EQ(info->inPoint, 100u);
  EXPECT_EQ(info->outPoint, 44100u);
  EXPECT_EQ(info->loops, 3);
  ASSERT_EQ(info->envelope.size(), 2u);
  EXPECT_EQ(info->envelope[1], (swf::SoundEnvelopePoint{22050, 0, 32768}));

  // Every prefix of the record is too short.
  for (std::size_t n = 0; n < bytes.size(); ++n) EXPECT_FALSE(swf::ParseSoundInfo(std::span(bytes.data(), n))) << n;
  // No loops field, or loops of 0, plays once.
  EXPECT_EQ(swf::ParseSoundInfo(swftag::SoundInfoBytes({}))->loops, 1);
  SoundInfoFields zero;
  zero.loops = 0;
  EXPECT_EQ(swf::ParseSoundInfo(swftag::SoundInfoBytes(zero))->loops, 1);
}

TEST(SoundRecords, FormatByteAndRates) {
  struct Case {
    int codec, rateIndex;
    bool sixteen, stereo;
    int rate;
  } cases[] = {{0, 0, false, false, 5512}, {3, 1, true, true, 11025},  {2, 3, true, true, 44100},
               {4, 0, true, false, 16000}, {5, 0, true, false, 8000},  {6, 2, true, false, 22050},
               {8, 0, false, false, 8000}, {11, 0, true, false, 16000}};
  for (const Case& c : cases) {
    const auto f = swf::ParseSoundFormat(swftag::SoundFormatByte(c.codec, c.rateIndex, c.sixteen, c.stereo));
    EXPECT_EQ(f.codec, c.codec);
    EXPECT_EQ(f.sixteenBit, c.sixteen);
    EXPECT_EQ(f.stereo, c.stereo);
    EXPECT_EQ(f.SampleRate(), c.rate) << c.codec;
  }
}

TEST(SoundRecords, DefineSoundStartSoundAndStreamTags) {
  const Bytes data{1, 2, 3};
  const SwfTag mp3Tag = swftag::DefineSoundTag(7, 0x2E, 1152, data, -5);
  const auto mp3 = swf::ParseDefineSound(mp3Tag.body);
  ASSERT_TRUE(mp3);
  EXPECT_EQ(mp3->id, 7);
  EXPECT_EQ(mp3->sampleCount, 1152u);
  EXPECT_EQ(mp3->seekSamples, -5);
  EXPECT_EQ(Bytes(mp3->data.begin(), mp3->data.end()), data);
  const SwfTag pcmTag = swftag::DefineSoundTag(8, 0x3A, 3, data);
  const auto pcm = swf::ParseDefineSound(pcmTag.body);
  ASSERT_TRUE(pcm);
  EXPECT_EQ(pcm->data.size(), 3u);  // no seek samples outside MP3
  EXPECT_FALSE(swf::ParseDefineSound(Bytes{1, 0, 0x2E, 0, 0}));

  SoundInfoFields stop;
  stop.syncStop = true;
  const auto start = swf::ParseStartSound(swftag::StartSoundTag(9, stop).body);
  ASSERT_TRUE(start);
  EXPECT_EQ(start->id, 9);
  EXPECT_TRUE(start->info.syncStop);
  Bytes two{'s', 'n', 'd', 0};
  two.push_back(0x04);
  two.push_back(2);
  two.push_back(0);
  const auto start2 = swf::ParseStartSound2(two);
  ASSERT_TRUE(start2);
  EXPECT_EQ(start2->className, "snd");
  EXPECT_EQ(start2->info.loops, 2);
  EXPECT_FALSE(swf::ParseStartSound2(Bytes{'s', 'n'}));

  const auto head = swf::ParseSoundStreamHead(swftag::SoundStreamHeadTag(0x2E, 576, true).body);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->stream.codec, 2);
  EXPECT_EQ(head->samplesPerBlock, 576);
  EXPECT_FALSE(swf::ParseSoundStreamHead(Bytes{0x0E, 0x2E, 0x40}));
  const SwfTag blockTag = swftag::SoundStreamBlockTag(data, 576);
  const auto block = swf::ParseSoundStreamBlock(blockTag.body, 2);
  ASSERT_TRUE(block);
  EXPECT_EQ(block->sampleCount, 576);
  EXPECT_EQ(block->data.size(), 3u);
  EXPECT_EQ(swf::ParseSoundStreamBlock(data, 3)->data.size(), 3u);  // PCM blocks have no header
  EXPECT_FALSE(swf::ParseSoundStreamBlock(Bytes{1, 2, 3}, 2));
}

}  // namespace
