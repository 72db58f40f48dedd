// The pictures each of the family's editor windows reads, in every state it shows (every page,
// every waveform), by where they come from: the units decode them ahead for the windows they
// can open. The gallery checks that no window reads a picture missing here.
#include <vector>

#include "devices/common/model/ThemeFolders.h"

namespace VELMO_NS {
namespace {

const std::vector<WindowPictures> kPictures = {
    // The skin, its keys and lights.
    {kFrontPanelWindow, PictureSource::PanelTheme, PictureIds({12020, 12008, 12011, 12021, {13802, 13812}})},
    // The strip, its pots and buttons, the group frame and the part lights.
    {kMultiEditorWindow, PictureSource::PanelTheme, PictureIds({{13000, 13003}, {13005, 13007}})},
    {kPadEditorWindow, PictureSource::ProgramTheme, PictureIds({13877, 13890, {13970, 13974}})},
    // The header and the page selector.
    {kProgramEditorWindow, PictureSource::ProgramTheme, PictureIds({13800, 13802, 13905})},
    // The zone page it opens on; later the other four pages, with every LFO waveform.
    {kProgramEditorWindow, PictureSource::ProgramTheme,
     PictureIds({13806, 13570, 13600, {13830, 13832}, 13874, 13879, 13900, {13902, 13904}, {13920, 13922}}),
     PictureIds({13807, {13875, 13878}, 13804, 13805, {13850, 13855}, 13906, 13808, {13880, 13882}, 13890})},
    // The keyboard.
    {kProgramEditorWindow, PictureSource::Library, PictureIds({{11036, 11038}, {11040, 11042}, 11044})},
    {kSampleEditorWindow, PictureSource::ProgramTheme, PictureIds({13830, 13832, 13900, 13904, {13950, 13952}})},
};

[[maybe_unused]] const bool gListed = (SetWindowPictures(&kPictures), true);

}  // namespace
}  // namespace VELMO_NS
