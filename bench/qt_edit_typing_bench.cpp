// Typing into an edit box key by key, against the floor of showing the same text once, at three
// lengths (1,000, 5,000 and 20,000 characters), so that the growth shows: a cost per key that grows
// with the text makes the time grow with the square of the length.
//   BM_TypeIntoWorkbenchEdit: a TEdit shown through the Qt backend; the keys go to its QLineEdit as
//                             a person's do (Qt events), and every key reaches the model.
//   BM_UserTypeIntoEdit:      the model's own path (TEdit::UserType, as the headless tests type),
//                             with the Qt peer attached.
//   BM_ShowTextOnce:          the floor: the whole text put into a QLineEdit of the same font once.
//   BM_TypeIntoBareLineEdit:  for comparison, a bare QLineEdit taking the keys itself: Qt lays the
//                             line out again on every key (only the two shorter lengths: the longest
//                             takes half a minute).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "widgetset/qt/Backend.h"
#include "widgetset/qt/WidgetPeer.h"

namespace {

std::string Text(std::int64_t length) {
  std::string text;
  for (std::int64_t i = 0; i < length; ++i) text += static_cast<char>('0' + i % 10);
  return text;
}

/// A shown form with one edit box, as the workbench's search and code boxes are.
struct EditForm {
  EditForm() : form(std::make_unique<vcl::TForm>(nullptr)) {
    form->SetClientWidth(400);
    form->SetClientHeight(60);
    edit = new vcl::TEdit(form.get());
    edit->SetName("Edit1");
    edit->SetParent(form.get());
    edit->SetBounds(10, 10, 380, 24);
    changes = 0;
    edit->OnChange = [this](vcl::TObject*) { ++changes; };
    form->Show();
    line = qtws::WidgetOf(form.get())->findChild<QLineEdit*>("Edit1");
    if (line == nullptr) throw std::runtime_error("the edit box has no QLineEdit");
    if (!QTest::qWaitForWindowExposed(line->window())) throw std::runtime_error("the form is not shown");
    QTest::mouseClick(line, Qt::LeftButton);  // into the box, as a person starts typing
  }
  std::unique_ptr<vcl::TForm> form;
  vcl::TEdit* edit = nullptr;
  QLineEdit* line = nullptr;
  int changes = 0;
};

void Check(bool ok, benchmark::State& state, const char* what) {
  if (!ok) state.SkipWithError(what);
}

void BM_TypeIntoWorkbenchEdit(benchmark::State& state) {
  qtws::InstallBackend();
  const std::string text = Text(state.range(0));
  const QString keys = QString::fromStdString(text);
  for (auto _ : state) {
    state.PauseTiming();
    EditForm box;
    state.ResumeTiming();
    QTest::keyClicks(box.line, keys);
    state.PauseTiming();
    Check(box.edit->Text() == text && box.changes == static_cast<int>(text.size()), state, "lost keys");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_UserTypeIntoEdit(benchmark::State& state) {
  qtws::InstallBackend();
  const std::string text = Text(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    EditForm box;
    state.ResumeTiming();
    box.edit->UserType(text);
    QApplication::processEvents();
    state.PauseTiming();
    Check(box.line->text().toStdString() == text && box.changes == static_cast<int>(text.size()), state,
          "lost keys");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

/// A shown QLineEdit alone, in the face the workbench's boxes draw in.
struct BareLine {
  explicit BareLine(const QFont& font) {
    line.setFont(font);
    line.resize(380, 24);
    line.show();
    if (!QTest::qWaitForWindowExposed(&line)) throw std::runtime_error("the line is not shown");
  }
  QLineEdit line;
};

QFont WorkbenchEditFont() {
  qtws::InstallBackend();
  return EditForm().line->font();
}

void BM_TypeIntoBareLineEdit(benchmark::State& state) {
  const QString keys = QString::fromStdString(Text(state.range(0)));
  const QFont font = WorkbenchEditFont();
  for (auto _ : state) {
    state.PauseTiming();
    BareLine bare(font);
    QTest::mouseClick(&bare.line, Qt::LeftButton);
    state.ResumeTiming();
    QTest::keyClicks(&bare.line, keys);
    benchmark::DoNotOptimize(bare.line.text().size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ShowTextOnce(benchmark::State& state) {
  const QString text = QString::fromStdString(Text(state.range(0)));
  const QFont font = WorkbenchEditFont();
  for (auto _ : state) {
    state.PauseTiming();
    BareLine bare(font);
    state.ResumeTiming();
    bare.line.setText(text);
    QApplication::processEvents();
    benchmark::DoNotOptimize(bare.line.text().size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_TypeIntoWorkbenchEdit)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserTypeIntoEdit)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowTextOnce)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeIntoBareLineEdit)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
