// The wave-equation soil-resistance export: the refusal, the dialog's method
// list, defaults and problem texts, the unit of the limit distance, and the
// whole run on a host whose window is a scripting session, with the dialog
// driven by keys and clicks while it runs modally.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

#include <functional>

#include "engine/analysis/grlweap.h"
#include "exports_fixture.h"
#include "script/session.h"
#include "support/files.h"
#include "ui/kit/widgets/bound_form.h"
#include "ui/results/exports.h"
#include "ui/results/grlweap_dialog.h"

namespace {

using namespace tarvex::testing;
using tarvex::base::Json;
using tarvex::ui::export_grlweap;
using tarvex::ui::GrlweapDialog;

namespace fs = std::filesystem;
namespace grlweap = tarvex::engine::grlweap;

const char* const KEYS[] = {"setup_clay", "setup_sand", "setup_time", "limit_distance",
                            "shape_factor"};

QLineEdit* editor(GrlweapDialog& d, const char* key) {
  return qobject_cast<QLineEdit*>(d.form->widget(key));
}

void type_into(GrlweapDialog& d, const char* key, const QString& text) {
  QLineEdit* e = editor(d, key);
  e->selectAll();
  QTest::keyClicks(e, text);
}

void click_ok(GrlweapDialog& d) {
  QTest::mouseClick(d.buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

// Acts on the export's dialog once it runs modally; a run that shows no
// dialog leaves `met` false, and a dialog the action leaves open is
// cancelled so that the test never hangs.
struct OnDialog {
  bool met = false;
  QObject polling;  // its end stops the polling of this test
  explicit OnDialog(std::function<void(GrlweapDialog&)> act) { poll(std::move(act), 0); }
  void poll(std::function<void(GrlweapDialog&)> act, int tries) {
    QTimer::singleShot(10, &polling, [this, act, tries] {
      auto* d = dynamic_cast<GrlweapDialog*>(QApplication::activeModalWidget());
      if (!d) {
        if (tries < 300) poll(act, tries + 1);
        return;
      }
      met = true;
      act(*d);
      if (d->isVisible() && d->result() != QDialog::Accepted) d->reject();
    });
  }
};

Json with_methods(Json project, const Json& methods, const char* reference) {
  project["capacity"]["methods"] = methods;
  project["capacity"]["reference"] = reference;
  return project;
}

TEST(GrlweapExport, SettlementModeOrADrilledShaftOnlyShowsTheRefusal) {
  qt_app();
  Json settlement = driven_project();
  settlement["options"]["mode"] = "settlement";
  Json drilled = driven_project();
  drilled["options"]["installation"] = "Drilled shaft";
  for (const Json& project : {settlement, drilled}) {
    Boxes boxes;
    TestHost t;
    t.project = project;
    OnDialog on([](GrlweapDialog&) {});
    export_grlweap(t.host);
    QTest::qWait(30);
    EXPECT_FALSE(on.met);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes.shown[0].title, "Generate GRLWEAP Data");
    EXPECT_EQ(boxes.shown[0].text,
              "GRLWEAP export requires a driven-pile Capacity or Capacity + Settlement analysis.");
    EXPECT_TRUE(t.asked.empty());
    EXPECT_TRUE(t.statuses.empty());
  }
}

TEST(GrlweapDialog, ListsEnabledMethodsInTheFixedOrderWithTheReferenceCurrent) {
  qt_app();
  GrlweapDialog d(with_methods(driven_project(), {"FHWA", "API"}, "FHWA"), "SI");
  ASSERT_EQ(d.method->count(), 2);
  EXPECT_EQ(d.method->itemText(0), "API");
  EXPECT_EQ(d.method->itemText(1), "FHWA");
  EXPECT_EQ(d.method->currentText(), "FHWA");
  const char* defaults[] = {"1", "1", "0", "0", "0"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(editor(d, KEYS[i])->text(), defaults[i]) << KEYS[i];
  EXPECT_EQ(d.windowTitle(), "Generate GRLWEAP Data");
  EXPECT_EQ(d.problem_label->objectName(), "grlweap_error");
  EXPECT_TRUE(d.problem_label->isHidden());

  // A reference that is not enabled leaves the first method current.
  GrlweapDialog other(with_methods(driven_project(), {"UWA", "USACE"}, "NGI"), "SI");
  EXPECT_EQ(other.method->itemText(0), "USACE");
  EXPECT_EQ(other.method->currentText(), "USACE");
}

TEST(GrlweapDialog, OkWithWrongValuesKeepsItOpenAndNamesEachInFieldOrder) {
  qt_app();
  GrlweapDialog d(driven_project(), "SI");
  d.show();
  type_into(d, "setup_clay", "-1");
  click_ok(d);
  EXPECT_TRUE(d.isVisible());
  EXPECT_NE(d.result(), QDialog::Accepted);
  EXPECT_FALSE(d.problem_label->isHidden());
  EXPECT_EQ(
      d.problem_label->text(),
      "Correct the highlighted value.\nSetup factor, clay: Enter at least 0. Current value: -1");
  EXPECT_EQ(editor(d, "setup_clay")->property("invalid"), QVariant(true));

  type_into(d, "shape_factor", "abc");
  click_ok(d);
  EXPECT_TRUE(d.isVisible());
  // One problem a line; a text that is no number is asked for a number.
  EXPECT_EQ(d.problem_label->text(),
            "Correct the highlighted values.\nSetup factor, clay: Enter at least 0. Current value: "
            "-1\nShape factor: Enter a valid number. Current value: abc");
  // The reason takes room of its own: the five fields keep their height and
  // the whole reason shows.
  QCoreApplication::processEvents();
  for (const char* key : KEYS) {
    QWidget* field = editor(d, key);
    EXPECT_GE(field->height(), field->sizeHint().height()) << key;
  }
  EXPECT_GE(d.problem_label->height(), d.problem_label->heightForWidth(d.problem_label->width()));
  if (const QScreen* screen = d.screen()) {
    EXPECT_TRUE(screen->availableGeometry().contains(d.frameGeometry()));
  }

  type_into(d, "setup_clay", "1.5");
  type_into(d, "shape_factor", "0.2");
  click_ok(d);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.values["setup_clay"], 1.5);
  EXPECT_EQ(d.values["shape_factor"], 0.2);
}

TEST(GrlweapDialog, TheLimitDistanceIsTypedInDisplayUnitsAndReachesTheEngineInMeters) {
  const Json typed = {{"setup_clay", 1.2},
                      {"setup_sand", 0.9},
                      {"setup_time", 24.0},
                      {"limit_distance", 10.0},
                      {"shape_factor", 0.5}};
  const grlweap::UserValues us = tarvex::ui::grlweap_setup(typed, "US");
  EXPECT_EQ(us.limit_distance, 10.0 / 3.280839895013123);
  EXPECT_EQ(us.setup_clay, 1.2);
  EXPECT_EQ(us.setup_sand, 0.9);
  EXPECT_EQ(us.setup_time, 24.0);
  EXPECT_EQ(us.shape_factor, 0.5);
  EXPECT_EQ(tarvex::ui::grlweap_setup(typed, "SI").limit_distance, 10.0);
}

std::string srp_of(const Json& project, const char* method, const grlweap::UserValues& setup = {}) {
  Json copy = project;
  copy["capacity"]["reference"] = method;
  return grlweap::file_text(grlweap::entries(copy, setup));
}

TEST(GrlweapExport, WritesTheChosenMethodsFileAndLeavesTheWindowsProjectAlone) {
  qt_app();
  ScratchFolder dir;
  Boxes boxes;
  // The window: a session over the project, with its file and undo history.
  tarvex::script::Session window(with_methods(driven_project(), {"FHWA", "API"}, "API"),
                                 dir / "pile1.tvxp");
  const Json before = window.project();
  TestHost t;
  t.host.win.project = [&] { return window.project(); };
  t.host.win.current_file = [&] { return qpath(window.file()); };
  t.host.result.reset();  // the export needs no result
  t.answer = qpath(dir / "pile1");

  OnDialog on([](GrlweapDialog& d) {
    d.method->setCurrentIndex(d.method->findText("FHWA"));
    click_ok(d);
  });
  export_grlweap(t.host);

  EXPECT_TRUE(on.met);
  ASSERT_EQ(t.asked.size(), 1u);
  EXPECT_EQ(t.asked[0].proposed, qpath(dir / "pile1.srp"));
  EXPECT_EQ(t.asked[0].title, "Generate GRLWEAP Data");
  EXPECT_EQ(t.asked[0].filter, "GRLWEAP 14 soil resistance (*.srp)");
  EXPECT_TRUE(boxes.shown.empty());

  const std::string bytes = read_bytes(dir / "pile1.srp");
  EXPECT_EQ(bytes, srp_of(before, "FHWA"));
  EXPECT_NE(bytes, srp_of(before, "API"));
  QXmlStreamReader xml(QByteArray::fromStdString(bytes));
  int entries = 0;
  while (!xml.atEnd())
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"SoilResistEntry")
      ++entries;
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_GT(entries, 0);
  ASSERT_FALSE(bytes.empty());
  for (std::size_t i = bytes.find('\n'); i != std::string::npos; i = bytes.find('\n', i + 1))
    ASSERT_EQ(bytes[i - 1], '\r') << "bare line feed at byte " << i;
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");

  ASSERT_EQ(t.statuses.size(), 1u);
  EXPECT_EQ(t.statuses[0],
            "GRLWEAP data written \u00b7 pile1.srp \u00b7 review the values before use");
  EXPECT_EQ(window.project(), before);
  EXPECT_EQ(window.project()["capacity"]["reference"], "API");
  EXPECT_TRUE(window.undo_stack().empty());
  EXPECT_TRUE(window.redo_stack().empty());
  EXPECT_EQ(dir.names(), std::vector<std::string>{"pile1.srp"});
}

TEST(GrlweapExport, UsUnitsAndTypedValuesReachTheFile) {
  qt_app();
  ScratchFolder dir;
  Boxes boxes;
  TestHost t;
  t.project["options"]["units"] = "US";
  t.host.system = "US";
  t.answer = qpath(dir / "us.srp");
  OnDialog on([](GrlweapDialog& d) {
    type_into(d, "limit_distance", "10");
    type_into(d, "setup_clay", "1.5");
    click_ok(d);
  });
  export_grlweap(t.host);
  ASSERT_TRUE(on.met);
  grlweap::UserValues setup;
  setup.limit_distance = 10.0 / 3.280839895013123;
  setup.setup_clay = 1.5;
  const std::string bytes = read_bytes(dir / "us.srp");
  EXPECT_EQ(bytes, srp_of(t.project, "API", setup));
  EXPECT_NE(bytes.find("<LimitDist> 3.05E+0 </LimitDist>"), std::string::npos);
  EXPECT_EQ(t.asked[0].proposed, "Tarvex-grlweap.srp");
}

TEST(GrlweapExport, CancelAtEitherStepWritesNothingAndSaysNothing) {
  qt_app();
  ScratchFolder dir;
  {
    Boxes boxes;
    TestHost t;
    t.answer = qpath(dir / "x.srp");
    OnDialog on([](GrlweapDialog& d) { d.reject(); });
    export_grlweap(t.host);
    EXPECT_TRUE(on.met);
    EXPECT_TRUE(t.asked.empty());
    EXPECT_TRUE(boxes.shown.empty());
  }
  {
    Boxes boxes;
    TestHost t;  // the save dialog answers nothing
    OnDialog on([](GrlweapDialog& d) { click_ok(d); });
    export_grlweap(t.host);
    EXPECT_EQ(t.asked.size(), 1u);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(t.statuses.empty());
  }
  EXPECT_TRUE(dir.names().empty());
}

TEST(GrlweapExport, AnEngineMessageWithAngleBracketsIsShownAsWritten) {
  qt_app();
  ScratchFolder dir;
  Boxes boxes;
  TestHost t;
  t.project["materials"][0]["name"] = "Pier <A>";
  t.project["materials"][0]["gamma"] = -1.0;
  std::string engine_says;
  try {
    grlweap::entries(t.project);
  } catch (const tarvex::AnalysisError& e) {
    engine_says = e.what();
  }
  ASSERT_NE(engine_says.find('<'), std::string::npos) << engine_says;
  t.answer = qpath(dir / "x.srp");
  OnDialog on([](GrlweapDialog& d) { click_ok(d); });
  export_grlweap(t.host);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].title, "Generate GRLWEAP Data");
  EXPECT_EQ(boxes.shown[0].text.toStdString(), engine_says);
  EXPECT_TRUE(t.statuses.empty());
  EXPECT_TRUE(dir.names().empty());
}

