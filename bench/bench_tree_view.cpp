// Filling the parameter view with a description of 1000 parameters (ten branches of a hundred, every row
// inserted when the view opens) and showing it on Qt's offscreen platform: the view made, shown, filled
// and painted once, the time a user waits for the tree of a large device. The target is at most 100 ms.
#include "ViewTestSupport.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

constexpr int kBranches = 10;
constexpr int kPerBranch = 100;

// Numbers, floats, enumerations and texts in turn, as the device descriptions mix them.
std::string LargeDescription() {
    std::string text = "type Режим Выключен Включен Авто\n";
    std::string root = "root Прибор 1 1 1";
    for (int b = 0; b < kBranches; ++b) {
        std::string branch = Text::Format("branch Группа_%d 1 2 3", b + 1);
        for (int i = 0; i < kPerBranch; ++i) {
            const int n = b * kPerBranch + i;
            const std::string name = Text::Format("0x%04X", 0x1000 + n);
            static const char* const kTypes[] = {"1 int", "2 float", "1 Режим", "3 string"};
            text += Text::Format("parameter %s %s Параметр_номер_%d\n", name.c_str(), kTypes[n % 4], n + 1);
            branch += " " + name;
        }
        text += branch + "\n";
        root += Text::Format(" Группа_%d", b + 1);
    }
    return text + root + "\n";
}

// Made, shown, filled and painted; the seconds that took, and the rows it then held.
double ShowFilledView(DescribedDocument& doc, FakeViewLink& link, int& rows) {
    const auto start = std::chrono::steady_clock::now();
    CKRN6TreeListView view(nullptr, &doc.document);
    view.SetLink(&link);
    view.resize(1000, 700);
    view.show();
    view.OnInitialUpdate();
    // The paint of a shown window comes as an event, as it does for the user.
    QCoreApplication::processEvents();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rows = view.Tree().GetCount();
    link.transmitRunning = false;
    return seconds;
}

void FillTreeView(benchmark::State& state) {
    ScopedViewUi ui;
    DescribedDocument doc(LargeDescription(), false);
    if (!doc.loaded || !doc.document.m_root) {
        state.SkipWithError("the description did not load");
        return;
    }
    FakeViewLink link;
    int rows = 0;
    // Not counted: the first view loads the fonts and styles that every later one finds ready.
    ShowFilledView(doc, link, rows);
    for (auto _ : state) state.SetIterationTime(ShowFilledView(doc, link, rows));
    state.counters["parameters"] = kBranches * kPerBranch;
    state.counters["rows"] = rows;
}

}  // namespace

BENCHMARK(FillTreeView)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
