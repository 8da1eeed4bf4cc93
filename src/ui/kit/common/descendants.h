#pragma once
// The widgets inside a widget by C++ class, optionally by object name or by
// "part" property. The project's widget classes without a meta-object of
// their own (input tables, bound forms, guides) cannot be told apart by
// Qt's typed search, which sees them as plain QWidgets.
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <vector>

namespace tarvex::ui {

// Every descendant of class T, in child order.
template <class T>
std::vector<T*> descendants(const QWidget& parent) {
  std::vector<T*> out;
  for (QWidget* w : parent.findChildren<QWidget*>())
    if (auto* t = dynamic_cast<T*>(w)) out.push_back(t);
  return out;
}

// The first descendant of class T with object name name, or null.
template <class T>
T* named(const QWidget& parent, const QString& name) {
  for (QWidget* w : parent.findChildren<QWidget*>(name))
    if (auto* t = dynamic_cast<T*>(w)) return t;
  return nullptr;
}

// The first descendant of class T whose "part" property is name, or null:
// the name of a widget whose object name gives its look ("Caption").
template <class T>
T* part(const QWidget& parent, const QString& name) {
  for (QWidget* w : parent.findChildren<QWidget*>())
    if (auto* t = dynamic_cast<T*>(w); t && w->property("part").toString() == name) return t;
  return nullptr;
}

}  // namespace tarvex::ui
