// The gallery writes one picture per registered window of both families, each a real
// rendering (not blank), and fails loudly when a window cannot be opened.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QString>
#include <set>

#include "TestEnv.h"

namespace {

QStringList Listed(const QString& family) {
  QProcess p;
  p.start(QString(GALLERY_DIR) + "/gallery_" + family, {"--list"});
  if (!p.waitForFinished(60000)) return {};
  return QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// More than a handful of distinct colours: a painted window, not a filled rectangle.
size_t Colours(const QImage& img) {
  std::set<QRgb> seen;
  for (int y = 0; y < img.height(); y += 2)
    for (int x = 0; x < img.width(); x += 2) {
      seen.insert(img.pixel(x, y));
      if (seen.size() > 64) return seen.size();
    }
  return seen.size();
}

// Runs each family's gallery with the check `flag`; the program names what fails.
void ExpectEachFamilyPasses(const char* flag) {
  for (const char* family : {"w26", "k34"}) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QString(GALLERY_DIR) + "/gallery_" + family, {flag});
    ASSERT_TRUE(p.waitForFinished(120000)) << family;
    const QString log = QString::fromLocal8Bit(p.readAll());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << family;
    EXPECT_EQ(p.exitCode(), 0) << family << ":\n" << log.toStdString();
  }
}

TEST(Gallery, WritesANonBlankPictureOfEveryWindowOfBothFamilies) {
  const std::string dir = velmo::test::MakeTempDir("gallery");
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QString(GALLERY_DIR) + "/gallery", {QString::fromStdString(dir)});
  ASSERT_TRUE(p.waitForFinished(240000));
  const QString log = QString::fromLocal8Bit(p.readAll());
  EXPECT_EQ(p.exitCode(), 0) << log.toStdString();

  QStringList names = Listed("w26") + Listed("k34");
  for (const char* expected : {"CW26FrontPanelFrame", "CK34FrontPanelFrame", "CK34MetersFrame", "CW26MultiEditorFrame",
                               "CW26SampleEditorFrame", "CK34MultiEditorFrame", "CK34EffectsEditorFrame"})
    EXPECT_TRUE(names.contains(expected)) << expected;
  for (const QString& name : names) {
    const QImage img(QString::fromStdString(dir) + "/" + name + ".png");
    ASSERT_FALSE(img.isNull()) << name.toStdString();
    EXPECT_GT(img.width(), 100) << name.toStdString();
    EXPECT_GT(Colours(img), 16u) << name.toStdString();
  }
}

// Every entry of every list control of every window of both families shows whole in its field
// (no "TRIANG...", no "NO L...", no descender cut at the field's foot): the family program
// names each entry that does not fit.
TEST(Gallery, EveryEntryOfEveryListControlShowsWholeInItsField) { ExpectEachFamilyPasses("--texts"); }

// Every picture every window of both families reads is one its family lists for that window:
// the pictures a unit decodes ahead are all a window it opens needs.
TEST(Gallery, EveryPictureOfEveryWindowIsDecodedAheadForItsUnits) { ExpectEachFamilyPasses("--pictures"); }

}  // namespace
