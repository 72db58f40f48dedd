#include <gtest/gtest.h>

#include <QCoreApplication>
#include <fstream>

#include "FileWrites.h"
#include "platform/Profile.h"
#include "TestEnv.h"

using velmo::Profile;

TEST(Profile, ValueNamesCompareWithoutCase) {
  Profile p(velmo::test::MakeTempDir() + "/p.ini");
  p.WriteInt("options", "Output Debug", 1);
  EXPECT_EQ(p.GetInt("OPTIONS", "output debug", 7), 1);
  p.WriteInt("Options", "OUTPUT DEBUG", 3);  // overwrites, not a second entry
  EXPECT_EQ(p.Names("options").size(), 1u);
  EXPECT_EQ(p.GetInt("options", "Output Debug", 7), 3);
  EXPECT_EQ(p.GetInt("options", "missing", 7), 7);
}

TEST(Profile, StringsSurviveReopen) {
  const std::string path = velmo::test::MakeTempDir() + "/p.ini";
  {
    Profile p(path);
    p.WriteString("velmo", "save path", "/home/u/My Samples");
  }
  Profile q(path);
  EXPECT_EQ(q.GetString("velmo", "Save Path", ""), "/home/u/My Samples");
  EXPECT_EQ(q.GetString("velmo", "absent", "dflt"), "dflt");
}

TEST(Profile, DeviceNamesBecomeOneGroup) {
  Profile p(velmo::test::MakeTempDir() + "/p.ini");
  // Names from a unit may hold anything; they must neither nest nor collide with another section.
  const std::string names[] = {"a/b", "a\\b", "", "W26 #1", "..", "x=y;z"};
  int i = 0;
  for (const auto& n : names) p.WriteInt(n, "theme", ++i);
  i = 0;
  for (const auto& n : names) EXPECT_EQ(p.GetInt(n, "theme", -1), ++i) << n;
  EXPECT_EQ(p.GetInt("a", "theme", -1), -1);
  EXPECT_EQ(Profile::EscapeSection("a/b"), "A%2FB");
  EXPECT_EQ(Profile::EscapeSection(""), "%00");
}

TEST(Profile, ClearRemovesEverything) {
  Profile p(velmo::test::MakeTempDir() + "/p.ini");
  p.WriteInt("velmo", "version", 300);
  p.WriteString("dev", "theme", "Blue");
  p.Clear();
  EXPECT_FALSE(p.Has("velmo", "version"));
  EXPECT_FALSE(p.Has("dev", "theme"));
}

// The settings-version reset keeps what the user wrote by hand, in whatever case the section is
// spelled, and nothing else: values outside any section go too, and so do a value and sections
// of empty names (a removal by an empty name would take everything).
TEST(Profile, ClearExceptKeepsTheNamedSectionsOnly) {
  for (const char* section : {"usb", "USB", "Usb"}) {
    const std::string path = velmo::test::MakeTempDir() + "/p.ini";
    std::ofstream(path) << "=x\nstray=1\n[\\]\na=1\n[/]\nb=2\n[velmo]\nversion=150\n[" << section
                        << "]\nw26=1234:5678,1234:9abc\n[options]\nRun demos=0\n[USB Unit 2]\ntheme=Blue\n";
    {
      Profile p(path);
      p.ClearExcept({"usb"});
      EXPECT_EQ(p.GetString("usb", "w26", ""), "1234:5678,1234:9abc") << section;
      EXPECT_FALSE(p.Has("velmo", "version")) << section;
    }
    const std::string text = velmo::test::ReadFile(path);
    EXPECT_NE(text.find("1234:9abc"), std::string::npos) << text;
    for (const char* gone : {"version", "stray", "a=1", "b=2", "Blue"})
      EXPECT_EQ(text.find(gone), std::string::npos) << gone << " in\n" << text;
    Profile q(path);
    EXPECT_EQ(q.GetString("usb", "w26", ""), "1234:5678,1234:9abc") << section;
    for (const char* gone : {"velmo", "options", "USB Unit 2", "General"})
      EXPECT_TRUE(q.Names(gone).empty()) << section << ": " << gone;
    EXPECT_FALSE(q.Has("", "stray")) << section;
  }
}

