#pragma once
// The pages of a PDF file the report benchmarks wrote: its page objects.
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <filesystem>

namespace tarvex::bench {

inline int pdf_pages(const std::filesystem::path& path) {
  QFile file(QString::fromStdString(path.native()));
  if (!file.open(QIODevice::ReadOnly)) return 0;
  static const QRegularExpression page(R"(/Type\s*/Page(?!s))");
  int pages = 0;
  for (auto it = page.globalMatch(QString::fromLatin1(file.readAll())); it.hasNext(); it.next())
    ++pages;
  return pages;
}

}  // namespace tarvex::bench
