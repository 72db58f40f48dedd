// The newer family's editor creators: window rectangles, lazy creation, show and hide, the
// front panel's check mark, theme hand-over and the theme packs that windows keep alive.
#include <QPointer>

#include "controls/CComCtrls.h"
#include "editors/CFrontPanelCreator.h"
#include "editors/CMultiEditorCreator.h"
#include "editors/CPadEditorCreator.h"
#include "editors/CW26FrontPanelFrame.h"
#include "editors/CW26PadEditorFrame.h"
#include "DeviceFixture.h"
#include "devices/common/editors/EditorWindowFactory.h"
#include "platform/ResourceModule.h"

namespace w26test {
namespace {

using w26::CMultiEditorCreator;

TEST(W26MultiEditorRects, OpensWithAtMostSixteenStripsAndWidensToAllParts) {
  struct Case {
    unsigned short parts;
    int openWidth, maxWidth;
  } cases[] = {{20, 800, 1000}, {4, 200, 200}, {16, 800, 800}, {128, 800, 6400}};
  for (const Case& c : cases) {
    const auto r = CMultiEditorCreator::WindowRects(c.parts, 17);
    EXPECT_EQ(r.visible.Width(), c.openWidth + 17) << c.parts;
    EXPECT_EQ(r.maximum.Width(), c.maxWidth + 17) << c.parts;
    EXPECT_EQ(r.visible.top, 30);
    EXPECT_EQ(r.visible.Height(), 563 + 17);
  }
}

std::shared_ptr<velmo::ResourceModule> Pack(const std::string& name, const std::string& root) {
  return std::make_shared<velmo::FileResourceModule>(name, root);
}

class W26Creators : public DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    CComCtrls::Init();
    ASSERT_NE(Start(), nullptr);
  }
};

TEST_F(W26Creators, FrontPanelIsMadeOnceThenShownOrHiddenAndTicksTheMenu) {
  // Without a panel theme nothing opens, and nothing is remembered.
  device->InstallPanelTheme(nullptr);
  device->OnMenuCommand(3);
  ASSERT_NE(device->GetFrontPanel(), nullptr);
  EXPECT_EQ(device->GetFrontPanel()->GetFrame(), nullptr);
  EXPECT_FALSE(device->GetFrontPanel()->IsShown());
  EXPECT_EQ(device->GetMenuItemFlags(3, 0), 2);

  device->InstallPanelTheme(Pack("W26Panel", ":/velmo/W26Panel"));
  w26::CFrontPanelCreator* creator = device->GetFrontPanel();
  creator->Show(device, false);  // the first Show makes the window visible whatever it asks
  w26::CW26FrontPanelFrame* frame = creator->GetFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->isVisible());
  creator->Show(device, false);
  EXPECT_FALSE(frame->isVisible());
  creator->Show(device, true);
  EXPECT_EQ(creator->GetFrame(), frame);
  EXPECT_TRUE(frame->isVisible());
  EXPECT_FALSE(frame->IsTopMost());
  EXPECT_EQ(device->GetMenuItemFlags(3, 0), 3);

  // Closing only hides it and unticks the menu; the menu command shows the same window.
  frame->OnClose();
  EXPECT_FALSE(frame->isVisible());
  EXPECT_FALSE(creator->IsShown());
  EXPECT_EQ(device->GetMenuItemFlags(3, 0), 2);
  device->OnMenuCommand(3);
  EXPECT_EQ(creator->GetFrame(), frame);
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(device->GetMenuItemFlags(3, 0), 3);
}

TEST_F(W26Creators, PanelThemeChangeReloadsTheOpenWindowInPlace) {
  auto first = Pack("First", ":/velmo/W26Panel");
  device->InstallPanelTheme(first);
  device->OnMenuCommand(3);
  w26::CW26FrontPanelFrame* frame = device->GetFrontPanel()->GetFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetView()->GetResourceHandle(), first.get());
  std::weak_ptr<velmo::ResourceModule> old = first;
  first.reset();

  auto second = Pack("Second", ":/velmo/W26Panel");
  device->InstallPanelTheme(second);
  EXPECT_EQ(device->GetFrontPanel()->GetFrame(), frame);
  EXPECT_EQ(frame->GetView()->GetResourceHandle(), second.get());
  EXPECT_TRUE(old.expired());  // no window uses the old pack any more
}

// A pad editor window of the test's own, so that the creator has a window to make.
class TestPadFrame : public w26::CW26PadEditorFrame {
 public:
  void UpdatePads(w26::CPad*) override { ++updates; }
  unsigned char GetCurrentBank() override { return 4; }
  int updates = 0;
};

TEST_F(W26Creators, AnEditorKindWithoutWindowOpensNothingUntilItsWindowExists) {
  using Factory = w26::EditorWindowFactory<w26::CW26PadEditorFrame>;
  const auto saved = Factory::make;
  Factory::make = nullptr;
  auto owner = std::make_unique<w26::CPadEditorCreator>();
  w26::CPadEditorCreator& creator = *owner;
  creator.Show(device, true);
  EXPECT_EQ(creator.GetFrame(), nullptr);
  EXPECT_EQ(creator.GetCurrentBank(), 0);

  Factory::make = [](void*) -> w26::CW26PadEditorFrame* { return new TestPadFrame; };
  auto first = Pack("Prog", ":/velmo/W26Program");
  device->SetProgramThemeResource(first);
  creator.Show(device, true);
  QPointer<w26::CW26PadEditorFrame> frame = creator.GetFrame();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->GetTitle(), "PE [" + device->GetName() + "]");
  EXPECT_EQ(frame->width(), 590);
  EXPECT_EQ(frame->height(), 376);
  EXPECT_EQ(creator.GetCurrentBank(), 4);
  creator.UpdatePads(nullptr);
  EXPECT_EQ(static_cast<TestPadFrame*>(frame.data())->updates, 1);

  // The window keeps the program theme it was made with, also after the device let go.
  std::weak_ptr<velmo::ResourceModule> kept = first;
  first.reset();
  device->SetProgramThemeResource(Pack("Other", ":/velmo/W26Program"));
  EXPECT_FALSE(kept.expired());
  EXPECT_EQ(frame->GetView()->GetResourceHandle(), kept.lock().get());
  // The window goes with its creator, and the pack with the last window.
  owner.reset();
  EXPECT_FALSE(frame);
  EXPECT_TRUE(kept.expired());
  Factory::make = saved;
}

}  // namespace
}  // namespace w26test
