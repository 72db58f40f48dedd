// The modulation matrix of a program and the unit's name catalogue: catalogue requests and
// names, routing and amount reads, setters byte for byte, index checks, and catalogues that
// change under existing matrices.
#include "model/CModMatrixData.h"
#include "model/CProgram.h"
#include "model/CW26Device.h"
#include "ListsFixture.h"

namespace w26test {
namespace {

namespace V = fakew26::V;

const Bytes kBass = {0x03, 0x06, 0x00, 0x00};  // handle 0x0303, 3 keygroups

fakew26::Behaviour ErrorB(uint16_t code) {
  fakew26::Behaviour b;
  b.kind = fakew26::Behaviour::Error;
  b.code = code;
  return b;
}

class Matrix : public ListsFixture {
 protected:
  void SetUp() override {
    ListsFixture::SetUp();
    unit.mAnswerHook = [this](const Bytes& f) -> std::optional<Bytes> {
      // Mod row reads by handle: 62 03 h [len] 20 row kg14.
      if (f.size() > 12 && f[4] == 0x62 && f[5] == 0x03 && f[11] == 0x20) {
        auto it = rows.find(f[12]);
        if (it != rows.end()) return fakew26::ReplyFrame('R', 0x62, 0x03, it->second);
        return std::nullopt;  // the fake's model: source and destination row % 3, one amount
      }
      return Answer(f);
    };
  }
  // Starts the unit, reads its catalogue, opens the memory and the data of "Bass".
  void LoadBass(bool catalogue = true) {
    ASSERT_NE(Start(), nullptr);
    // The device read its catalogue when it started; a test of a unit without one drops it.
    if (catalogue) w26::CModMatrixData::ReadCatalogue(device);
    else w26::CModMatrixData::FreeCatalogue(device);
    ASSERT_EQ(device->Expand(1), 1);
    folder = dynamic_cast<w26::CMemPrgFolder*>(Child(device->GetChild(), "Programs"));
    ASSERT_NE(folder, nullptr);
    program = Program("Bass");
    ASSERT_NE(program, nullptr);
    program->LoadProgramData();
    data = program->GetProgramData();
    matrix = program->GetModMatrix();
    ASSERT_NE(data, nullptr);
    ASSERT_NE(matrix, nullptr);
  }
  void TearDown() override {
    w26::CModMatrixData::FreeCatalogue(device);
    w26::CProgram::mKeygroupEditMode = 0;
    ListsFixture::TearDown();
  }
  std::map<uint8_t, Bytes> rows;  // scripted replies of mod row reads, by row
  w26::CProgramData* data = nullptr;
  w26::CModMatrixData* matrix = nullptr;
};

TEST_F(Matrix, CatalogueIsReadWithItsNames) {
  const std::string longName(40, 'x');
  unit.mModRows = 3;
  unit.mModSources = {"None", std::string("\x1A") + "Env", longName};
  unit.mModDestinations = {
      "\x1A"
      "Pitch",
      "Filter"};
  ASSERT_NE(Start(), nullptr);
  const size_t from = Mark();
  w26::CModMatrixData::ReadCatalogue(device);
  EXPECT_EQ(Since(from), (std::vector<Bytes>{{0x14, 0x54},
                                             {0x14, 0x55},
                                             {0x14, 0x56},
                                             {0x14, 0x57, 0x00, 0x00},
                                             {0x14, 0x57, 0x01, 0x00},
                                             {0x14, 0x57, 0x02, 0x00},
                                             {0x14, 0x58, 0x00, 0x00},
                                             {0x14, 0x58, 0x01, 0x00}}));
  auto cat = w26::CModMatrixData::GetCatalogue(device);
  ASSERT_NE(cat, nullptr);
  EXPECT_EQ(cat->mNumRows, 3);
  EXPECT_EQ(cat->mNumSources, 3);
  EXPECT_EQ(cat->mNumDestinations, 2);
  ASSERT_EQ(cat->mSourceNames.size(), 3u);
  EXPECT_EQ(cat->mSourceNames[0], "None");
  EXPECT_EQ(cat->mSourceNames[1], "!Env");                // 0x1A shown as "!"
  EXPECT_EQ(cat->mSourceNames[2], std::string(31, 'x'));  // cut to 31
  EXPECT_EQ(cat->mDestinationNames[0],
            "\x1A"
            "Pitch");  // destinations keep it
  EXPECT_EQ(cat->mDestinationNames[1], "Filter");
}

TEST_F(Matrix, MissingNamesAndCountsAreKeptAsAbsent) {
  ASSERT_NE(Start(), nullptr);
  w26::CModMatrixData::ReadCatalogue(device);  // 4 rows, 3 and 3
  // The unit now refuses the counts and source name 1.
  unit.ScriptFor({0x14, 0x54}, ErrorB(3));
  unit.ScriptFor({0x14, 0x57, 0x01}, ErrorB(3));
  w26::CModMatrixData::ReadCatalogue(device);
  auto cat = w26::CModMatrixData::GetCatalogue(device);
  ASSERT_NE(cat, nullptr);
  EXPECT_EQ(cat->mNumRows, 4);
  EXPECT_EQ(cat->mSourceNames[0], "None");
  EXPECT_FALSE(cat->mSourceNames[1].has_value());
  EXPECT_EQ(cat->mSourceNames[2], "Mod Wheel");
}

TEST_F(Matrix, RoutingAmountsAndControllersAreRead) {
  LoadBass();
  ASSERT_EQ(matrix->GetNumRows(), 4);
  // The load read the fake's routing: row r routes source r % 3 to destination r % 3.
  ASSERT_EQ(matrix->GetSource(1), 1);
  // Rows: source, destination, then one amount per keygroup.
  rows[0] = Cat({V::U14(1), V::U14(2), V::Signed7(-5), V::Signed7(0), V::Signed7(9)});
  rows[1] = Cat({V::U14(5), V::U14(2), V::Signed7(3)});  // source 5 is not in the catalogue
  rows[2] = Cat({V::U14(2)});                            // no destination: the walk stops here
  const size_t from = Mark();
  matrix->ReadAll(0);
  const auto sent = Since(from);
  ASSERT_EQ(sent.size(), 7u);
  for (uint8_t r = 0; r < 3; ++r) EXPECT_EQ(sent[r], Cat({{0x62, 0x03}, kBass, {0x04, 0x20, r, 0x00, 0x00}}));
  for (uint8_t r = 0; r < 4; ++r) EXPECT_EQ(sent[3 + r], (Bytes{0x17, 0x24, r}));

  EXPECT_EQ(matrix->GetSource(0), 1);
  EXPECT_EQ(matrix->GetDestination(0), 2);
  EXPECT_EQ(matrix->GetSource(1), 1);  // unchanged since the program's load
  EXPECT_EQ(matrix->GetDestination(1), 1);
  EXPECT_EQ(data->GetModAmount(0, 1), -5);
  EXPECT_EQ(data->GetModAmount(0, 2), 0);
  EXPECT_EQ(data->GetModAmount(0, 3), 9);
  EXPECT_EQ(data->GetModAmount(1, 1), 3);  // amounts follow even when the routing is refused
  for (uint8_t r = 0; r < 4; ++r) EXPECT_EQ(matrix->GetSourceController(r), r);  // the fake echoes the row
  EXPECT_EQ(*matrix->GetSourceName(2), "Mod Wheel");
  EXPECT_EQ(matrix->GetSourceName(3), nullptr);

  // The routing read asks keygroup 1.
  rows.clear();
  const size_t again = Mark();
  matrix->ReadRouting();
  const auto routing = Since(again);
  ASSERT_EQ(routing.size(), 4u);
  EXPECT_EQ(routing[3], Cat({{0x62, 0x03}, kBass, {0x04, 0x20, 0x03, 0x01, 0x00}}));
  EXPECT_EQ(matrix->GetSource(1), 1);
  EXPECT_EQ(matrix->GetDestination(2), 2);
  EXPECT_EQ(data->GetModAmount(1, 1), 3);  // a routing read leaves the amounts
}

TEST_F(Matrix, SettersSendAndStoreOnDone) {
  LoadBass();
  size_t from = Mark();
  matrix->SetSource(1, 2);
  matrix->SetDestination(1, 300);  // not checked against the catalogue
  matrix->SetSourceController(2, 74);
  matrix->SetSource(4, 1);  // no such row: nothing sent
  EXPECT_EQ(
      Since(from),
      (std::vector<Bytes>{{0x16, 0x21, 0x01, 0x02, 0x00}, {0x16, 0x22, 0x01, 0x2C, 0x02}, {0x16, 0x24, 0x02, 0x4A}}));
  EXPECT_EQ(matrix->GetSource(1), 2);
  EXPECT_EQ(matrix->GetDestination(1), 300);
  EXPECT_EQ(matrix->GetSourceController(2), 74);

  struct AmountCase {
    uint8_t mode;      // keygroup edit mode
    uint16_t current;  // current keygroup
    int8_t amount;
    uint8_t sentKeygroup;
    std::vector<short> stored;  // keygroups 1..3 afterwards
  };
  const AmountCase cases[] = {
      {0, 2, -20, 2, {0, -20, 0}},
      {1, 3, 15, 0, {15, 15, 15}},  // ABS: every keygroup
      {0, 0, 7, 0, {7, 7, 7}},      // no keygroup current
  };
  for (const AmountCase& c : cases) {
    w26::CProgram::mKeygroupEditMode = c.mode;
    data->SetModAmount(1, 0, 0);
    data->SetCurrentKeygroup(c.current);
    from = Mark();
    matrix->SetAmount(1, 0, c.amount);
    const uint8_t sign = c.amount <= 0 ? 1 : 0;
    const uint8_t magnitude = uint8_t(c.amount < 0 ? -c.amount : c.amount);
    EXPECT_EQ(
        Since(from),
        (std::vector<Bytes>{Cat({{0x62, 0x02}, kBass, {0x06, 0x23, 0x01, c.sentKeygroup, 0x00, sign, magnitude}})}))
        << int(c.amount);
    for (uint8_t k = 1; k <= 3; ++k) EXPECT_EQ(data->GetModAmount(1, k), c.stored[k - 1]) << int(c.amount);
  }
  data->SetCurrentKeygroup(2);
  w26::CProgram::mKeygroupEditMode = 0;
  EXPECT_EQ(matrix->GetAmount(1, 0), 7);

  // Refused changes store nothing.
  unit.ScriptFor({0x16, 0x21}, ErrorB(4));
  matrix->SetSource(1, 0);
  EXPECT_EQ(matrix->GetSource(1), 2);
}

TEST_F(Matrix, SetRowChecksTheMatrixAndItsOwnCatalogue) {
  LoadBass();
  EXPECT_TRUE(matrix->SetRow(3, 2, 2));
  EXPECT_FALSE(matrix->SetRow(4, 0, 0));
  EXPECT_FALSE(matrix->SetRow(0, 3, 0));
  EXPECT_FALSE(matrix->SetRow(0, 0, 3));

  // The unit now reports fewer rows and more sources: this program's matrix keeps its sizes
  // and names; a matrix made afterwards takes the new ones.
  unit.mModRows = 2;
  unit.mModSources = {"A", "B", "C", "D", "E"};
  w26::CModMatrixData::ReadCatalogue(device);
  EXPECT_EQ(matrix->GetNumRows(), 4);
  EXPECT_FALSE(matrix->SetRow(0, 4, 0));
  EXPECT_TRUE(matrix->SetRow(3, 1, 1));
  w26::CModMatrixData::FreeCatalogue(device);
  EXPECT_EQ(w26::CModMatrixData::GetCatalogue(device), nullptr);
  ASSERT_NE(matrix->GetSourceName(1), nullptr);
  EXPECT_EQ(*matrix->GetSourceName(1), "Velocity");

  w26::CModMatrixData::ReadCatalogue(device);
  w26::CModMatrixData fresh(program);
  EXPECT_EQ(fresh.GetNumRows(), 2);
  EXPECT_EQ(fresh.GetNumSources(), 5);
  EXPECT_TRUE(fresh.SetRow(1, 4, 0));
  EXPECT_FALSE(fresh.SetRow(2, 0, 0));
}

TEST_F(Matrix, WithoutACatalogueAProgramHasNoRows) {
  LoadBass(false);
  EXPECT_EQ(matrix->GetNumRows(), 0);
  EXPECT_EQ(data->GetKeygroup(1)->GetNumModRows(), 0);
  const size_t from = Mark();
  matrix->ReadAll(0);
  matrix->SetAmount(0, 0, 5);
  EXPECT_TRUE(Since(from).empty());
  EXPECT_EQ(matrix->GetAmount(0, 0), 0);
}

}  // namespace
}  // namespace w26test
