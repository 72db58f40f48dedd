#pragma once
// Runs one line of a node's menu for the tests that pin what each line does: every modal
// dialog the command opens is closed at once (as a cancel) and named, and each line of the
// node whose flags the command changed (a line ticked, say) is named, as long as the node is
// still the one `find` answers (a delete may have replaced it).
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "framework/CNode.h"

namespace velmo::test {

// The flags of the node's first lines, from the browser.
inline std::vector<unsigned short> MenuFlagsOf(CNode& node) {
  std::vector<unsigned short> out;
  for (unsigned short i = 0; i < 16; ++i) out.push_back(node.GetMenuItemFlags(i, 0));
  return out;
}

// "dialog TITLE" for each dialog, then "line I BEFORE>AFTER" for each line whose flags changed.
inline std::string RunMenuLine(const std::function<CNode*()>& find, unsigned short index) {
  CNode* node = find();
  if (!node) return "no node\n";
  const std::vector<unsigned short> before = MenuFlagsOf(*node);
  std::string out;
  QTimer closer;
  closer.setInterval(1);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      out += "dialog " + d->windowTitle().toStdString() + "\n";
      d->reject();
    }
  });
  closer.start();
  node->OnMenuCommand(index);
  closer.stop();
  if (find() != node) return out;
  const std::vector<unsigned short> after = MenuFlagsOf(*node);
  for (size_t i = 0; i < after.size(); ++i)
    if (after[i] != before[i])
      out += "line " + std::to_string(i) + " " + std::to_string(before[i]) + ">" + std::to_string(after[i]) + "\n";
  return out;
}

}  // namespace velmo::test
