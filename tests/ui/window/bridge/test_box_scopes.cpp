// Automatic answers while a bridged tool runs: which boxes are answered and
// collected, what they answer, questions left to the user, nesting, and the
// reply's "window_messages".
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <stdexcept>

#include "support/qt_app.h"
#include "ui/kit/message_box/message_box.h"

namespace tarvex::ui::message_box {
namespace {

using base::Json;

class BoxScopes : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::qt_app();
    // Boxes that would be shown reach this answerer instead, and are counted.
    previous_ = set_answerer([this](const Request& r) {
      shown.push_back(r.title.toStdString());
      return std::optional<int>(QMessageBox::Yes);
    });
  }
  void TearDown() override { set_answerer(previous_); }

  std::vector<std::string> shown;

 private:
  Answerer previous_;
};

TEST_F(BoxScopes, StaticsAreAnsweredOkAndQuestionsShown) {
  AutoAnswers scope;
  scope.open_scope();
  EXPECT_EQ(warning(nullptr, "W", "careful", QMessageBox::Yes | QMessageBox::No), QMessageBox::Ok);
  EXPECT_EQ(information(nullptr, "I", "note"), QMessageBox::Ok);
  EXPECT_EQ(critical(nullptr, "C", "bad"), QMessageBox::Ok);
  EXPECT_EQ(question(nullptr, "Q", "sure?"), QMessageBox::Yes);
  scope.cap();
  EXPECT_EQ(scope.text, (std::vector<std::string>{"W: careful", "I: note", "C: bad"}));
  EXPECT_EQ(shown, std::vector<std::string>{"Q"});
  information(nullptr, "after", "shown again");
  EXPECT_EQ(shown.back(), "after");
}

TEST_F(BoxScopes, BoxObjects) {
  struct Case {
    QMessageBox::Icon icon;
    const char* informative;
    bool escape_reject;  // an escape button with the reject role, beside a default
    bool no_buttons;
    std::vector<std::string> collected;
    int answer;
  };
  const std::vector<Case> cases{
      {QMessageBox::Question, "", false, false, {}, QMessageBox::Yes},
      {QMessageBox::Warning, "B", false, false, {"T: A\nB"}, QMessageBox::AcceptRole},
      {QMessageBox::Warning, "", false, false, {"T: A"}, QMessageBox::AcceptRole},
      {QMessageBox::Information, "", true, false, {"T: A"}, QMessageBox::RejectRole},
      {QMessageBox::Critical, "", false, true, {"T: A"}, 0},
  };
  for (const Case& c : cases) {
    shown.clear();
    QMessageBox box(c.icon, "T", "A");
    box.setInformativeText(c.informative);
    if (!c.no_buttons) {
      QPushButton* ok = box.addButton("Go", QMessageBox::AcceptRole);
      box.setDefaultButton(ok);
      if (c.escape_reject) box.setEscapeButton(box.addButton("Stop", QMessageBox::RejectRole));
    }
    AutoAnswers scope;
    scope.open_scope();
    EXPECT_EQ(exec(box), c.answer) << box.icon();
    scope.cap();
    EXPECT_EQ(scope.text, c.collected) << box.icon();
    EXPECT_EQ(shown.size(), c.collected.empty() ? 1u : 0u) << box.icon();
  }
}

TEST_F(BoxScopes, NestedScopesCollectInTheInnermostOnly) {
  AutoAnswers outer;
  outer.open_scope();
  information(nullptr, "a", "1");
  {
    AutoAnswers inner;
    inner.open_scope();
    information(nullptr, "b", "2");
    inner.cap();
    EXPECT_EQ(inner.text, std::vector<std::string>{"b: 2"});
  }
  information(nullptr, "c", "3");
  outer.cap();
  EXPECT_EQ(outer.text, (std::vector<std::string>{"a: 1", "c: 3"}));
  EXPECT_TRUE(shown.empty());
}

TEST_F(BoxScopes, AFailureClosesTheScope) {
  AutoAnswers scope;
  try {
    struct Open {
      AutoAnswers& s;
      explicit Open(AutoAnswers& s_) : s(s_) { s.open_scope(); }
      ~Open() { s.cap(); }
    } open(scope);
    warning(nullptr, "W", "x");
    throw std::runtime_error("tool failed");
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "tool failed");
  }
  information(nullptr, "after", "y");
  EXPECT_EQ(shown, std::vector<std::string>{"after"});
  EXPECT_EQ(scope.text, std::vector<std::string>{"W: x"});
}

TEST_F(BoxScopes, ReplyMessages) {
  AutoAnswers none;
  const Json reply{{"ok", true}, {"text", "t"}, {"window_messages", {"old"}}};
  EXPECT_EQ(none.add_to(reply), reply);
  AutoAnswers some;
  some.text = {"W: x", "I: y"};
  EXPECT_EQ(some.add_to(reply),
            (Json{{"ok", true}, {"text", "t"}, {"window_messages", {"W: x", "I: y"}}}));
  EXPECT_EQ(some.add_to(Json{{"ok", true}})["window_messages"], (Json{"W: x", "I: y"}));
  EXPECT_EQ(some.add_to(Json("text")), Json("text"));
}

}  // namespace
}  // namespace tarvex::ui::message_box
