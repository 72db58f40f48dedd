// A keygroup dragged out of the editor: the file list is rendered only when a target asks,
// every ask writes the unit's dump anew, and a dump that fails gives no files and no file, and is
// told once for the drag.
#include <QDrag>
#include <filesystem>

#include "devices/common/editors/CKeygroupDataSource.h"
#include "EditorFixture.h"
#include "TestEnv.h"
#include "model/W26Module.h"

namespace w26test {
namespace {

namespace fs = std::filesystem;

class KeygroupDrag : public EditorFixture {};

TEST_F(KeygroupDrag, FileIsWrittenOnlyWhenTheTargetAsksAndAgainOnEveryAsk) {
  w26::CProgramData* data = Load("Bass");  // 3 keygroups
  ASSERT_NE(data, nullptr);
  w26::CKeygroupDataSource source(data->GetKeygroup(3));
  const std::string path = w26::TempFolder() + "Basskg3.wkg";
  fs::remove(path);

  // Offering the list writes nothing.
  const size_t writes = unit.mRawWrites.size();
  EXPECT_EQ(source.formats(), QStringList{"text/uri-list"});
  EXPECT_TRUE(source.hasUrls());
  EXPECT_FALSE(source.hasFormat("application/octet-stream"));
  EXPECT_TRUE(source.data("application/octet-stream").isEmpty());
  EXPECT_EQ(unit.mRawWrites.size(), writes);
  EXPECT_FALSE(fs::exists(path));

  const QList<QUrl> urls = source.urls();
  ASSERT_EQ(urls.size(), 1);
  EXPECT_EQ(urls[0].toLocalFile().toStdString(), path);
  const std::string file = velmo::test::ReadFile(path);
  EXPECT_EQ(Bytes(file.begin(), file.end()), unit.mKeygroupFile);
  // The dump asked for names the program's handle and wire index 2.
  EXPECT_NE(std::find(unit.mRawWrites.begin(), unit.mRawWrites.end(), Bytes{0x2F, 0x00, 0x00, 0x03, 0x03, 0x02}),
            unit.mRawWrites.end());

  // A second ask (as raw bytes, the way other programs read it) dumps again.
  fs::remove(path);
  const size_t before = unit.mRawWrites.size();
  EXPECT_EQ(source.data("text/uri-list").toStdString(),
            QUrl::fromLocalFile(QString::fromStdString(path)).toEncoded().toStdString() + "\r\n");
  EXPECT_GT(unit.mRawWrites.size(), before);
  EXPECT_TRUE(fs::exists(path));
}

TEST_F(KeygroupDrag, ProgramNameBecomesOneSafeFileName) {
  w26::CProgramData* data = Load("Strings");
  ASSERT_NE(data, nullptr);
  program->SetName("../Pads/Warm");
  w26::CKeygroupDataSource source(data->GetKeygroup(1));
  EXPECT_EQ(source.FilePath(), w26::TempFolder() + ".._Pads_Warmkg1.wkg");
  const QList<QUrl> urls = source.urls();
  ASSERT_EQ(urls.size(), 1);
  EXPECT_EQ(fs::path(urls[0].toLocalFile().toStdString()).parent_path(), fs::path(w26::TempFolder()).parent_path());
}

TEST_F(KeygroupDrag, FailedDumpDeliversNoFilesAndLeavesNoFile) {
  w26::CProgramData* data = Load("Strings");
  ASSERT_NE(data, nullptr);
  w26::CKeygroupDataSource source(data->GetKeygroup(1));
  const std::string path = source.FilePath();
  fs::remove(path);
  unit.mGiveUpAtBlock = 0;
  const size_t told = callbacks.size();
  EXPECT_TRUE(source.urls().isEmpty());
  EXPECT_TRUE(source.data("text/uri-list").isEmpty());
  EXPECT_EQ(std::count(callbacks.begin() + long(told), callbacks.end(), eCBTransferFailed), 1);
  EXPECT_FALSE(fs::exists(path));
  for (const auto& e : fs::directory_iterator(fs::path(path).parent_path()))
    EXPECT_EQ(e.path().filename().string().rfind(".velmo-", 0), std::string::npos) << e.path();
  unit.mGiveUpAtBlock.reset();

  // Without a keygroup there is nothing to offer.
  w26::CKeygroupDataSource empty;
  EXPECT_TRUE(empty.formats().isEmpty());
  EXPECT_TRUE(empty.urls().isEmpty());
}

TEST_F(KeygroupDrag, DragCarriesTheKeygroupAndAllowsCopyAndLink) {
  w26::CProgramData* data = Load("Bass");
  ASSERT_NE(data, nullptr);
  w26::CKeygroupData* dragged = data->GetKeygroup(2);
  const w26::CKeygroupDataSource* seen = nullptr;
  Qt::DropActions allowed;
  w26::CKeygroupDataSource::DragRunner() = [&](QDrag* drag, Qt::DropActions actions) {
    seen = w26::CKeygroupDataSource::FromMime(drag->mimeData());
    allowed = actions;
    EXPECT_NE(seen, nullptr);
    if (seen) {
      EXPECT_EQ(seen->mpKeygroup, dragged);
    }
    return Qt::CopyAction;
  };
  EXPECT_EQ(w26::CKeygroupDataSource::StartDrag(nullptr, dragged), Qt::CopyAction);
  w26::CKeygroupDataSource::DragRunner() = nullptr;
  EXPECT_NE(seen, nullptr);
  EXPECT_TRUE(allowed.testFlag(Qt::CopyAction));
  EXPECT_FALSE(allowed.testFlag(Qt::MoveAction));
  EXPECT_EQ(w26::CKeygroupDataSource::FromMime(nullptr), nullptr);
}

}  // namespace
}  // namespace w26test