TEST(GrlweapExport, AFileFailureIsTheWritersSentenceAndThePreviousFileStays) {
  qt_app();
  ScratchFolder dir;
  write_bytes(dir / "x.srp", "previous");
  fs::permissions(dir / "x.srp", fs::perms(0444));
  Boxes boxes;
  TestHost t;
  t.answer = qpath(dir / "x.srp");
  OnDialog on([](GrlweapDialog& d) { click_ok(d); });
  export_grlweap(t.host);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text,
            "x.srp could not be replaced: it is open in another program or read-only. Close it "
            "and try again.");
  EXPECT_EQ(read_bytes(dir / "x.srp"), "previous");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"x.srp"});
  EXPECT_TRUE(t.statuses.empty());
}

// The driven example's three exports, left in build/artifacts for a person
// to open: driven-results.json, driven-results.csv and driven.srp.
TEST(ResultExportsOfTheDrivenExample, AreLeftInTheArtifactsFolder) {
  qt_app();
  Boxes boxes;
  TestHost t;
  t.project_file = QString::fromStdString(EXAMPLES + "driven.tvxp");
  struct Made {
    const char* name;
    std::function<void()> run;
  };
  const Made made[] = {{"driven-results.json", [&] { tarvex::ui::export_json(t.host); }},
                       {"driven-results.csv", [&] { tarvex::ui::export_csv(t.host); }},
                       {"driven.srp", [&] {
                          OnDialog on([](GrlweapDialog& d) { click_ok(d); });
                          export_grlweap(t.host);
                        }}};
  for (const Made& m : made) {
    SCOPED_TRACE(m.name);
    const QString path = artifact_path(m.name);
    QFile::remove(path);
    t.answer = path;
    m.run();
    EXPECT_GT(QFileInfo(path).size(), 1000);
  }
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_TRUE(tarvex::base::value_equals(
      tarvex::base::read_json(read_bytes(artifact_path("driven-results.json").toStdString())),
      driven_result().json()));
}

}  // namespace
