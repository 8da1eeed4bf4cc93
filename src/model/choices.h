#pragma once
// Every choice field as an enumeration. A value's stored spelling is the
// one at its index in the field's list (project.h or below), the same list
// the field's record offers; code asks whether a stored text is a value
// through choice_of / spells, never by comparing it with a spelling of its
// own. A trailing value past the list (other, unknown) stands for any text
// outside it.
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/json.h"
#include "model/project.h"

namespace tarvex::model {

// Lists of the choice fields without one of their own in project.h.
inline constexpr std::array<std::string_view, 2> UNIT_SYSTEMS{"SI", "US"};
inline constexpr std::array<std::string_view, 2> INSTALLATIONS{"Driven pile", "Drilled shaft"};
inline constexpr std::array<std::string_view, 2> SAND_TIP_MODELS{"Vijayvergiya (1977)",
                                                                 "Mosher (1984)"};
inline constexpr std::array<std::string_view, 4> TOMLINSON_GRAPHS{"Automatic", "A", "B", "C"};
inline constexpr std::array<std::string_view, 3> DESIGN_BASES{"Nominal", "ASD", "LRFD"};
inline constexpr std::array<std::string_view, 2> USACE_CRITICAL_DEPTHS{"Diameter", "3500 psf"};
inline constexpr std::array<std::string_view, 2> CLAY_TOES{"Undrained", "Drained"};
// transfer.shaft_source and transfer.tip_source.
inline constexpr std::array<std::string_view, 2> CURVE_SOURCES{"Automatic", "Manual"};
inline constexpr std::array<std::string_view, 2> TRANSFER_METHODS{"Soil models", "USACE"};
inline constexpr std::array<std::string_view, 2> CLAY_MODELS{"API", "Coyle & Reese (1966)"};
inline constexpr std::array<std::string_view, 2> SAND_MODELS{"API", "Mosher (1984)"};
inline constexpr std::array<std::string_view, 2> LOAD_CONTROLS{"Head load", "Tip movement"};
inline constexpr std::array<std::string_view, 3> LOAD_DIRECTIONS{"Compression", "Uplift",
                                                                 "Signed"};
// The keys of MODES, in its order.
inline constexpr std::array<std::string_view, 3> MODE_KEYS{MODES[0].key, MODES[1].key,
                                                           MODES[2].key};

enum class UnitSystem : unsigned char { si, us };
enum class AnalysisMode : unsigned char { combined, capacity, settlement };
enum class Installation : unsigned char { driven_pile, drilled_shaft };
enum class TipCondition : unsigned char { closed, open_plugged, open_unplugged, open_automatic };
enum class Shape : unsigned char { circular, pipe, rectangular, h_section, user_defined, other };
enum class PileMaterial : unsigned char { concrete, steel, timber, other };
enum class NordlundType : unsigned char {
  automatic,
  pipe_monotube,
  timber,
  precast_concrete,
  raymond_step_taper,
  raymond_uniform_taper,
  h_pile,
  tapered_monotube,
};
enum class SoilFamily : unsigned char { clay, sand, silt, rock, user_defined, other };
enum class SandTipModel : unsigned char { vijayvergiya, mosher };
enum class TomlinsonGraph : unsigned char { automatic, a, b, c, other };
enum class TzLaw : unsigned char { automatic, api, coyle_reese, mosher, reese_oneill };
enum class Method : unsigned char {
  api,
  usace,
  fhwa,
  revised_lambda,
  user_defined,
  ngi,
  icp,
  uwa,
  fugro,
  unknown,
};
enum class DesignBasis : unsigned char { nominal, asd, lrfd };
// USACE's critical depth in sand: by the pile diameter, or where the
// effective stress reaches 3500 psf.
enum class UsaceCriticalDepth : unsigned char { diameter, stress_3500_psf };
enum class ClayToe : unsigned char { undrained, drained };
enum class CurveSource : unsigned char { automatic, manual };
enum class TransferMethod : unsigned char { soil_models, usace };
enum class ClayModel : unsigned char { api, coyle_reese };
enum class SandModel : unsigned char { api, mosher };
enum class LoadControl : unsigned char { head_load, tip_movement };
enum class LoadDirection : unsigned char { compression, uplift, signed_ };
enum class PhiMethod : unsigned char { robertson_campanella, kulhawy_mayne, mayne };

// The list of each enumeration, found by its type.
using Spellings = std::span<const std::string_view>;
constexpr Spellings spellings_of(UnitSystem) { return UNIT_SYSTEMS; }
constexpr Spellings spellings_of(AnalysisMode) { return MODE_KEYS; }
constexpr Spellings spellings_of(Installation) { return INSTALLATIONS; }
constexpr Spellings spellings_of(TipCondition) { return TIP_CONDITIONS; }
constexpr Spellings spellings_of(Shape) { return SHAPES; }
constexpr Spellings spellings_of(PileMaterial) { return SECTION_MATERIALS; }
constexpr Spellings spellings_of(NordlundType) { return NORDLUND_TYPES; }
constexpr Spellings spellings_of(SoilFamily) { return SOIL_FAMILIES; }
constexpr Spellings spellings_of(SandTipModel) { return SAND_TIP_MODELS; }
constexpr Spellings spellings_of(TomlinsonGraph) { return TOMLINSON_GRAPHS; }
constexpr Spellings spellings_of(TzLaw) { return TZ_LAWS; }
constexpr Spellings spellings_of(Method) { return METHODS; }
constexpr Spellings spellings_of(DesignBasis) { return DESIGN_BASES; }
constexpr Spellings spellings_of(UsaceCriticalDepth) { return USACE_CRITICAL_DEPTHS; }
constexpr Spellings spellings_of(ClayToe) { return CLAY_TOES; }
constexpr Spellings spellings_of(CurveSource) { return CURVE_SOURCES; }
constexpr Spellings spellings_of(TransferMethod) { return TRANSFER_METHODS; }
constexpr Spellings spellings_of(ClayModel) { return CLAY_MODELS; }
constexpr Spellings spellings_of(SandModel) { return SAND_MODELS; }
constexpr Spellings spellings_of(LoadControl) { return LOAD_CONTROLS; }
constexpr Spellings spellings_of(LoadDirection) { return LOAD_DIRECTIONS; }
constexpr Spellings spellings_of(PhiMethod) { return PHI_METHODS; }

// The stored spelling of value; empty for a value past the list.
template <class E>
constexpr std::string_view spelling(E value) {
  const Spellings names = spellings_of(value);
  const auto i = static_cast<std::size_t>(value);
  return i < names.size() ? names[i] : std::string_view{};
}

// The value whose stored spelling text is, exactly; none for any other text.
template <class E>
constexpr std::optional<E> choice_of(std::string_view text) {
  const Spellings names = spellings_of(E{});
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == text) return static_cast<E>(i);
  return std::nullopt;
}

