// The modulation matrix page: lines write their rows through the matrix byte for byte, lines
// beyond the unit's rows stay disabled and send nothing, press-and-hold scrolling steps within
// the rows and stops when the button or the page goes, and the controller field follows the
// stored source.
#include <QImage>
#include <algorithm>
#include <ostream>

#include "controls/CCombo.h"
#include "controls/CEditCtrl.h"
#include "model/CModMatrixData.h"
#include "controls/CStripPotControl.h"
#include "controls/CSurfaceContainer.h"
#include "editors/CW26ProgramModMatrixPage.h"
#include "PagesFixture.h"

namespace w26test {
namespace {

using Page = w26::CW26ProgramModMatrixPage;

fakew26::Behaviour Refuse() {
  fakew26::Behaviour b;
  b.kind = fakew26::Behaviour::Error;
  b.code = 4;
  return b;
}

class MatrixPage : public PagesFixture {
 protected:
  void SetUp() override {
    PagesFixture::SetUp();
    // Matrix row reads go to the unit's own matrix, not to the program model's hook.
    unit.mAnswerHook = [this](const Bytes& f) -> std::optional<Bytes> {
      if (f.size() > 11 && f[4] == 0x62 && f[5] == 0x03 && f[11] == 0x20) return std::nullopt;
      return Hook(f);
    };
  }
  // A unit of `rows` matrix rows and 40 sources, so that 14 and 36 exist.
  Page* Open(uint8_t rows) {
    unit.mModRows = rows;
    unit.mModSources.clear();
    for (int i = 0; i < 40; ++i) unit.mModSources.push_back("Src " + std::to_string(i));
    return OpenPage<Page>("Bass", 5);
  }
  void TearDown() override {
    if (device) w26::CModMatrixData::FreeCatalogue(device);
    w26::CProgram::mKeygroupEditMode = 0;
    PagesFixture::TearDown();
  }
  CControl* Line(Page* p, int line, UINT which) { return p->GetControl(int(Page::LineControl(line, which))); }
  std::vector<bool> Enabled(Page* p, UINT which) {
    std::vector<bool> out;
    for (int k = 0; k < Page::kLines; ++k) out.push_back(Line(p, k, which)->IsEnabled());
    return out;
  }
  CSurfaceContainer* View() { return editor->GetView(); }
};

TEST_F(MatrixPage, LinesBeyondTheRowsStayDisabledAndSendNothing) {
  Page* page = Open(4);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->GetControlCount(), 35);
  EXPECT_EQ(page->RowCount(), 4);
  const std::vector<bool> four = {true, true, true, true, false, false, false, false};
  for (UINT w : {Page::kSource, Page::kAmount, Page::kDestination}) EXPECT_EQ(Enabled(page, w), four) << w;
  // The fake routes row r from source r % 40 to destination r % 3.
  EXPECT_EQ(static_cast<CCombo*>(Line(page, 3, Page::kSource))->GetSelection(), 3u);
  EXPECT_EQ(static_cast<CCombo*>(Line(page, 2, Page::kDestination))->GetSelection(), 2u);
  EXPECT_EQ(static_cast<CCombo*>(Line(page, 0, Page::kSource))->GetCount(), 40u);

