#pragma once
// A style that counts how often widgets are restyled (unpolished and
// polished), for tests of code that re-polishes only on a change.
#include <QProxyStyle>
#include <QStyleFactory>
#include <QWidget>

namespace tarvex::testing {

class CountingStyle : public QProxyStyle {
 public:
  CountingStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}
  void polish(QWidget* widget) override {
    ++polished;
    QProxyStyle::polish(widget);
  }
  void unpolish(QWidget* widget) override {
    ++unpolished;
    QProxyStyle::unpolish(widget);
  }
  using QProxyStyle::polish;
  using QProxyStyle::unpolish;
  int polished = 0;
  int unpolished = 0;
};

}  // namespace tarvex::testing
