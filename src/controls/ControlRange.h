#pragma once
// Value mapping of the range controls (pots, encoders, sliders): a position from 0.0 to 1.0
// across minimum..maximum. Every function takes an empty or reversed range (maximum not above
// minimum) without dividing by zero: the span counts as 1 and every position means the
// minimum; a step below 1 counts as 1.
#include <algorithm>
#include <cmath>

namespace ctlrange {

// maximum - minimum, at least 1.
inline int Span(int minimum, int maximum) { return maximum > minimum ? maximum - minimum : 1; }

inline bool IsEmpty(int minimum, int maximum) { return maximum <= minimum; }

// (value - minimum) / span, limited to 0.0..1.0; 0.0 for an empty range.
inline double ValueToPosition(int value, int minimum, int maximum) {
  if (IsEmpty(minimum, maximum)) return 0.0;
  return std::clamp(static_cast<double>(value - minimum) / Span(minimum, maximum), 0.0, 1.0);
}

// minimum + span * position, limited to minimum..maximum, rounded half away from zero.
inline int PositionToValue(double position, int minimum, int maximum) {
  if (IsEmpty(minimum, maximum) || !std::isfinite(position)) return minimum;
  const double v = std::clamp(minimum + Span(minimum, maximum) * position, double(minimum), double(maximum));
  return static_cast<int>(std::lround(v));
}

// The position lowered to a whole number of units (1/span) and limited to 0.0..1.0.
inline double SnapPosition(double position, int minimum, int maximum) {
  if (IsEmpty(minimum, maximum) || !std::isfinite(position)) return 0.0;
  const double unit = 1.0 / Span(minimum, maximum);
  return std::clamp(position - std::fmod(position, unit), 0.0, 1.0);
}

// One output unit as a position step.
inline double UnitStep(int minimum, int maximum) { return 1.0 / Span(minimum, maximum); }

// A value raised to the next multiple of the step when it is not one already.
inline int QuantiseUp(int value, int step) {
  if (step <= 1) return value;
  const int rest = value % step;
  if (rest == 0) return value;
  return rest > 0 ? value + (step - rest) : value - rest;
}

// Position change per pixel of drag for a step of output units per pixel.
inline double Sensitivity(int step, int minimum, int maximum) {
  return static_cast<double>(std::max(step, 1)) / Span(minimum, maximum);
}

}  // namespace ctlrange