// Whether text is the stored spelling of value (a value past the list has
// none, so no text is it).
template <class E>
constexpr bool spells(std::string_view text, E value) {
  return choice_of<E>(text) == value;
}
template <class E>
bool spells(const std::string& text, E value) {
  return spells(std::string_view(text), value);
}
template <class E>
constexpr bool spells(const char* text, E value) {
  return spells(std::string_view(text), value);
}
// A stored value that is not a text is no choice.
template <class E>
bool spells(const base::Json& value, E choice) {
  return value.is_string() && spells(std::string_view(value.get_ref<const std::string&>()), choice);
}

}  // namespace tarvex::model

namespace tarvex::model::detail {

// Whether last closes E's list: its last spelling, or the value just past it.
template <class E>
constexpr bool closes_list(E last, bool past) {
  const std::size_t i = static_cast<std::size_t>(last);
  return past ? i == spellings_of(last).size() : i + 1 == spellings_of(last).size();
}

static_assert(closes_list(UnitSystem::us, false));
static_assert(closes_list(AnalysisMode::settlement, false));
static_assert(closes_list(Installation::drilled_shaft, false));
static_assert(closes_list(TipCondition::open_automatic, false));
static_assert(closes_list(Shape::other, true));
static_assert(closes_list(PileMaterial::other, false));
static_assert(closes_list(NordlundType::tapered_monotube, false));
static_assert(closes_list(SoilFamily::other, true));
static_assert(closes_list(SandTipModel::mosher, false));
static_assert(closes_list(TomlinsonGraph::other, true));
static_assert(closes_list(TzLaw::reese_oneill, false));
static_assert(closes_list(Method::unknown, true));
static_assert(closes_list(DesignBasis::lrfd, false));
static_assert(closes_list(UsaceCriticalDepth::stress_3500_psf, false));
static_assert(closes_list(ClayToe::drained, false));
static_assert(closes_list(CurveSource::manual, false));
static_assert(closes_list(TransferMethod::usace, false));
static_assert(closes_list(ClayModel::coyle_reese, false));
static_assert(closes_list(SandModel::mosher, false));
static_assert(closes_list(LoadControl::tip_movement, false));
static_assert(closes_list(LoadDirection::signed_, false));
static_assert(closes_list(PhiMethod::mayne, false));

}  // namespace tarvex::model::detail
