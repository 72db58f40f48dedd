/*
 * Pins the name tables and envelope presets by length and by sample entries. A value is used as an
 * index into its table, so an inserted, removed or moved row would give wrong names for the values
 * after it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

#include "framework/EnvelopePresets.h"
#include "framework/ValueNames.h"

TEST(ValueNames, TablesKeepTheirOrderAndLength) {
  struct Case {
    CValueNames table;
    size_t size;
    uint32_t index;
    const char* text;
  } cases[] = {
      {sTempoSyncNames, 69, 4, "1/2"},      {sTempoSyncNames, 69, 5, "1"},
      {sTempoSyncNames, 69, 68, "64"},      {sFilterTypeNames, 36, 0, "OFF"},
      {sFilterTypeNames, 36, 35, "TRIPLE"}, {sLFOWaveNames, 6, 5, "RANDOM"},
      {sModelNames, 3, 2, "RVT7740"},       {sLoopReleaseNames, 2, 1, "LOOP UNTIL REL"},
      {sMultiOffABCDNames, 8, 7, "CD"},     {sGainNames, 6, 5, "30dB"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.table.size(), c.size);
    EXPECT_EQ(c.table.Text(c.index), c.text);
  }
  // Past the end there is no text rather than a read beyond the table.
  EXPECT_EQ(CValueNames(sOffOnNames).Get(2), nullptr);
  // This is what -1 becomes as an unsigned index, so it must count as past the end.
  EXPECT_EQ(CValueNames(sOffOnNames).Text(0xFFFFFFFFu), "");
  EXPECT_EQ(CValueNames(nullptr).Text(0), "");
}

TEST(ValueNames, CharacterTables) {
  EXPECT_EQ(std::size(sFilterTypeShortListText), 26u);
  EXPECT_STREQ(sFilterTypeShortListText[0], "2-POLE LP");
  // The short list leaves out "OFF", so its positions are not those of the full filter table,
  // where "OFF" is entry 0.
  for (const char* t : sFilterTypeShortListText) EXPECT_STRNE(t, "OFF");
  // The string table and the character table must agree entry by entry, so a change to one has to
  // be made in the other.
  for (size_t i = 0; i < std::size(sFilterTypeText); ++i) EXPECT_EQ(sFilterTypeNames[i], sFilterTypeText[i]);
  EXPECT_EQ(std::size(sTempoSyncText), 69u);
  EXPECT_STREQ(sTempoSyncText[5], "1 cycle/beat");
  // The wording turns round after entry 5, from cycles per beat to beats per cycle.
  EXPECT_STREQ(sTempoSyncText[6], "2 beats/cycle");
  EXPECT_STREQ(sTempoSyncText[68], "64 beats/cycle");
  EXPECT_STREQ(sBankPadText[16], "1B");
  EXPECT_STREQ(sOffNumber32Text[32], "32");
  EXPECT_STREQ(sFileTypeText[12], "Multi");
  EXPECT_EQ(std::size(sFileTypeText), 21u);
  EXPECT_STREQ(sDiskFormatText[8], "EmptyDrive");
  // Entry 8 is the last, so 9 is the first index that must give an empty text.
  EXPECT_STREQ(TableText(sDiskFormatText, 9), "");
  EXPECT_STREQ(TableText(sDiskFormatText, 2), "FAT32");
}

TEST(EnvelopePresets, Rows) {
  ASSERT_EQ(std::size(sADSRTemplate), 20u);
  ASSERT_EQ(std::size(sFourStageEnvTemplate), 26u);
  const SADSRTemplate& user = sADSRTemplate[0];
  const SADSRTemplate& brass = sADSRTemplate[9];
  EXPECT_STREQ(brass.mName, "BRASS");
  // Compares four bytes starting at mAttack, which relies on the stage values being adjacent
  // single bytes. The first row starts out with the same values as BRASS.
  EXPECT_EQ(std::memcmp(&user.mAttack, &brass.mAttack, 4), 0);
  EXPECT_EQ(user.mAttack, 9);
  EXPECT_EQ(user.mRelease, 38);
  EXPECT_STREQ(sADSRTemplate[19].mName, "SYNTH BASS3");
  EXPECT_EQ(sADSRTemplate[19].mDecay, 87);
  const SFourStageEnvTemplate& rise = sFourStageEnvTemplate[25];
  EXPECT_STREQ(rise.mName, "RISE RELEASE");
  const unsigned char expect[8] = {0, 99, 23, 73, 89, 30, 75, 99};
  EXPECT_EQ(std::memcmp(&rise.mRate1, expect, 8), 0);
  // A 32-byte name plus 4 stage bytes makes 36; the four-stage row has 8 stage bytes and makes 40.
  // Padding or a wider field would break the comparisons above.
  EXPECT_EQ(sizeof(SADSRTemplate), 36u);
  EXPECT_EQ(sizeof(SFourStageEnvTemplate), 40u);
  // The last byte of each name must be zero, so the longest name has 31 characters.
  for (const auto& row : sFourStageEnvTemplate) EXPECT_EQ(row.mName[31], 0);
}
