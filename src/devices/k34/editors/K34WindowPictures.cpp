// The pictures each of the family's editor windows reads, in every state it shows, by where
// they come from: the units decode them ahead for the windows they can open. The gallery
// checks that no window reads a picture missing here.
#include <vector>

#include "devices/common/model/ThemeFolders.h"

namespace VELMO_NS {
namespace {

const std::vector<WindowPictures> kPictures = {
    // The skin, its keys and lights.
    {kFrontPanelWindow, PictureSource::PanelTheme, PictureIds({12020, {12008, 12012}})},
    {kMetersWindow, PictureSource::Plugin, PictureIds({10086, 10089, 10090})},
    // The strip, its pots and buttons, the group frame and the part lights.
    {kMultiEditorWindow, PictureSource::PanelTheme, PictureIds({{13000, 13003}, {13005, 13007}})},
    {kEffectsEditorWindow, PictureSource::PanelTheme, PictureIds({{13700, 13704}})},
    // The six pages, their buttons and combos, the tab strips and the zone groups.
    {kProgramEditorWindow, PictureSource::ProgramTheme,
     PictureIds({{13500, 13504}, 13506, {13552, 13562}, 13570, 13571, 13602})},
    // The keyboard and its highlights.
    {kProgramEditorWindow, PictureSource::Library, PictureIds({10, 246, 247, {11010, 11021}})},
};

[[maybe_unused]] const bool gListed = (SetWindowPictures(&kPictures), true);

}  // namespace
}  // namespace VELMO_NS
