#pragma once
// Qt's PDF writer compresses each page's content at zlib's default level,
// and on a long report that took a third of the export; at zlib's fastest
// level it takes about half as long, for a file about a fifth larger. Qt
// offers no setting for it, so this program defines deflateInit_ (what
// zlib's deflateInit expands to) itself: the dynamic linker binds every
// library's calls to the program's definition before zlib's own. It starts
// the streams begun on a thread inside a FastPageCompression at the fastest
// level and every other stream at the level asked for, exactly as zlib's
// own would.
namespace tarvex::report {

class FastPageCompression {
 public:
  FastPageCompression();
  ~FastPageCompression();
  FastPageCompression(const FastPageCompression&) = delete;
  FastPageCompression& operator=(const FastPageCompression&) = delete;

  // Whether deflateInit_ on this thread now starts at the fastest level.
  static bool active();

 private:
  bool was_;
};

}  // namespace tarvex::report
