/*
 * Describes the LFO page as a table of rows, one per control, and leaves the work to
 * CK34ProgramPage, which creates the controls, shows the stored values and writes changes back.
 * The wave, sync and tempo ratio names come from the filter page's file, and the modulation source
 * names from the base page's. The tempo ratio list is fetched by a function call while this table
 * is initialised, which works because that function builds its list on first use.
 */
#include "editors/CK34ProgramLfoPage.h"

#include "editors/CK34ProgramFilterPage.h"

namespace VELMO_NS {

namespace {
// Kept in the unnamed namespace, so the same short names in the other page files do not clash.
constexpr auto Pot = EPageCtrl::kPot;
constexpr auto Combo = EPageCtrl::kCombo;
constexpr auto Button = EPageCtrl::kButton;
}  // namespace

// The two LFOs are not mirror images: the first has phase, sync and smooth, the second has
// retrigger, tempo sync and a tempo ratio. Modulation amounts run from -100 to 100 and the other
// pots from 0 to 100. A source combo sits above the amount it feeds: the second source of LFO 1
// spans x 57 to 93, its pot 60 to 88. The position in a list is the stored value, so tempo ratio 6
// reads "2 beats/cycle".
const SPageRow CK34ProgramLfoPage::kRows[26] = {
    {.kind = Pot, .rect = {17, 39, 45, 67}, .low = 0, .high = 100, .param = EK34Param::kLfo1Rate},
    {.kind = Pot, .rect = {60, 39, 88, 67}, .low = 0, .high = 100, .param = EK34Param::kLfo1Depth},
    {.kind = Pot, .rect = {103, 39, 131, 67}, .low = 0, .high = 100, .param = EK34Param::kLfo1Delay},
    {.kind = Pot, .rect = {146, 39, 174, 67}, .low = 0, .high = 100, .param = EK34Param::kLfo1Phase},
    {.kind = Combo, .rect = {16, 86, 92, 98}, .entries = sLfoWaves, .count = 9, .param = EK34Param::kLfo1Wave},
    {.kind = Combo, .rect = {102, 86, 178, 98}, .entries = sLfoSync, .count = 2, .param = EK34Param::kLfo1Sync},
    {.kind = Combo,
     .rect = {14, 101, 50, 114},
     .entries = sModSourceNames,
     .count = 15,
     .param = EK34Param::kLfo1ModSource1},
    {.kind = Combo,
     .rect = {57, 101, 93, 114},
     .entries = sModSourceNames,
     .count = 15,
     .param = EK34Param::kLfo1ModSource2},
    {.kind = Combo,
     .rect = {100, 101, 136, 114},
     .entries = sModSourceNames,
     .count = 15,
     .param = EK34Param::kLfo1ModSource3},
    {.kind = Pot, .rect = {17, 124, 45, 152}, .low = -100, .high = 100, .param = EK34Param::kLfo1ModAmount1},
    {.kind = Pot, .rect = {60, 124, 88, 152}, .low = -100, .high = 100, .param = EK34Param::kLfo1ModAmount2},
    {.kind = Pot, .rect = {103, 124, 131, 152}, .low = -100, .high = 100, .param = EK34Param::kLfo1ModAmount3},
    {.kind = Pot, .rect = {146, 124, 174, 152}, .low = 0, .high = 100, .param = EK34Param::kLfo1Smooth},
    {.kind = Pot, .rect = {207, 39, 235, 67}, .low = 0, .high = 100, .param = EK34Param::kLfo2Rate},
    {.kind = Pot, .rect = {250, 39, 278, 67}, .low = 0, .high = 100, .param = EK34Param::kLfo2Depth},
    {.kind = Pot, .rect = {293, 39, 321, 67}, .low = 0, .high = 100, .param = EK34Param::kLfo2Delay},
    {.kind = Button, .rect = {339, 39, 366, 66}, .bitmap = 13557, .param = EK34Param::kLfo2Retrigger},
    {.kind = Combo, .rect = {206, 86, 282, 98}, .entries = sLfoWaves, .count = 9, .param = EK34Param::kLfo2Wave},
    {.kind = Combo,
     .rect = {290, 84, 370, 96},
     .entries = TempoRatioNames(),
     .count = kTempoRatioCount,
     .param = EK34Param::kLfo2TempoRatio,
     .comboFlag = false},
    {.kind = Combo,
     .rect = {204, 101, 240, 114},
     .entries = sModSourceNames,
     .count = 15,
     .param = EK34Param::kLfo2ModSource1},
    {.kind = Combo,
     .rect = {247, 101, 283, 114},
     .entries = sModSourceNames,
     .count = 15,
     .param = EK34Param::kLfo2ModSource2},
    {.kind = Combo,
     .rect = {290, 101, 326, 114},
     .entries = sModSourceNames,
     .count = 15,
     .param = EK34Param::kLfo2ModSource3},
    {.kind = Pot, .rect = {207, 124, 235, 152}, .low = -100, .high = 100, .param = EK34Param::kLfo2ModAmount1},
    {.kind = Pot, .rect = {250, 124, 278, 152}, .low = -100, .high = 100, .param = EK34Param::kLfo2ModAmount2},
    {.kind = Pot, .rect = {293, 124, 321, 152}, .low = -100, .high = 100, .param = EK34Param::kLfo2ModAmount3},
    {.kind = Button, .rect = {339, 124, 366, 151}, .bitmap = 13558, .param = EK34Param::kLfo2TempoSync},
};

// The false means no keygroup is needed: these parameters belong to the program, so the page
// updates as soon as there is program data.
CK34ProgramLfoPage::CK34ProgramLfoPage(CSurfaceContainer* container, CRect rect, UINT bitmapId, CProgram* program)
    : CK34ProgramPage(container, rect, bitmapId, program, kRows, false) {}

}  // namespace VELMO_NS
