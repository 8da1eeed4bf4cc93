// The input step dialog repaints the pile preview and redraws the section
// preview on every keystroke: a paint of a 100-section pile at the least
// size (196 x 250) and one section redraw should each take well under 2 ms.
// Offscreen, with the window's look.
#include <benchmark/benchmark.h>

#include <QImage>

#include "styled_qt_main.h"
#include "ui/drawing/pile_preview/pile_preview.h"
#include "ui/drawing/section_preview/section_preview.h"

namespace {

using tarvex::base::Json;
using namespace tarvex::ui;

// 100 sections of 0.5 m, tapering and stepping between 300 and 900 mm.
class HundredSections : public PilePreviewOwner {
 public:
  PileView proj() const override {
    PileView view;
    for (int i = 0; i < 100; ++i) {
      Json params = {{"length", 0.5}, {"diameter", 300.0 + 6 * i}};
      if (i % 3 == 0) params["diameter_bottom"] = 900.0 - 6 * i;
      if (i % 5 == 0) params["width"] = 450.0;
      view.sections.push_back({0.5 * i, 0.5 * (i + 1), params});
    }
    return view;
  }
};

void BM_PilePreviewPaint100Sections(benchmark::State& state) {
  HundredSections owner;
  PilePreview preview(owner);
  preview.resize(196, 250);
  QImage image(preview.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) preview.render(&image);
}
BENCHMARK(BM_PilePreviewPaint100Sections)->Unit(benchmark::kMillisecond);

void BM_SectionPreviewRedraw(benchmark::State& state) {
  Json row = {{"shape", "Pipe"}, {"diameter", 610.0},   {"width", 610.0},
              {"wall", 12.7},    {"material", "Steel"}, {"diameter_bottom", 0.0}};
  SectionPreview preview(row);
  preview.resize(250, 300);
  preview.show();
  double d = 610.0;
  for (auto _ : state) {
    row["diameter"] = d;  // a keystroke in the diameter field
    d = d == 610.0 ? 611.0 : 610.0;
    preview.redraw();
  }
}
BENCHMARK(BM_SectionPreviewRedraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return tarvex::bench::run_styled_benchmarks(argc, argv); }
