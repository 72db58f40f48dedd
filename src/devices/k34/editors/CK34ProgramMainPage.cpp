/*
 * Lists the controls of the editor's top page, each row tying a rectangle and a value range to one
 * program parameter. There is no handling code here: CK34ProgramPage builds the controls from the
 * table, refreshes them from the program data and sends the user's changes back through the same
 * rows.
 */
#include "editors/CK34ProgramMainPage.h"

namespace VELMO_NS {

namespace {
// The position is the stored portamento mode, 0 for "TIME" and 1 for "RATE".
const char* const kTimeRate[] = {"TIME", "RATE"};
constexpr auto Pot = EPageCtrl::kPot;
constexpr auto Combo = EPageCtrl::kCombo;
constexpr auto Button = EPageCtrl::kButton;
}  // namespace

// Bend down is stored as a size from 0 to 24, like bend up, and not as a negative number;
// aftertouch is signed, from -12 to 12. The level has two modulation sources and the pitch three,
// each with an amount pot below its combo. The portamento button is the only row that sets a
// frame; the others keep the default of SPageRow. Adding a row means raising the array size here
// and in the header.
const SPageRow CK34ProgramMainPage::kRows[22] = {
    {.kind = Pot, .rect = {18, 49, 46, 77}, .low = -36, .high = 36, .param = EK34Param::kProgramSemitone},
    {.kind = Pot, .rect = {61, 49, 89, 77}, .low = -50, .high = 50, .param = EK34Param::kProgramFineTune},
    {.kind = Pot, .rect = {104, 49, 132, 77}, .low = 0, .high = 100, .param = EK34Param::kProgramPortamentoTime},
    {.kind = Button, .rect = {149, 49, 176, 76}, .bitmap = 13552, .frame = 28, .param = EK34Param::kProgramPortamento},
    {.kind = Pot, .rect = {209, 49, 237, 77}, .low = 0, .high = 24, .param = EK34Param::kProgramBendUp},
    {.kind = Pot, .rect = {252, 49, 280, 77}, .low = 0, .high = 24, .param = EK34Param::kProgramBendDown},
    {.kind = Pot, .rect = {295, 49, 323, 77}, .low = -12, .high = 12, .param = EK34Param::kProgramAftertouch},
    {.kind = Button, .rect = {340, 49, 367, 76}, .bitmap = 13553, .param = EK34Param::kProgramLegato},
    {.kind = Pot, .rect = {399, 49, 427, 77}, .low = 0, .high = 100, .param = EK34Param::kProgramLevel},
    {.kind = Pot, .rect = {442, 49, 470, 77}, .low = -100, .high = 100, .param = EK34Param::kProgramPan},
    {.kind = Pot, .rect = {485, 49, 513, 77}, .low = -100, .high = 100, .param = EK34Param::kProgramLevelModAmount1},
    {.kind = Pot, .rect = {528, 49, 556, 77}, .low = -100, .high = 100, .param = EK34Param::kProgramLevelModAmount2},
    {.kind = Pot, .rect = {589, 49, 617, 77}, .low = -100, .high = 100, .param = EK34Param::kProgramPitchModAmount1},
    {.kind = Pot, .rect = {632, 49, 660, 77}, .low = -100, .high = 100, .param = EK34Param::kProgramPitchModAmount2},
    {.kind = Pot, .rect = {675, 49, 703, 77}, .low = -100, .high = 100, .param = EK34Param::kProgramPitchModAmount3},
    {.kind = Combo,
     .rect = {483, 28, 520, 42},
     .entries = sModSourceNames,
     .count = 15,
     .param = EK34Param::kProgramLevelModSource1},
    {.kind = Combo,
     .rect = {525, 28, 561, 42},
     .entries = sModSourceNames,
     .count = 15,
     .param = EK34Param::kProgramLevelModSource2},
    {.kind = Combo,
     .rect = {586, 28, 622, 42},
     .entries = sModSourceNames,
     .count = 15,
     .param = EK34Param::kProgramPitchModSource1},
    {.kind = Combo,
     .rect = {630, 28, 666, 42},
     .entries = sModSourceNames,
     .count = 15,
     .param = EK34Param::kProgramPitchModSource2},
    {.kind = Combo,
     .rect = {672, 28, 708, 42},
     .entries = sModSourceNames,
     .count = 15,
     .param = EK34Param::kProgramPitchModSource3},
    {.kind = Button, .rect = {720, 49, 747, 76}, .bitmap = 13554, .param = EK34Param::kProgramMono},
    {.kind = Combo,
     .rect = {145, 28, 181, 42},
     .entries = kTimeRate,
     .count = 2,
     .param = EK34Param::kProgramPortamentoMode},
};

// No row depends on a keygroup, so false lets the page show its values even when the program has
// no current one.
CK34ProgramMainPage::CK34ProgramMainPage(CSurfaceContainer* container, CRect rect, UINT bitmapId, CProgram* program)
    : CK34ProgramPage(container, rect, bitmapId, program, kRows, false) {}

}  // namespace VELMO_NS
