// The model image: the model view on screen, written as a PNG file through a
// temporary file beside the target, with the save dialog answered by the test.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

#include "model/examples.h"
#include "support/files.h"
#include "tools_fixture.h"
#include "ui/drawing/canvas/canvas_view.h"
#include "ui/window/window/services_fake.h"
#include "ui/window/window/window_widgets.h"

namespace tarvex::ui {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;

class ModelImage : public testing::ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    w.emplace(model::example_project("driven"), fake.services());
    w->resize(1000, 760);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&*w));
    QTest::qWait(20);  // the queued fit
  }
  void TearDown() override {
    w.reset();
    ToolsTest::TearDown();
  }

  // Makes the save dialog answer chosen (a name in the scratch folder, or
  // empty for Cancel) the next time it is asked.
  void answer_dialog(const QString& chosen) { fake.image_file.answers = {chosen}; }
  // What the save dialog was asked, as "title | proposed | filter", each
  // asked over the window.
  QStringList dialog_asked() const {
    QStringList out;
    for (const testing::ServicesFake::FileQuestion& q : fake.image_file.asked) {
      EXPECT_EQ(q.parent, &*w);
      out << q.title + " | " + q.proposed + " | " + q.filters;
    }
    return out;
  }

  QString in_folder(const std::string& name) const {
    return QString::fromStdString((dir / name).string());
  }

  testing::ServicesFake fake;  // outlives the window
  std::optional<ui::MainWindow> w;
  ScratchFolder dir;
};

QImage comparable(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32); }

QImage read_png(const fs::path& path) {
  QImageReader reader(QString::fromStdString(path.string()));
  EXPECT_EQ(reader.format(), "png");
  return reader.read();
}

TEST_F(ModelImage, ChosenNamesAndTheReplaceQuestion) {
  struct Case {
    const char* edge;
    const char* chosen;         // empty: the dialog is cancelled
    bool png_exists;            // Pile.png is there before the export
    std::optional<int> answer;  // the answer to the replace question, when asked
    bool written;
  };
  const Case cases[] = {
      {"a name without extension gets .png", "Pile", false, std::nullopt, true},
      {"a name with .png is kept", "Pile.png", false, std::nullopt, true},
      {"an existing .png chosen as such: the dialog asked already", "Pile.png", true, std::nullopt,
       true},
      {"an existing Pile.png reached from Pile: No writes nothing", "Pile", true, QMessageBox::No,
       false},
      {"an existing Pile.png reached from Pile: Yes replaces it", "Pile", true, QMessageBox::Yes,
       true},
      {"the dialog cancelled", "", false, std::nullopt, false},
  };
  const std::string old_bytes = "not a picture";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    fs::remove(dir / "Pile.png");
    if (c.png_exists) testing::write_bytes(dir / "Pile.png", old_bytes);
    asked.clear();
    if (c.answer) answers.push_back(*c.answer);
    answer_dialog(*c.chosen ? in_folder(c.chosen) : QString());

    EXPECT_EQ(w->export_image(), c.written);

    if (c.answer)
      EXPECT_EQ(asked,
                std::vector<QString>({"Export model | Pile.png already exists. Replace it?"}));
    else EXPECT_TRUE(asked.empty());
    if (c.written) {
      const QImage image = read_png(dir / "Pile.png");
      EXPECT_EQ(image.size(),
                testing::view_2d(*w)->size() * testing::view_2d(*w)->devicePixelRatio());
    } else if (c.png_exists) {
      EXPECT_EQ(testing::read_bytes(dir / "Pile.png"), old_bytes);
    }
    const std::vector<std::string> expected = (c.written || c.png_exists)
                                                  ? std::vector<std::string>{"Pile.png"}
                                                  : std::vector<std::string>{};
    EXPECT_EQ(dir.names(), expected);
  }
  EXPECT_EQ(dialog_asked().size(), qsizetype(std::size(cases)));  // once a case, over the window
}

