#include "editors/CK34ProgramMainPage.h"

namespace VELMO_NS {

namespace {
const char* const kTimeRate[] = {"TIME", "RATE"};
constexpr auto P = EPageParam::kProgram;
constexpr auto Pot = EPageCtrl::kPot;
constexpr auto Combo = EPageCtrl::kCombo;
constexpr auto Button = EPageCtrl::kButton;
}  // namespace

const SPageRow CK34ProgramMainPage::kRows[22] = {
    {.id = 1, .kind = Pot, .rect = {18, 49, 46, 77}, .low = -36, .high = 36, .target = P, .param = 12},
    {.id = 2, .kind = Pot, .rect = {61, 49, 89, 77}, .low = -50, .high = 50, .target = P, .param = 13},
    {.id = 3, .kind = Pot, .rect = {104, 49, 132, 77}, .low = 0, .high = 100, .target = P, .param = 22},
    {.id = 4, .kind = Button, .rect = {149, 49, 176, 76}, .bitmap = 13552, .frame = 28, .target = P, .param = 19},
    {.id = 5, .kind = Pot, .rect = {209, 49, 237, 77}, .low = 0, .high = 24, .target = P, .param = 15},
    {.id = 6, .kind = Pot, .rect = {252, 49, 280, 77}, .low = 0, .high = 24, .target = P, .param = 16},
    {.id = 7, .kind = Pot, .rect = {295, 49, 323, 77}, .low = -12, .high = 12, .target = P, .param = 18},
    {.id = 8, .kind = Button, .rect = {340, 49, 367, 76}, .bitmap = 13553, .target = P, .param = 17},
    {.id = 9, .kind = Pot, .rect = {399, 49, 427, 77}, .low = 0, .high = 100, .target = P, .param = 0},
    {.id = 10, .kind = Pot, .rect = {442, 49, 470, 77}, .low = -100, .high = 100, .target = P, .param = 1},
    {.id = 11, .kind = Pot, .rect = {485, 49, 513, 77}, .low = -100, .high = 100, .target = P, .param = 7},
    {.id = 12, .kind = Pot, .rect = {528, 49, 556, 77}, .low = -100, .high = 100, .target = P, .param = 8},
    {.id = 13, .kind = Pot, .rect = {589, 49, 617, 77}, .low = -100, .high = 100, .target = P, .param = 9},
    {.id = 14, .kind = Pot, .rect = {632, 49, 660, 77}, .low = -100, .high = 100, .target = P, .param = 10},
    {.id = 15, .kind = Pot, .rect = {675, 49, 703, 77}, .low = -100, .high = 100, .target = P, .param = 11},
    {.id = 16,
     .kind = Combo,
     .rect = {483, 28, 520, 42},
     .entries = sModSourceNames,
     .count = 15,
     .target = P,
     .param = 2},
    {.id = 17,
     .kind = Combo,
     .rect = {525, 28, 561, 42},
     .entries = sModSourceNames,
     .count = 15,
     .target = P,
     .param = 3},
    {.id = 18,
     .kind = Combo,
     .rect = {586, 28, 622, 42},
     .entries = sModSourceNames,
     .count = 15,
     .target = P,
     .param = 4},
    {.id = 19,
     .kind = Combo,
     .rect = {630, 28, 666, 42},
     .entries = sModSourceNames,
     .count = 15,
     .target = P,
     .param = 5},
    {.id = 20,
     .kind = Combo,
     .rect = {672, 28, 708, 42},
     .entries = sModSourceNames,
     .count = 15,
     .target = P,
     .param = 6},
    {.id = 21, .kind = Button, .rect = {720, 49, 747, 76}, .bitmap = 13554, .target = P, .param = 21},
    {.id = 22, .kind = Combo, .rect = {145, 28, 181, 42}, .entries = kTimeRate, .count = 2, .target = P, .param = 20},
};

CK34ProgramMainPage::CK34ProgramMainPage(CSurfaceContainer* container, CRect rect, UINT bitmapId, CProgram* program)
    : CK34ProgramPage(container, rect, bitmapId, program, kRows, false) {}

}  // namespace VELMO_NS
