#include "engine/laws/charts.h"

namespace tarvex::engine {

namespace {

using Row3 = std::array<double, 3>;

// The charts are published row by row (one row per ω); the look-up reads
// them column by column.
template <std::size_t N>
constexpr std::array<std::array<double, N>, 3> columns(const std::array<Row3, N>& rows) {
  std::array<std::array<double, N>, 3> out{};
  for (std::size_t i = 0; i < N; ++i)
    for (std::size_t c = 0; c < 3; ++c) out[c][i] = rows[i][c];
  return out;
}

// Nordlund Kd against ω; columns are V = 0.1, 1 and 10 ft³/ft.
constexpr std::array<double, 14> TAPER_25_OMEGA{0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6,
                                                0.8, 1.0, 1.2, 1.4, 1.6, 1.8, 2.0};
constexpr std::array<Row3, 14> TAPER_25_ROWS{{
    {0.7, 0.85, 1.0},
    {0.739, 0.902, 1.05},
    {0.817, 0.992, 1.136},
    {0.922, 1.085, 1.237},
    {1.042, 1.206, 1.349},
    {1.194, 1.353, 1.478},
    {1.4, 1.536, 1.646},
    {1.808, 1.886, 1.944},
    {2.322, 2.337, 2.316},
    {2.917, 2.917, 2.917},
    {3.37, 3.37, 3.37},
    {3.7, 3.7, 3.7},
    {3.97, 3.97, 3.97},
    {4.11, 4.11, 4.11},
}};
constexpr auto TAPER_25_KD = columns(TAPER_25_ROWS);

constexpr std::array<double, 14> TAPER_30_OMEGA{0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6,
                                                0.8, 1.0, 1.2, 1.4, 1.6, 1.8, 1.9};
constexpr std::array<Row3, 14> TAPER_30_ROWS{{
    {0.85, 1.15, 1.45},
    {1.043, 1.408, 1.745},
    {1.26, 1.629, 1.978},
    {1.551, 1.958, 2.339},
    {2.017, 2.435, 2.746},
    {2.56, 2.928, 3.18},
    {3.18, 3.444, 3.638},
    {4.332, 4.421, 4.499},
    {5.36, 5.36, 5.36},
    {5.934, 5.934, 5.934},
    {6.244, 6.244, 6.244},
    {6.399, 6.399, 6.399},
    {6.487, 6.487, 6.487},
    {6.494, 6.494, 6.494},
}};
constexpr auto TAPER_30_KD = columns(TAPER_30_ROWS);

constexpr std::array<double, 13> TAPER_35_OMEGA{0.0, 0.1,  0.2,  0.25, 0.3,  0.4, 0.5,
                                                0.6, 0.75, 0.88, 1.0,  1.11, 2.0};
constexpr std::array<Row3, 13> TAPER_35_ROWS{{
    {1.15, 1.75, 2.35},
    {1.47, 2.01, 2.76},
    {2.0, 2.59, 3.37},
    {2.32, 2.98, 3.72},
    {2.9, 3.56, 4.26},
    {4.18, 4.66, 5.19},
    {5.42, 5.65, 6.08},
    {6.81, 6.85, 7.12},
    {8.55, 8.55, 8.55},
    {9.75, 9.75, 9.75},
    {10.18, 10.18, 10.18},
    {10.34, 10.34, 10.34},
    {10.34, 10.34, 10.34},
}};
constexpr auto TAPER_35_KD = columns(TAPER_35_ROWS);

constexpr std::array<double, 10> TAPER_40_OMEGA{0.0, 0.1,  0.15, 0.22, 0.3,
                                                0.4, 0.43, 0.5,  0.56, 2.0};
constexpr std::array<Row3, 10> TAPER_40_ROWS{{
    {1.7, 3.0, 4.3},
    {5.12, 6.352, 7.04},
    {7.36, 8.0, 8.48},
    {10.56, 10.56, 10.56},
    {13.6, 13.6, 13.6},
    {15.84, 15.84, 15.84},
    {16.64, 16.64, 16.64},
    {17.28, 17.28, 17.28},
    {17.54, 17.54, 17.54},
    {17.54, 17.54, 17.54},
}};
constexpr auto TAPER_40_KD = columns(TAPER_40_ROWS);

// δ/φ volume knots shared by every kind but "h".
constexpr std::array<double, 10> RATIO_V{0.3, 0.4, 0.52, 0.6, 0.8, 1.0, 1.2, 1.4, 1.6, 1.9};
constexpr std::array<double, 10> RATIO_PIPE{0.342, 0.41,  0.476, 0.516, 0.593,
                                            0.652, 0.697, 0.733, 0.763, 0.798};
constexpr std::array<double, 10> RATIO_TIMBER{0.404, 0.466, 0.527, 0.562, 0.637,
                                              0.693, 0.734, 0.766, 0.793, 0.825};
constexpr std::array<double, 10> RATIO_CONCRETE{0.466, 0.525, 0.59,  0.63,  0.708,
                                                0.767, 0.813, 0.848, 0.877, 0.914};
constexpr std::array<double, 10> RATIO_RAYMOND_STEP{0.571, 0.637, 0.699, 0.736, 0.814,
                                                    0.873, 0.917, 0.953, 0.985, 1.024};
constexpr std::array<double, 10> RATIO_RAYMOND_UNIFORM{0.801, 0.845, 0.895, 0.925, 0.994,
                                                       1.053, 1.11,  1.159, 1.207, 1.27};
constexpr std::array<double, 10> RATIO_MONOTUBE_TAPER{0.643, 0.696, 0.757, 0.792, 0.86,
                                                      0.916, 0.958, 0.994, 1.024, 1.062};
constexpr std::array<double, 7> RATIO_H_V{0.08, 0.1, 0.2, 0.3, 0.4, 0.52, 0.6};
constexpr std::array<double, 7> RATIO_H{0.727, 0.747, 0.827, 0.8875, 0.933, 0.972, 0.98};

constexpr std::array<TomlinsonCurve, 3> TOMLINSON_A{{
    {10.0, {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0}},
    {20.0, {1.0, 1.0, 1.0, 1.0, 0.95, 0.875, 0.75, 0.75, 0.75, 0.75}},
    {40.0, {1.0, 1.0, 0.9, 0.815, 0.68, 0.5, 0.44, 0.4, 0.4, 0.4}},
}};
constexpr std::array<TomlinsonCurve, 2> TOMLINSON_B{{
    {10.0, {0.7, 0.519, 0.398, 0.334, 0.298, 0.272, 0.246, 0.226, 0.206, 0.186}},
    {20.0, {0.97, 0.84, 0.746, 0.694, 0.675, 0.656, 0.626, 0.599, 0.568, 0.54}},
}};
constexpr std::array<TomlinsonCurve, 2> TOMLINSON_C{{
    {10.0, {1.0, 0.984, 0.923, 0.829, 0.688, 0.443, 0.303, 0.245, 0.238, 0.238}},
    {40.0, {1.0, 1.0, 1.0, 1.0, 0.9, 0.701, 0.502, 0.388, 0.315, 0.299}},
}};

}  // namespace

const std::array<NordlundTaper, 4> NORDLUND_TAPER{{
    {25.0, TAPER_25_OMEGA, {TAPER_25_KD[0], TAPER_25_KD[1], TAPER_25_KD[2]}},
    {30.0, TAPER_30_OMEGA, {TAPER_30_KD[0], TAPER_30_KD[1], TAPER_30_KD[2]}},
    {35.0, TAPER_35_OMEGA, {TAPER_35_KD[0], TAPER_35_KD[1], TAPER_35_KD[2]}},
    {40.0, TAPER_40_OMEGA, {TAPER_40_KD[0], TAPER_40_KD[1], TAPER_40_KD[2]}},
}};

const std::array<NordlundRatio, 7> NORDLUND_RATIO{{
    {"pipe", RATIO_V, RATIO_PIPE},
    {"timber", RATIO_V, RATIO_TIMBER},
    {"concrete", RATIO_V, RATIO_CONCRETE},
    {"raymond step", RATIO_V, RATIO_RAYMOND_STEP},
    {"raymond uniform", RATIO_V, RATIO_RAYMOND_UNIFORM},
    {"monotube taper", RATIO_V, RATIO_MONOTUBE_TAPER},
    {"h", RATIO_H_V, RATIO_H},
}};

const std::array<std::array<double, 6>, 9> NORDLUND_CF{{
    {0.83, 0.9, 0.95, 0.99, 1.0, 1.01},
    {0.77, 0.85, 0.92, 0.98, 1.0, 1.02},
    {0.71, 0.8, 0.89, 0.97, 1.0, 1.02},
    {0.64, 0.74, 0.85, 0.95, 1.0, 1.02},
    {0.58, 0.69, 0.82, 0.94, 1.0, 1.03},
    {0.5, 0.63, 0.77, 0.92, 1.0, 1.05},
    {0.42, 0.56, 0.72, 0.9, 1.0, 1.07},
    {0.32, 0.49, 0.66, 0.87, 1.0, 1.09},
    {0.24, 0.43, 0.62, 0.84, 1.0, 1.12},
}};
const std::array<double, 9> NORDLUND_CF_BEYOND{1.02, 1.03, 1.03, 1.04, 1.06, 1.08, 1.1, 1.13, 1.16};

const std::array<NordlundKind, 7> NORDLUND_KINDS{{
    {"Pipe / non-tapered monotube", "pipe"},
    {"Timber", "timber"},
    {"Precast concrete", "concrete"},
    {"Raymond step-taper", "raymond step"},
    {"Raymond uniform taper", "raymond uniform"},
    {"H-pile", "h"},
    {"Tapered monotube", "monotube taper"},
}};

const std::array<std::array<double, 12>, 3> FHWA_AT{{
    {0.365, 0.416, 0.47, 0.525, 0.58, 0.637, 0.68, 0.7, 0.715, 0.75, 0.78, 0.8},
    {0.256, 0.319, 0.389, 0.45, 0.52, 0.605, 0.67, 0.7, 0.715, 0.75, 0.78, 0.8},
    {0.177, 0.242, 0.318, 0.4, 0.49, 0.578, 0.66, 0.7, 0.715, 0.75, 0.78, 0.8},
}};

const std::array<TomlinsonChart, 3> TOMLINSON{{
    {"A", TOMLINSON_A},
    {"B", TOMLINSON_B},
    {"C", TOMLINSON_C},
}};

}  // namespace tarvex::engine
