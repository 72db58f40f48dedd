#pragma once
// What the code both plug-ins share (src/devices/common) needs of the classes each family
// gives the same names, stated in one place. The shared code reaches those classes through
// this header (the model layer's) and through the family's editors/EditorTraits.h (the
// editors layer's), never by including them itself; the concepts below are checked against
// the family's classes as each plug-in compiles, so a family class that loses or changes
// something the shared code uses fails here, by name, instead of somewhere inside the shared
// code or only in the other family's build.
#include <concepts>
#include <cstddef>
#include <memory>
#include <string>

#include "framework/CBaseDevice.h"
#include "framework/CNode.h"
#include "framework/VelmoTypes.h"
#include "model/CK34Prefs.h"
#include "model/CKeygroupData.h"
#include "model/CMulti.h"
#include "model/CMultiPart.h"
#include "model/CProgram.h"

namespace velmo {
class ResourceModule;
}

namespace VELMO_NS::contract {

// A multi (CMulti): a node whose parts (CMultiPart, nodes too) are counted and reached by
// index; the multi editor makes a strip for each.
template <class Multi, class Part>
concept MultiWithParts = std::derived_from<Multi, CNode> && std::derived_from<Part, CNode> &&
    requires(const Multi& multi, unsigned short index) {
  { multi.GetPartCount() } -> std::convertible_to<unsigned short>;
  { multi.GetPart(index) } -> std::same_as<Part*>;
};

// A program (CProgram): a node; its editor's title, menu and drops go through the node.
template <class Program>
concept ProgramNode = std::derived_from<Program, CNode>;

// A keygroup (CKeygroupData): it knows its program; a keygroup dragged out of a program editor
// becomes a file named after both (the file itself is the family's, see EditorTraits).
template <class Keygroup, class Program>
concept KeygroupOfProgram = requires(const Keygroup& keygroup) {
  { keygroup.GetProgram() } -> std::same_as<Program*>;
};

// A device's preferences (CK34Prefs): a table of switches the preferences dialog lists.
template <class Prefs>
concept PreferenceTable = requires(const Prefs& prefs, size_t index) {
  { prefs.GetCount() } -> std::convertible_to<size_t>;
  { prefs.GetPref(index) } -> std::same_as<SPrefDesc*>;
};

// A unit's device (EditorTraits::Device): a device node whose panel theme the front panel and
// the multi editor draw from, and whose program theme the program editor draws from and sets.
template <class Device>
concept ThemedDevice = std::derived_from<Device, CBaseDevice> &&
    requires(Device& device, std::shared_ptr<velmo::ResourceModule> module) {
  { device.GetThemeResource() } -> std::same_as<velmo::ResourceModule*>;
  { device.GetPanelThemeModule() } -> std::same_as<std::shared_ptr<velmo::ResourceModule>>;
  device.SetProgramThemeResource(std::move(module));
};

// A device's front panel creator (CFrontPanelCreator): the panel window tells it when it is
// closed, and the panel is drawn on the skin picture the creator names.
template <class Creator>
concept PanelCreator = requires(Creator& creator) {
  creator.OnWindowClosed();
  { Creator::kSkinBitmap } -> std::convertible_to<unsigned>;
};

static_assert(MultiWithParts<CMulti, CMultiPart>);
static_assert(ProgramNode<CProgram>);
static_assert(KeygroupOfProgram<CKeygroupData, CProgram>);
static_assert(PreferenceTable<CK34Prefs>);

}  // namespace VELMO_NS::contract