// Held writes stay in memory, whatever asks for a write meanwhile (an explicit Sync, the event
// loop's own pass), and go out in one write when released, or when the profile ends at exit.
TEST(Profile, HeldWritesGoOutInOneWriteWhenReleased) {
  const std::string path = velmo::test::MakeTempDir() + "/p.ini";
  const std::string byHand = "[usb]\nw26=1234:5678\n";
  velmo::test::WriteFile(path, byHand);
  velmo::test::FileWrites writes(path);
  {
    Profile p(path);
    p.HoldWrites();
    EXPECT_TRUE(p.WritesHeld());
    p.ClearExcept({});
    p.WriteInt("velmo", "version", 200);
    p.WriteInt("options", "Run Demos", 0);
    p.Sync();
    QCoreApplication::processEvents();
    EXPECT_EQ(writes.Count(), 0);
    EXPECT_EQ(velmo::test::ReadFile(path), byHand) << "a crash now leaves the file as it was";
    EXPECT_EQ(p.GetInt("velmo", "version", 0), 200) << "reads see what is held";
    EXPECT_FALSE(p.Has("usb", "w26"));
    p.ReleaseWrites();
    EXPECT_FALSE(p.WritesHeld());
    EXPECT_EQ(writes.Count(), 1);
    EXPECT_EQ(Profile(path).GetInt("options", "run demos", -1), 0);
    EXPECT_FALSE(Profile(path).Has("usb", "w26"));
    // Released, a change goes out at the event loop's next pass on its own again.
    p.WriteInt("options", "Run Demos", 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(writes.Count(), 2);
    p.HoldWrites();
    p.WriteString("velmo", "mainfrm", "swp");
    QCoreApplication::processEvents();
    EXPECT_EQ(writes.Count(), 2);
  }
  EXPECT_EQ(writes.Count(), 3) << "held at its end, the profile still writes what it holds";
  EXPECT_EQ(Profile(path).GetString("velmo", "mainfrm", ""), "swp");
}

// Released in the background, held writes go out in one write that the caller does not wait
// for; the settings' own pass of the event loop, still queued from the held change, writes
// nothing more, and the profile's end waits for a write still running.
TEST(Profile, ABackgroundReleaseWritesOnceAndTheEndWaitsForIt) {
  const std::string path = velmo::test::MakeTempDir() + "/p.ini";
  velmo::test::FileWrites writes(path);
  {
    Profile p(path);
    p.HoldWrites();
    p.WriteInt("velmo", "version", 200);
    p.ReleaseWritesInBackground();
    EXPECT_FALSE(p.WritesHeld());
    EXPECT_EQ(p.GetInt("velmo", "version", 0), 200);
    p.WaitForWrites();
    QCoreApplication::processEvents();
    EXPECT_EQ(writes.Count(), 1);
    EXPECT_EQ(Profile(path).GetInt("velmo", "version", 0), 200);

    p.ReleaseWritesInBackground();  // nothing held: nothing written
    p.WaitForWrites();
    EXPECT_EQ(writes.Count(), 1);
    p.HoldWrites();
    p.WriteString("velmo", "mainfrm", "swp");
    p.ReleaseWritesInBackground();
  }
  EXPECT_EQ(writes.Count(), 2);
  EXPECT_EQ(Profile(path).GetString("velmo", "mainfrm", ""), "swp");
}

// Profiles written by hand spell sections and names as the user likes; the program finds them
// whatever their case, and values with commas come back as written.
TEST(Profile, HandWrittenSectionsAnyCase) {
  struct Case {
    const char* text;
    const char* section;
    const char* name;
    const char* want;
  } cases[] = {
      {"[usb]\nw26=1234:5678\nk34=1234:9abc\n", "usb", "w26", "1234:5678"},
      {"[usb]\nw26=1234:5678\nk34=1234:9abc\n", "usb", "k34", "1234:9abc"},
      {"[Usb]\nW26=1234:5678\n", "usb", "w26", "1234:5678"},
      {"[USB]\nw26=1234:5678\n", "usb", "W26", "1234:5678"},
      {"[usb]\nw26=1234:5678,1234:9abc\n", "usb", "w26", "1234:5678,1234:9abc"},
      {"[velmo]\nversion=200\n", "Velmo", "Version", "200"},
  };
  for (const Case& c : cases) {
    const std::string path = velmo::test::MakeTempDir() + "/p.ini";
    std::ofstream(path) << c.text;
    Profile p(path);
    EXPECT_EQ(p.GetString(c.section, c.name, "none"), c.want) << c.text;
    EXPECT_TRUE(p.Has(c.section, c.name)) << c.text;
  }
  // Writing into a hand-written section updates it rather than adding a second one.
  const std::string path = velmo::test::MakeTempDir() + "/p.ini";
  std::ofstream(path) << "[velmo]\nversion=150\n";
  {
    Profile p(path);
    EXPECT_EQ(p.GetInt("VELMO", "version", 0), 150);
    p.WriteInt("velmo", "version", 200);
    EXPECT_EQ(p.Names("Velmo").size(), 1u);
  }
  Profile q(path);
  EXPECT_EQ(q.GetInt("velmo", "version", 0), 200);
}
