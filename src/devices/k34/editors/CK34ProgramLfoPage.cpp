#include "editors/CK34ProgramLfoPage.h"

#include "editors/CK34ProgramFilterPage.h"

namespace VELMO_NS {

namespace {
constexpr auto L = EPageParam::kLfo;
constexpr auto Pot = EPageCtrl::kPot;
constexpr auto Combo = EPageCtrl::kCombo;
constexpr auto Button = EPageCtrl::kButton;
}  // namespace

const SPageRow CK34ProgramLfoPage::kRows[26] = {
    {.id = 1, .kind = Pot, .rect = {17, 39, 45, 67}, .low = 0, .high = 100, .target = L, .param = 0},
    {.id = 2, .kind = Pot, .rect = {60, 39, 88, 67}, .low = 0, .high = 100, .target = L, .param = 1},
    {.id = 3, .kind = Pot, .rect = {103, 39, 131, 67}, .low = 0, .high = 100, .target = L, .param = 2},
    {.id = 4, .kind = Pot, .rect = {146, 39, 174, 67}, .low = 0, .high = 100, .target = L, .param = 11},
    {.id = 5, .kind = Combo, .rect = {16, 86, 92, 98}, .entries = sLfoWaves, .count = 9, .target = L, .param = 3},
    {.id = 6, .kind = Combo, .rect = {102, 86, 178, 98}, .entries = sLfoSync, .count = 2, .target = L, .param = 10},
    {.id = 7,
     .kind = Combo,
     .rect = {14, 101, 50, 114},
     .entries = sModSourceNames,
     .count = 15,
     .target = L,
     .param = 4},
    {.id = 8,
     .kind = Combo,
     .rect = {57, 101, 93, 114},
     .entries = sModSourceNames,
     .count = 15,
     .target = L,
     .param = 6},
    {.id = 9,
     .kind = Combo,
     .rect = {100, 101, 136, 114},
     .entries = sModSourceNames,
     .count = 15,
     .target = L,
     .param = 8},
    {.id = 10, .kind = Pot, .rect = {17, 124, 45, 152}, .low = -100, .high = 100, .target = L, .param = 5},
    {.id = 11, .kind = Pot, .rect = {60, 124, 88, 152}, .low = -100, .high = 100, .target = L, .param = 7},
    {.id = 12, .kind = Pot, .rect = {103, 124, 131, 152}, .low = -100, .high = 100, .target = L, .param = 9},
    {.id = 13, .kind = Pot, .rect = {146, 124, 174, 152}, .low = 0, .high = 100, .target = L, .param = 12},
    {.id = 14, .kind = Pot, .rect = {207, 39, 235, 67}, .low = 0, .high = 100, .target = L, .param = 13},
    {.id = 15, .kind = Pot, .rect = {250, 39, 278, 67}, .low = 0, .high = 100, .target = L, .param = 14},
    {.id = 16, .kind = Pot, .rect = {293, 39, 321, 67}, .low = 0, .high = 100, .target = L, .param = 15},
    {.id = 17, .kind = Button, .rect = {339, 39, 366, 66}, .bitmap = 13557, .target = L, .param = 23},
    {.id = 18, .kind = Combo, .rect = {206, 86, 282, 98}, .entries = sLfoWaves, .count = 9, .target = L, .param = 16},
    {.id = 19,
     .kind = Combo,
     .rect = {290, 84, 370, 96},
     .entries = TempoRatioNames(),
     .count = kTempoRatioCount,
     .target = L,
     .param = 25,
     .comboFlag = false},
    {.id = 20,
     .kind = Combo,
     .rect = {204, 101, 240, 114},
     .entries = sModSourceNames,
     .count = 15,
     .target = L,
     .param = 17},
    {.id = 21,
     .kind = Combo,
     .rect = {247, 101, 283, 114},
     .entries = sModSourceNames,
     .count = 15,
     .target = L,
     .param = 19},
    {.id = 22,
     .kind = Combo,
     .rect = {290, 101, 326, 114},
     .entries = sModSourceNames,
     .count = 15,
     .target = L,
     .param = 21},
    {.id = 23, .kind = Pot, .rect = {207, 124, 235, 152}, .low = -100, .high = 100, .target = L, .param = 18},
    {.id = 24, .kind = Pot, .rect = {250, 124, 278, 152}, .low = -100, .high = 100, .target = L, .param = 20},
    {.id = 25, .kind = Pot, .rect = {293, 124, 321, 152}, .low = -100, .high = 100, .target = L, .param = 22},
    {.id = 26, .kind = Button, .rect = {339, 124, 366, 151}, .bitmap = 13558, .target = L, .param = 24},
};

CK34ProgramLfoPage::CK34ProgramLfoPage(CSurfaceContainer* container, CRect rect, UINT bitmapId, CProgram* program)
    : CK34ProgramPage(container, rect, bitmapId, program, kRows, false) {}

}  // namespace VELMO_NS