  const size_t from = Mark();
  for (int k = 4; k < 8; ++k)
    for (UINT w : {Page::kSource, Page::kAmount, Page::kDestination, Page::kController})
      page->OnControlChange(Page::LineControl(k, w), 1);
  page->OnControlChange(Page::kScrollDown, 1);
  page->OnControlChange(Page::kScrollDown, 0);
  page->OnControlChange(99, 1);
  EXPECT_TRUE(Bodies(from).empty());
  EXPECT_EQ(page->GetFirstRow(), 0);  // fewer than eight rows never scroll
}

// The page shows as many lines as the unit has rows: the lines past the last row leave no empty
// fields, amount boxes or row cells behind, only the group's plain background.
struct Lines {
  uint8_t rows;
  int scrolled;  // steps down first
  int shown;
};
void PrintTo(const Lines& l, std::ostream* os) {
  *os << int(l.rows) << " rows, from row " << l.scrolled + 1 << ": " << l.shown << " lines";
}
class MatrixPageLines : public MatrixPage, public ::testing::WithParamInterface<Lines> {};

TEST_P(MatrixPageLines, PastTheLastRowShowNoEmptyBoxes) {
  const Lines c = GetParam();
  Page* page = Open(c.rows);
  ASSERT_NE(page, nullptr);
  for (int i = 0; i < c.scrolled; ++i) page->OnTimer(Page::kTimerDown);
  ASSERT_EQ(page->GetFirstRow(), c.scrolled);
  const CRect b = page->GetBounds();
  QImage img(b.right, b.bottom, QImage::Format_RGB32);
  img.fill(Qt::magenta);
  {
    CDC dc(&img);
    page->OnPaint(&dc, b);
  }
  img = img.copy(b.left, b.top, b.Width(), b.Height());
  auto plain = [&](const CRect& area) {
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x)
        if (img.pixel(x, y) != img.pixel(Page::kPlainColumn, y)) return false;
    return true;
  };
  for (int k = 0; k < Page::kLines; ++k) {
    // Line k alone: from its top to the next line's.
    const CRect lines = Page::LinesFrom(k), numbers = Page::RowNumbersFrom(k);
    const int bottom = std::min(int(lines.top) + 25, int(numbers.bottom));
    EXPECT_EQ(plain(CRect(lines.left, lines.top, lines.right, bottom)), k >= c.shown) << "line " << k + 1;
    EXPECT_EQ(plain(CRect(numbers.left, numbers.top, numbers.right, bottom)), k >= c.shown)
        << "row number of line " << k + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(RowCounts, MatrixPageLines,
                         ::testing::Values(Lines{0, 0, 0}, Lines{4, 0, 4}, Lines{6, 0, 6}, Lines{8, 0, 8},
                                           Lines{12, 4, 8}),
                         [](const ::testing::TestParamInfo<Lines>& info) {
                           return "Rows" + std::to_string(info.param.rows) + "From" +
                                  std::to_string(info.param.scrolled + 1);
                         });

TEST_F(MatrixPage, LinesWriteTheirRowsByteForByte) {
  Page* page = Open(12);
  ASSERT_NE(page, nullptr);
  page->OnTimer(Page::kTimerDown);
  page->OnTimer(Page::kTimerDown);
  ASSERT_EQ(page->GetFirstRow(), 2);
  w26::CProgramData* data = program->GetProgramData();
  data->SetCurrentKeygroup(2);
  const Bytes h = H(0x0303);
  struct Case {
    int line;
    UINT which;
    int value;
    Bytes sent;
  };
  const Case cases[] = {
      {0, Page::kSource, 7, {0x16, 0x21, 0x02, 0x07, 0x00}},
      {7, Page::kDestination, 2, {0x16, 0x22, 0x09, 0x02, 0x00}},
      {1, Page::kAmount, -40, Cat({{0x62, 0x02}, h, {0x06, 0x23, 0x03, 0x02, 0x00, 0x01, 0x28}})},
      {1, Page::kAmount, 250, Cat({{0x62, 0x02}, h, {0x06, 0x23, 0x03, 0x02, 0x00, 0x00, 0x64}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const size_t from = Mark();
    page->OnControlChange(Page::LineControl(c.line, c.which), c.value);
    EXPECT_EQ(Bodies(from), std::vector<Bytes>{c.sent});
  }
  w26::CModMatrixData* matrix = program->GetModMatrix();
  EXPECT_EQ(matrix->GetSource(2), 7);
  EXPECT_EQ(matrix->GetDestination(9), 2);
  EXPECT_EQ(matrix->GetAmount(3, 0), 100);

  // Another keygroup shows its own amounts.
  data->SetCurrentKeygroup(1);
  editor->UpdateFromNode();
  EXPECT_EQ(static_cast<CStripPotControl*>(Line(page, 1, Page::kAmount))->GetOutput(), matrix->GetAmount(3, 0));
  data->SetCurrentKeygroup(2);
  editor->UpdateFromNode();
  EXPECT_EQ(static_cast<CStripPotControl*>(Line(page, 1, Page::kAmount))->GetOutput(), 100);
}

TEST_F(MatrixPage, HoldingAScrollButtonStepsUntilReleasedOrThePageGoes) {
  Page* page = Open(12);
  ASSERT_NE(page, nullptr);
  page->OnControlChange(Page::kScrollDown, 1);
  EXPECT_EQ(page->GetFirstRow(), 1);  // one step at once
  EXPECT_EQ(View()->TimerInterval(Page::kTimerDown), 100);
  for (int i = 0; i < 6; ++i) View()->FireTimer(Page::kTimerDown);
  EXPECT_EQ(page->GetFirstRow(), 4);  // the last full page of twelve rows
  EXPECT_EQ(static_cast<CCombo*>(Line(page, 7, Page::kSource))->GetSelection(), 11u);
  page->OnControlChange(Page::kScrollDown, 0);
  EXPECT_FALSE(View()->HasTimer(Page::kTimerDown));

  page->OnControlChange(Page::kScrollUp, 1);
  EXPECT_EQ(page->GetFirstRow(), 3);
  EXPECT_TRUE(View()->HasTimer(Page::kTimerUp));
  for (int i = 0; i < 6; ++i) View()->FireTimer(Page::kTimerUp);
  EXPECT_EQ(page->GetFirstRow(), 0);
  // Another page is chosen while the button is held: its timer stops with it, and ticks
  // that were already due move nothing.
  page->OnControlChange(Page::kScrollUp, 0);
  page->OnControlChange(Page::kScrollDown, 1);
  ASSERT_TRUE(View()->HasTimer(Page::kTimerDown));
  editor->ShowPage(1);
  EXPECT_FALSE(View()->HasTimer(Page::kTimerDown));
  View()->FireTimer(Page::kTimerDown);
  EXPECT_EQ(page->GetFirstRow(), 1);

  // The window is closed while the button is held: the timer stops too.
  editor->ShowPage(5);
  page->OnControlChange(Page::kScrollDown, 1);
  ASSERT_TRUE(View()->HasTimer(Page::kTimerDown));
  editor->OnClose();
  EXPECT_FALSE(View()->HasTimer(Page::kTimerDown));
  page->OnControlChange(Page::kScrollDown, 0);

  // The page goes while a button is held: its timer goes with it.
  editor->ShowPage(5);
  page->OnControlChange(Page::kScrollDown, 1);
  ASSERT_TRUE(View()->HasTimer(Page::kTimerDown));
  CSurfaceContainer* view = View();
  auto& surfaces = view->GetSurfaceArray();
  surfaces.erase(std::find(surfaces.begin(), surfaces.end(), page));
  delete page;
  EXPECT_FALSE(view->HasTimer(Page::kTimerDown));
}

TEST_F(MatrixPage, ControllerFieldFollowsTheConfirmedSource) {
  Page* page = Open(4);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Enabled(page, Page::kController), (std::vector<bool>(8, false)));
  page->OnControlChange(Page::LineControl(1, Page::kSource), 14);
  EXPECT_TRUE(Line(page, 1, Page::kController)->IsEnabled());
  page->OnControlChange(Page::LineControl(1, Page::kSource), 36);
  EXPECT_TRUE(Line(page, 1, Page::kController)->IsEnabled());
  unit.ScriptFor({0x16, 0x21}, Refuse());
  page->OnControlChange(Page::LineControl(1, Page::kSource), 5);
  EXPECT_TRUE(Line(page, 1, Page::kController)->IsEnabled());  // the unit kept 36
  page->OnControlChange(Page::LineControl(1, Page::kSource), 5);
  EXPECT_FALSE(Line(page, 1, Page::kController)->IsEnabled());

  auto* field = static_cast<CEditCtrl*>(Line(page, 2, Page::kController));
  field->SetValue(std::string("74"));
  size_t from = Mark();
  page->OnControlChange(Page::LineControl(2, Page::kController), 0);
  EXPECT_EQ(Bodies(from), (std::vector<Bytes>{{0x16, 0x24, 0x02, 0x4A}}));
  EXPECT_EQ(field->GetValueInt(), 74);
  unit.ScriptFor({0x16, 0x24}, Refuse());
  field->SetValue(std::string("20"));
  page->OnControlChange(Page::LineControl(2, Page::kController), 0);
  EXPECT_EQ(field->GetValueInt(), 74);  // refused: the stored number again
}

// A source, destination or amount the unit refused is not kept by the matrix: the line shows
// what the matrix holds again, where it went on showing the choice as if the unit had it.
TEST_F(MatrixPage, ARefusedChangeShowsTheStoredValueAgain) {
  Page* page = Open(4);
  ASSERT_NE(page, nullptr);
  w26::CModMatrixData* matrix = program->GetModMatrix();
  auto* source = static_cast<CCombo*>(Line(page, 1, Page::kSource));
  auto* destination = static_cast<CCombo*>(Line(page, 1, Page::kDestination));
  auto* amount = static_cast<CStripPotControl*>(Line(page, 1, Page::kAmount));
  const unsigned storedSource = matrix->GetSource(1), storedDestination = matrix->GetDestination(1);
  const int storedAmount = matrix->GetAmount(1, 0);
  unit.ScriptFor({0x16, 0x21}, Refuse());
  unit.ScriptFor({0x16, 0x22}, Refuse());
  unit.ScriptFor({0x62, 0x02}, Refuse());
  // As each control reports a choice: it shows the new value first.
  source->SetValue(int(storedSource) + 3);
  page->OnControlChange(Page::LineControl(1, Page::kSource), int(storedSource) + 3);
  destination->SetValue(int(storedDestination) + 2);
  page->OnControlChange(Page::LineControl(1, Page::kDestination), int(storedDestination) + 2);
  amount->SetValue(storedAmount + 30);
  page->OnControlChange(Page::LineControl(1, Page::kAmount), storedAmount + 30);
  EXPECT_EQ(matrix->GetSource(1), storedSource);
  EXPECT_EQ(source->GetSelection(), storedSource);
  EXPECT_EQ(destination->GetSelection(), storedDestination);
  EXPECT_EQ(amount->GetOutput(), storedAmount);
}

TEST_F(MatrixPage, WithoutCatalogueTheCombosOfferNothing) {
  unit.mModRows = 0;
  unit.mModSources.clear();
  unit.mModDestinations.clear();
  Page* page = OpenPage<Page>("Bass", 5);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(static_cast<CCombo*>(Line(page, 0, Page::kSource))->GetCount(), 0u);
  EXPECT_EQ(static_cast<CCombo*>(Line(page, 0, Page::kDestination))->GetCount(), 0u);
  EXPECT_EQ(Enabled(page, Page::kSource), (std::vector<bool>(8, false)));
  const size_t from = Mark();
  page->OnControlChange(Page::LineControl(0, Page::kAmount), 5);
  EXPECT_TRUE(Bodies(from).empty());
}

}  // namespace
}  // namespace w26test
