#pragma once
// The key names of the analysis result record, written once: every stage
// writes its part of the record with them and the result tables, exports and
// reports read it with them. A stored result keeps these names; never rename
// one.

namespace tarvex::engine::keys {

// The record itself.
inline constexpr char ENGINE_VERSION[] = "engine_version";
inline constexpr char INPUT_HASH[] = "input_hash";
inline constexpr char CREATED_UTC[] = "created_utc";
inline constexpr char UNITS[] = "units";
inline constexpr char CAPACITY[] = "capacity";
inline constexpr char CASES[] = "cases";
inline constexpr char LOAD_SETTLEMENT[] = "load_settlement";
inline constexpr char SHAFT_CURVES[] = "shaft_curves";
inline constexpr char TIP_CURVE[] = "tip_curve";
inline constexpr char WARNINGS[] = "warnings";
inline constexpr char SETTINGS[] = "settings";
inline constexpr char LOAD_TEST[] = "load_test";
inline constexpr char NOTE_QUANTITIES[] = "note_quantities";
inline constexpr char SWEEP_PROFILES[] = "sweep_profiles";
inline constexpr char ELEMENT_COUNT[] = "element_count";
inline constexpr char GENERATED_SHAFT_CURVES[] = "generated_shaft_curves";
inline constexpr char TIP_MODEL[] = "tip_model";

// A capacity profile: the method, its rows and the row of the complete pile.
inline constexpr char METHOD[] = "method";
inline constexpr char ROWS[] = "rows";
inline constexpr char TIP[] = "tip";

// A capacity row (TIP is its toe force).
inline constexpr char DISTANCE[] = "distance";
inline constexpr char DEPTH[] = "depth";
inline constexpr char SHAFT[] = "shaft";
inline constexpr char WEIGHT[] = "weight";
inline constexpr char NOMINAL[] = "nominal";
inline constexpr char DESIGN_SHAFT[] = "design_shaft";
inline constexpr char DESIGN_TIP[] = "design_tip";
inline constexpr char DESIGN[] = "design";
inline constexpr char PLUG_LENGTH[] = "plug_length";
inline constexpr char INTERNAL_RESISTANCE[] = "internal_resistance";
inline constexpr char UNIT_SHAFT[] = "unit_shaft";

// A solution of the axial solver, with its node and element rows.
inline constexpr char HEAD_LOAD[] = "head_load";
inline constexpr char HEAD_MOVEMENT[] = "head_movement";
inline constexpr char TIP_LOAD[] = "tip_load";
inline constexpr char TIP_MOVEMENT[] = "tip_movement";
inline constexpr char NODES[] = "nodes";
inline constexpr char ELEMENTS[] = "elements";
inline constexpr char BALANCE_ERROR[] = "balance_error";
inline constexpr char SHAFT_FORCE[] = "shaft_force";
inline constexpr char MAX_FORCE[] = "max_force";
inline constexpr char MAX_ABS_FORCE[] = "max_abs_force";
inline constexpr char NEUTRAL_DEPTHS[] = "neutral_depths";
inline constexpr char ITERATIONS[] = "iterations";
inline constexpr char MOVEMENT[] = "movement";
inline constexpr char FORCE[] = "force";
inline constexpr char SOIL_MOVEMENT[] = "soil_movement";
inline constexpr char RELATIVE[] = "relative";
inline constexpr char SHAFT_STRESS[] = "shaft_stress";
inline constexpr char STRAIN[] = "strain";

// A load case or a tip-movement step: a solution with its control.
inline constexpr char NAME[] = "name";
inline constexpr char CONTROL[] = "control";
inline constexpr char TARGET[] = "target";
inline constexpr char CONTROL_ERROR[] = "control_error";

// A transfer curve at a depth and its points (DEPTH, MOVEMENT as above).
inline constexpr char MODEL[] = "model";
inline constexpr char POINTS[] = "points";
inline constexpr char RESISTANCE[] = "resistance";

// A measured load-test point, as the project stores it.
inline constexpr char LOAD[] = "load";

// The settings beside the options.
inline constexpr char DIRECTION[] = "direction";
inline constexpr char TIP_CONDITION[] = "tip_condition";

// A note's quantities.
inline constexpr char TEMPLATE[] = "template";
inline constexpr char VALUES[] = "values";

}  // namespace tarvex::engine::keys
