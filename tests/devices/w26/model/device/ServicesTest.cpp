// The device's service object: natural name order, file paths made from unit names, and
// folder types of extensions.
#include "model/CK34OSConnect.h"
#include "DeviceFixture.h"

namespace w26test {
namespace {

using w26::CK34OSConnect;

// Reduces a comparison result to -1, 0 or 1, so the cases check the order of two names and not the
// size of the number CompareNames returns.
int Sign(int v) { return (v > 0) - (v < 0); }

// Runs of digits compare as numbers, so "A193" sorts before "A1234" although '9' is above '2'.
// Letter case is ignored, and a name that is the start of another comes first.
TEST(W26Services, NamesSortNaturally) {
  struct Case {
    const char *a, *b;
    int sign;
  } cases[] = {{"Prog2", "prog10", -1},
               {"Prog10", "Prog9", 1},
               {"abc", "ABC", 0},
               {"Bass", "Bass 2", -1},
               {"A193", "A1234", -1},
               {"A1234", "A193", 1},
               {"Kick", "Snare", -1},
               {"", "", 0},
               {"a", "", 1}};
  for (const Case& c : cases) EXPECT_EQ(Sign(CK34OSConnect::CompareNames(c.a, c.b)), c.sign) << c.a << " / " << c.b;
  // A null name gives 0, the same result as equal names, so 0 alone does not prove that two names
  // match.
  EXPECT_EQ(CK34OSConnect::CompareNames(nullptr, "x"), 0);
}

TEST(W26Services, FilePathsStayInTheirFolder) {
  EXPECT_EQ(CK34OSConnect::MakeFilePath("/tmp/out", "Kick", eNodeSample), "/tmp/out/Kick.wav");
  // A folder that already ends in a slash gets no second one.
  EXPECT_EQ(CK34OSConnect::MakeFilePath("/tmp/out/", "Kick", eNodeSample), "/tmp/out/Kick.wav");
  // A MIDI file keeps its name as it stands, while the sample, program and multi types append an
  // extension.
  EXPECT_EQ(CK34OSConnect::MakeFilePath("/tmp/out", "Song", eNodeMidiFile), "/tmp/out/Song");
  EXPECT_EQ(CK34OSConnect::MakeFilePath("/tmp/out", "Lead", eNodeProgram), "/tmp/out/Lead.nvp");
  EXPECT_EQ(CK34OSConnect::MakeFilePath("/tmp/out", "Set", eNodeMulti), "/tmp/out/Set.nvm");
  // Names from the unit cannot climb out of the folder or name another one.
  EXPECT_EQ(CK34OSConnect::MakeFilePath("/tmp/out", "../../etc/passwd", eNodeMidiFile), "/tmp/out/.._.._etc_passwd");
  // A name that is just ".." becomes "_", whereas dots inside a longer name stay and lose only
  // their slashes.
  EXPECT_EQ(CK34OSConnect::MakeFilePath("/tmp/out", "..", eNodeMidiFile), "/tmp/out/_");
  EXPECT_EQ(CK34OSConnect::MakeFilePath("/tmp/out", "a\\b", eNodeSample), "/tmp/out/a_b.wav");
  // The length of 3 keeps the zero byte inside the string. Built from the literal alone, the name
  // would end after "x".
  EXPECT_EQ(CK34OSConnect::MakeFilePath("/tmp/out", std::string("x\0y", 3), eNodeSample), "/tmp/out/x_y.wav");
}

// The cases accept an extension in all lower or all upper case, but the mixed ".Wav" gives 0, as
// do an unknown and an empty extension.
TEST(W26Services, ExtensionsNameTheirFolders) {
  struct Case {
    const char* ext;
    uint32_t type;
  } cases[] = {{".wav", 5}, {".WAV", 5}, {".Wav", 0}, {".nvp", 4}, {".NVM", 6},
               {".mid", 7}, {".ASC", 8}, {".txt", 0}, {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(CK34OSConnect::GetFileTypeFromExtension(c.ext), c.type) << c.ext;
}

}  // namespace
}  // namespace w26test
