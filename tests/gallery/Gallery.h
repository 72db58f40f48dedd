#pragma once
// The gallery: every editor window of one family, opened on that family's fake unit and
// rendered offscreen into one PNG per window, named after the window's class.
//
// Each window kind adds itself in a file of its own (in w26/ or k34/):
//
//   VELMO_GALLERY_WINDOW(CK34MetersFrame) {
//     k34gallery::Device()->OnMenuCommand(2);           // "Show Meters ..."
//     return k34gallery::Device()->GetMetersCreatorFrame();  // the window to render
//   }
//
// The body answers the window to render (null when it could not be opened); it stays owned by
// its creator.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CContainerFrame;

namespace gallery {

struct Entry {
  std::string name;
  std::function<CContainerFrame*()> open;
};
std::vector<Entry>& Entries();

struct Registrar {
  Registrar(std::string name, std::function<CContainerFrame*()> open);
};

// The family's fake unit and device: made before the first window, ended after the last.
void SetUpFamily();
void TearDownFamily();

// Runs the event loop for a while (timers fire, windows paint).
void Settle(int milliseconds);

// The pictures window `name` read on opening (each its id and its module's serial) that the
// family's list of its windows' pictures does not give for that window, one line each.
std::vector<std::string> UnlistedPictures(const std::string& name, const std::set<std::pair<unsigned, uint64_t>>& read);

}  // namespace gallery

#define VELMO_GALLERY_WINDOW(ClassName)                                                                \
  static CContainerFrame* Gallery_##ClassName();                                                       \
  static const ::gallery::Registrar Gallery_##ClassName##_registrar(#ClassName, &Gallery_##ClassName); \
  static CContainerFrame* Gallery_##ClassName()
