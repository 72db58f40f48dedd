#pragma once
// Keys of the PC keyboard as the front-panel mirrors see them: Windows-style virtual-key codes
// that tell the numeric keypad from the main keyboard, and the state of the modifier keys.
#include <Qt>
#include <functional>

#include "controls/ControlTypes.h"

class QKeyEvent;

namespace VELMO_NS {
namespace panelkeys {

constexpr UINT kPause = 0x13;
constexpr UINT kNumpad0 = 0x60;
constexpr UINT kF1 = 0x70;
constexpr UINT kOemPlus = 0xBB;
constexpr UINT kOemComma = 0xBC;
constexpr UINT kOemMinus = 0xBD;
constexpr UINT kOemPeriod = 0xBE;
// Key flags of a key message: the key was already down (an auto-repeat).
constexpr UINT kRepeatFlag = 1u << 14;

// The virtual key of a Qt key; 0 for a key without one.
UINT VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);
// The virtual key of a key event. The keys of the main keyboard's digit row are the digits 0 to 9
// whatever the layout types on them and whether Shift is held (a French layout types "&" on the
// 1 key and the digit only with Shift): the panel's number keys are keys, not characters, and a
// release after Shift went up matches its press. A character the panel takes as a key of its
// own keeps that meaning.
UINT VirtualKeyOf(const QKeyEvent& e);
// The digit '0' to '9' of a key of the main keyboard's digit row, whatever the layout types on
// it; 0 for any other key (the numeric keypad's included) and for an event without a key code.
UINT DigitRowDigit(const QKeyEvent& e);

// The modifier keys held now; a test (or a headless run) installs its own source.
Qt::KeyboardModifiers CurrentModifiers();
void SetModifierSource(std::function<Qt::KeyboardModifiers()> source);

}  // namespace panelkeys
}  // namespace VELMO_NS
