// A popup made for a transfer that blocks the thread at once paints from its first percent:
// the window system's answer that it is on screen cannot arrive before the transfer ends.
#include <QCoreApplication>
#include <QEvent>

#include "LinkFixture.h"
#include "TestEnv.h"
#include "devices/common/dialogs/CBusyIndicator.h"
#include "devices/common/dialogs/CProgressBarWnd.h"
#include "devices/common/protocol/CStopwatch.h"
#include "framework/CFile.h"

namespace w26test {
namespace {

using w26::CBusyIndicator;

uint32_t gClock = 0;
uint32_t Clock() { return gClock; }

class FreshPopup : public LinkFixture {};

TEST_F(FreshPopup, PaintsWhileTheFirstTransferBlocksTheThread) {
  // No popup left from an earlier transfer, and no event loop between its show and the
  // transfer: exactly what a menu command that saves an item does.
  if (CBusyIndicator* busy = w26::USBManager::Instance().GetBusyIndicator()) busy->DestroyDialog();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  constexpr uint32_t kBlocks = 40;
  unit.AddItem(0x14, "Big", 0x200).data = Bytes(16384 * kBlocks, 0x5A);
  gClock = 1000;
  w26::CStopwatch::SetClock(&Clock);
  unsigned paints = 0;
  bool shown = false;
  usb->SetWriteHandler([&](velmo::FakeUsbUnit&, const uint8_t* d, size_t n) {
    gClock += 60;  // a slow link: every block is worth a paint
    CBusyIndicator* busy = w26::USBManager::Instance().GetBusyIndicator();
    if (busy && busy->GetDlg()) {
      shown = shown || busy->GetDlg()->isVisible();
      paints = busy->GetDlg()->FileBar()->PaintCount();
    }
    unit.OnWrite(d, n);
  });
  CFile file;
  ASSERT_TRUE(file.Open(velmo::test::MakeTempDir("fresh") + "/big", CFile::modeCreate | CFile::modeReadWrite));
  CVelmoMsg msg;
  msg.SetKind(6);
  msg.SetItemHandle(0x200);
  msg.SetDataLen(16384 * kBlocks);
  msg.SetReply(reinterpret_cast<unsigned char*>(&file));
  EXPECT_TRUE(link->ReceiveItem(&msg));
  w26::CStopwatch::SetClock(nullptr);
  EXPECT_TRUE(shown);
  EXPECT_GE(paints, kBlocks * 3 / 4);
}

}  // namespace
}  // namespace w26test