TEST_F(ModelImage, ProposedBesideTheProjectFile) {
  answer_dialog(QString());
  w->export_image();
  w->replace_project(w->project(), (dir / "Pier 4.tvxp").string());
  w->export_image(QString());
  EXPECT_EQ(dialog_asked(),
            QStringList({"Export input model | Tarvex-model.png | PNG image (*.png)",
                         "Export input model | " + in_folder("Pier 4-model.png") +
                             " | PNG image (*.png)"}));
}

TEST_F(ModelImage, TheViewOnScreenPixelForPixel) {
  // Zoomed in the 2-D tab, then the 3-D tab: each image is that view as shown.
  testing::action(*w, "zoom_in")->trigger();
  ASSERT_TRUE(w->export_image(in_folder("two.png")));
  const QImage two = comparable(read_png(dir / "two.png"));
  EXPECT_EQ(two, comparable(testing::view_2d(*w)->grab().toImage()));

  w->set_model_mode(1);
  QTest::qWait(20);
  ASSERT_EQ(w->active_model_view(), testing::view_3d(*w));
  ASSERT_TRUE(w->export_image(in_folder("three.png")));
  const QImage three = comparable(read_png(dir / "three.png"));
  EXPECT_EQ(three, comparable(testing::view_3d(*w)->grab().toImage()));
  EXPECT_NE(three, two);
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(dialog_asked().empty()) << "a path given is not asked for";
}

TEST_F(ModelImage, SizeIsTheWidgetInDevicePixels) {
  // CTest runs this once more with QT_SCALE_FACTOR=2.
  const double scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                           ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                           : 1.0;
  EXPECT_DOUBLE_EQ(testing::view_2d(*w)->devicePixelRatio(), scale);
  for (int tab : {0, 1}) {
    w->set_model_mode(tab);
    const QString file = in_folder("tab" + std::to_string(tab) + ".png");
    ASSERT_TRUE(w->export_image(file));
    const QImage image = read_png(dir / ("tab" + std::to_string(tab) + ".png"));
    const CanvasView* shown = tab == 0 ? testing::view_2d(*w) : testing::view_3d(*w);
    EXPECT_EQ(image.size(), QSize(qRound(shown->width() * scale), qRound(shown->height() * scale)))
        << tab;
  }
}

TEST_F(ModelImage, ReadOnlyTargetKeepsItsContentAndNoTemporaryFileIsLeft) {
  const fs::path target = dir / "Pile.png";
  testing::write_bytes(target, "old");
  ::chmod(target.c_str(), 0444);
  EXPECT_FALSE(w->export_image(in_folder("Pile.png")));
  EXPECT_EQ(asked, std::vector<QString>({"Export model | Pile.png could not be replaced: it is "
                                         "open in another program or read-only. Close it and "
                                         "try again."}));
  EXPECT_EQ(testing::read_bytes(target), "old");
  EXPECT_EQ(dir.names(), std::vector<std::string>({"Pile.png"}));
}

TEST_F(ModelImage, FailedWriteAndAnExportAfterIt) {
  int calls = 0;
  fake.image_writer = [&](const QImage& image, QIODevice& device) {
    ++calls;
    EXPECT_FALSE(image.isNull());
    device.write("half a picture");  // what a failing encoder may leave
    return false;
  };
  EXPECT_FALSE(w->export_image(in_folder("Pile.png")));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(asked, std::vector<QString>({"Export model | The image could not be saved."}));
  EXPECT_TRUE(dir.names().empty()) << "nothing is made for an image that was not encoded";

  fake.image_writer = nullptr;  // the window's own again
  asked.clear();
  EXPECT_TRUE(w->export_image(in_folder("Pile.png")));
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(dir.names(), std::vector<std::string>({"Pile.png"}));
  EXPECT_FALSE(read_png(dir / "Pile.png").isNull());
}

TEST_F(ModelImage, MissingFolderIsRefusedBeforeAnythingIsMade) {
  EXPECT_FALSE(w->export_image(in_folder("gone/Pile.png")));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked.front().startsWith("Export model | ")) << asked.front().toStdString();
  EXPECT_TRUE(asked.front().contains("gone")) << asked.front().toStdString();
  EXPECT_TRUE(dir.names().empty());
}

}  // namespace
}  // namespace tarvex::ui
