/*
 * Checks the message boxes through their replaceable answerer, a callback that gets each request
 * and either returns a button, which becomes the result of the call, or returns nullopt, which
 * lets the real box open. The installed answerer is shared state, so a scope guard swaps one in
 * and puts the previous one back. Two tests answer from the callback and inspect the request it
 * received. One declines, and then has to close the modal box from a timer queued before the
 * blocking call. The last swaps answerers by hand to check what the setter hands back.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "support/qt_app.h"
#include "ui/kit/message_box/message_box.h"

namespace {

namespace mb = tarvex::ui::message_box;

// Puts an answerer in place for one test and restores the previous one.
class Answering {
 public:
  // set_answerer installs the new callback and hands back the old one in the same call, so nothing
  // has to be read beforehand.
  explicit Answering(mb::Answerer answerer) : previous_(mb::set_answerer(std::move(answerer))) {}
  // Runs on an early return from a failed ASSERT as well. Nested guards must end in reverse order,
  // which scopes ensure, or an older answerer would be left in place.
  ~Answering() { mb::set_answerer(previous_); }

 private:
  mb::Answerer previous_;
};

TEST(MessageBox, AnAnswererSeesTheWholeRequestAndItsAnswerIsReturned) {
  tarvex::testing::qt_app();
  std::vector<mb::Request> seen;
  // The callback refers to seen, so seen is declared first: locals are destroyed in reverse order,
  // and the callback is uninstalled before the vector goes.
  Answering answering([&](const mb::Request& r) -> std::optional<int> {
    seen.push_back(r);
    return QMessageBox::No;
  });
  QWidget parent;
  EXPECT_EQ(mb::question(&parent, "Save", "Save <b>changes</b>?",
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No),
            QMessageBox::No);
  // This warning offers only Ok, yet No comes back: the answer is passed on without being matched
  // against the offered buttons.
  EXPECT_EQ(mb::warning(nullptr, "Open", "x.tvxp could not be read."), QMessageBox::No);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].icon, QMessageBox::Question);
  EXPECT_EQ(seen[0].title, "Save");
  EXPECT_EQ(seen[0].text, "Save <b>changes</b>?");
  EXPECT_EQ(seen[0].buttons, QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(seen[0].default_button, QMessageBox::No);
  EXPECT_EQ(seen[0].parent, &parent);
  // The pointer is null for the convenience calls; it is set when a caller passes its own box to
  // exec, as in the next test.
  EXPECT_EQ(seen[0].box, nullptr);
  EXPECT_EQ(seen[1].icon, QMessageBox::Warning);
  EXPECT_EQ(seen[1].buttons, QMessageBox::Ok);
}

TEST(MessageBox, ABoxObjectIsOfferedToTheAnswererWithItsButtons) {
  tarvex::testing::qt_app();
  QMessageBox box(QMessageBox::Information, "Export", "Done.", QMessageBox::Ok | QMessageBox::Open);
  // Open is made the default so that the request has to carry the choice made on the box, not
  // simply its first button.
  box.setDefaultButton(QMessageBox::Open);
  std::optional<mb::Request> seen;
  Answering answering([&](const mb::Request& r) -> std::optional<int> {
    seen = r;
    return QMessageBox::Open;
  });
  EXPECT_EQ(mb::exec(box), QMessageBox::Open);
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->box, &box);
  EXPECT_EQ(seen->buttons, QMessageBox::Ok | QMessageBox::Open);
  EXPECT_EQ(seen->default_button, QMessageBox::Open);
  EXPECT_EQ(seen->title, "Export");
}

// An answerer that declines lets the box show; the shown box reads its text
// as plain text, so markup in a file name or a pasted value shows as typed.
TEST(MessageBox, ADeclinedRequestShowsAPlainTextBox) {
  tarvex::testing::qt_app();
  int asked = 0;
  Answering answering([&](const mb::Request&) -> std::optional<int> {
    ++asked;
    return std::nullopt;
  });
  // Starts at a value other than the expected PlainText, so the check at the end passes only if
  // the timer callback has read the box.
  Qt::TextFormat format = Qt::AutoText;
  QString label_text;
  // critical() blocks in its own event loop, so the callback must be queued before the call; it
  // then fires inside that loop, while the box is the active modal widget.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    format = box->textFormat();
    // A QMessageBox can hold more than one QLabel, for example one for the icon, so the message
    // label is found by a word of its text.
    for (QLabel* label : box->findChildren<QLabel*>())
      if (label->text().contains("report")) label_text = label->text();
    tarvex::testing::save_artifact(*box, "message-box.png");
    // The click ends the modal loop; without it critical() would not return. Everything read from
    // the box has to be read before this.
    box->button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(mb::critical(nullptr, "Unexpected error", "<i>report</i>.pdf failed"),
            QMessageBox::Ok);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_EQ(label_text, "<i>report</i>.pdf failed");
}

TEST(MessageBox, SetAnswererReturnsTheOneItReplaces) {
  mb::Answerer first = [](const mb::Request&) -> std::optional<int> { return 1; };
  // The first swap returns whatever was installed, and the second puts that back while returning
  // the callback under test, so the test leaves the state as it found it.
  const mb::Answerer before = mb::set_answerer(first);
  const mb::Answerer replaced = mb::set_answerer(before);
  ASSERT_TRUE(static_cast<bool>(replaced));
  // The returned callback is recognised by its answer, 1; the check above keeps an empty one from
  // being called.
  EXPECT_EQ(replaced(mb::Request{}), 1);
}

}  // namespace
