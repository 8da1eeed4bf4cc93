// The choice enumerations: every choice field's record offers exactly the
// list of its enumeration, each value reads back from its spelling, and a
// stored text names a value only when it is that spelling to the letter.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "model/choices.h"
#include "model/vocabulary.h"

namespace tarvex::model {
namespace {

struct Listed {
  const char* pattern;
  Spellings spellings;
  std::function<bool()> reads_back;  // every value's spelling gives the value
};

template <class E>
Listed listed(const char* pattern) {
  return {pattern, spellings_of(E{}), [] {
            const Spellings names = spellings_of(E{});
            for (std::size_t i = 0; i < names.size(); ++i) {
              const auto value = static_cast<E>(i);
              if (spelling(value) != names[i] || choice_of<E>(names[i]) != value) return false;
            }
            return true;
          }};
}

TEST(Choices, EveryChoiceFieldOffersTheListOfItsEnumeration) {
  const std::vector<Listed> fields = {
      listed<UnitSystem>("options.units"),
      listed<AnalysisMode>("options.mode"),
      listed<Installation>("options.installation"),
      listed<TipCondition>("pile.tip"),
      listed<Shape>("sections.shape"),
      listed<PileMaterial>("sections.material"),
      listed<NordlundType>("sections.nordlund_type"),
      listed<SoilFamily>("materials.family"),
      listed<SandTipModel>("materials.sand_tip_model"),
      listed<TomlinsonGraph>("materials.tomlinson_graph"),
      listed<TzLaw>("materials.tz_law"),
      listed<Method>("capacity.methods"),
      listed<Method>("capacity.reference"),
      listed<DesignBasis>("capacity.design"),
      listed<UsaceCriticalDepth>("capacity.usace_dc"),
      listed<ClayToe>("capacity.clay_toe"),
      listed<CurveSource>("transfer.shaft_source"),
      listed<CurveSource>("transfer.tip_source"),
      listed<TransferMethod>("transfer.method"),
      listed<ClayModel>("transfer.clay_model"),
      listed<SandModel>("transfer.sand_model"),
      listed<LoadControl>("loading.control"),
      listed<LoadDirection>("loading.direction"),
      listed<PhiMethod>("cpt_options.phi_method"),
  };
  std::vector<std::string> covered;
  for (const Listed& f : fields) {
    SCOPED_TRACE(f.pattern);
    const FieldRecord& record = field(f.pattern);
    EXPECT_EQ(record.choices, std::vector<std::string>(f.spellings.begin(), f.spellings.end()));
    EXPECT_TRUE(f.reads_back());
    covered.emplace_back(f.pattern);
  }
  // A new choice field comes with its enumeration.
  for (const FieldRecord& r : vocabulary()) {
    if (r.kind == FieldKind::choice || r.kind == FieldKind::choice_list) {
      EXPECT_NE(std::find(covered.begin(), covered.end(), r.pattern), covered.end()) << r.pattern;
    }
  }
}

TEST(Choices, AStoredTextNamesAValueOnlyInItsOwnSpelling) {
  EXPECT_EQ(choice_of<TipCondition>("Open \u00b7 plugged"), TipCondition::open_plugged);
  EXPECT_EQ(choice_of<Method>("Revised Lambda"), Method::revised_lambda);
  // What a user may type is matched by matched_choice; a stored text is not.
  for (const char* text : {"pipe", "Pipe ", " Pipe", "PIPE", ""})
    EXPECT_FALSE(choice_of<Shape>(text).has_value()) << '"' << text << '"';
  EXPECT_FALSE(choice_of<TipCondition>("Open - plugged").has_value());

  EXPECT_TRUE(spells("Pipe", Shape::pipe));
  EXPECT_FALSE(spells("Pipe", Shape::circular));
  EXPECT_TRUE(spells(std::string("Drained"), ClayToe::drained));
  EXPECT_TRUE(spells(Json("Signed"), LoadDirection::signed_));
  EXPECT_FALSE(spells(Json(1), UnitSystem::si));
  EXPECT_FALSE(spells(Json(), AnalysisMode::combined));
  EXPECT_FALSE(spells(Json::array({"API"}), Method::api));
}

// The value past a list stands for any other text and has no spelling of
// its own, so not even an empty text is it.
TEST(Choices, TheValuePastAListIsNoText) {
  EXPECT_EQ(spelling(Shape::other), "");
  EXPECT_EQ(spelling(Method::unknown), "");
  EXPECT_FALSE(spells("", Shape::other));
  EXPECT_FALSE(spells("", Method::unknown));
  EXPECT_FALSE(spells("Gravel", SoilFamily::other));
  // Other is a material of its own, not the value past the list.
  EXPECT_TRUE(spells("Other", PileMaterial::other));
}

}  // namespace
}  // namespace tarvex::model
