#pragma once
// Picture files a test puts into the program's copied resource folder for
// the length of the test, under a name of its own process.
#include <unistd.h>
#include <QFile>
#include <QString>

namespace tarvex::testing {

inline QString unique_name(const QString& stem) { return stem + "-" + QString::number(::getpid()); }

class ResourceFile {
 public:
  ResourceFile(const QString& path, const QByteArray& content) : path_(path) {
    QFile f(path_);
    if (f.open(QIODevice::WriteOnly)) f.write(content);
  }
  ~ResourceFile() { QFile::remove(path_); }
  ResourceFile(const ResourceFile&) = delete;
  ResourceFile& operator=(const ResourceFile&) = delete;
  const QString& path() const { return path_; }

 private:
  QString path_;
};

// A drawing in its own colors with a half-transparent part.
inline QByteArray multicolor_svg() {
  return R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">
<rect x="2" y="2" width="9" height="20" fill="#C0392B"/>
<rect x="13" y="2" width="9" height="20" fill="#1F6FB5" fill-opacity="0.5"/>
</svg>
)";
}

}  // namespace tarvex::testing
