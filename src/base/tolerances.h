#pragma once
// The tolerances of comparisons between computed lengths and values, each
// with its reason. Depths, lengths and widths are in m, of order 1 to 1000;
// a user enters them to the millimetre.

namespace tarvex::base {

// Two depths, lengths or widths this close (m) are one place: far below what
// a user enters, far above the round-off that a few hundred additions of
// such lengths leave (order 1e-13 m).
inline constexpr double SAME_PLACE = 1e-9;

// A depth this close (m) to a boundary built from the same inputs (a layer
// bottom, a grid edge, a stored installation step, the shaft start) lies on
// it: both sides are sums of the same numbers, so they agree to round-off.
// Ten times inside SAME_PLACE, so the band of one boundary never reaches
// a place that counts as another.
inline constexpr double ON_BOUNDARY = 1e-10;

// The round-off of a few steps (m, or relative where a factor 1 + ROUND_OFF
// applies): one depth worked out two ways (a product and a quotient of the
// same inputs, a node sum against a grid node) differs by no more.
inline constexpr double ROUND_OFF = 1e-12;

// Relative: values this close, against max(1, |value|), are the same value
// (a capacity history that must not fall, a length at its rounded image).
inline constexpr double SAME_VALUE = 1e-9;

}  // namespace tarvex::base
