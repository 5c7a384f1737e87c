// What a user waits for when a document changes, without the device: the shipped container's largest
// description loaded and instantiated, and a configuration file (.zef) of the ZEF100 with every value
// set saved (atomically, its fsync included, into a folder under TMPDIR) and opened again (which loads
// its description afresh).
//   LoadDescription     the target is at most 5 ms
//   SaveConfiguration   the target is at most 10 ms; `bytes` is the file's size
//   OpenConfiguration   the target is at most 10 ms
#include "descriptions/TempFolder.h"
#include "document/CKRN6Doc.h"
#include "document/ZefDeviceModelFactory.h"
#include "model/AppContext.h"
#include "model/CompressedStorage.h"
#include "model/DescBranch.h"
#include "model/Parameter.h"
#include "model/SettingsStore.h"
#include "model/Text.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// The device type whose shipped description is the longest text.
int LargestDescription(std::size_t& length) {
    CompressedStorage container(std::string(ZEF_PROGRAM_FOLDER) + CKRN6Doc::kContainerName, false);
    int largest = -1;
    length = 0;
    for (int type = 0; type <= 3; ++type) {
        std::string text;
        if (const char* stream = CompressedStorage::StreamNameOf(type);
            stream && container.ExtractStream(stream, text) > length) {
            length = text.size();
            largest = type;
        }
    }
    return largest;
}

// A document of the shipped descriptions, with settings of its own.
class BenchDocument {
public:
    explicit BenchDocument(int deviceType) {
        AppContext& app = AppContext::Instance();
        app.SetSettings(&m_settings);
        app.m_programFolder = ZEF_PROGRAM_FOLDER;
        app.m_deviceType = deviceType;
        CKRN6Doc::RegisterDocClass();
        doc = std::make_unique<CKRN6Doc>();
        doc->SetDeviceModelFactory(&m_models);
    }
    ~BenchDocument() {
        doc.reset();
        AppContext& app = AppContext::Instance();
        app.SetSettings(nullptr);
        app.m_programFolder.clear();
        app.m_deviceType = -1;
    }
    bool Load() {
        doc->ClearDescription();
        return doc->LoadDescription() && doc->m_root;
    }

    std::unique_ptr<CKRN6Doc> doc;

private:
    MemorySettingsStore m_settings;
    ZefDeviceModelFactory m_models;
};

// A value for every parameter, as a read of the device leaves them: an enumeration's first item, a text
// for the text types, a number for the others.
int SetEveryValue(DescBranch& branch) {
    int count = 0;
    for (auto& p : branch.m_parameters) {
        const std::string item = p->GetEnumItemText(0);
        const std::string type = Text::ToLowerAscii(p->m_type);
        if (!item.empty()) p->m_value = item;
        else if (type == "string" || type == "name" || type == "asci") p->m_value = "ZEF100";
        else if (type == "float" || type == "stored_dot") p->m_value = "-40.25";
        else p->m_value = "1200";
        ++count;
    }
    for (auto& child : branch.m_children) count += SetEveryValue(*child);
    return count;
}

void LoadDescription(benchmark::State& state) {
    std::size_t length = 0;
    const int type = LargestDescription(length);
    if (type < 0) {
        state.SkipWithError("no description in the container");
        return;
    }
    BenchDocument bench(type);
    for (auto _ : state) {
        if (!bench.Load()) {
            state.SkipWithError("the description did not load");
            return;
        }
    }
    state.SetLabel(std::string(CompressedStorage::StreamNameOf(type)) + ", " + std::to_string(length) + " bytes");
}

// A ZEF100 document with every value set, and where its file goes.
struct FilledZef100 {
    FilledZef100() : values(bench.Load() ? SetEveryValue(*bench.doc->m_root) : 0), path(folder / "zef100.zef") {}
    bool Ready() const { return values > 0 && !folder.Path().empty(); }

    BenchDocument bench{1};
    TempFolder folder;
    int values;
    std::string path;
};

void SaveConfiguration(benchmark::State& state) {
    FilledZef100 filled;
    if (!filled.Ready()) {
        state.SkipWithError("no ZEF100 document");
        return;
    }
    for (auto _ : state) {
        if (!filled.bench.doc->OnSaveDocument(filled.path)) {
            state.SkipWithError("the save failed");
            return;
        }
    }
    state.counters["values"] = filled.values;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(filled.path));
}

void OpenConfiguration(benchmark::State& state) {
    FilledZef100 filled;
    if (!filled.Ready() || !filled.bench.doc->OnSaveDocument(filled.path)) {
        state.SkipWithError("no ZEF100 configuration file");
        return;
    }
    for (auto _ : state) {
        if (!filled.bench.doc->OnOpenDocument(filled.path)) {
            state.SkipWithError("the file did not open");
            return;
        }
    }
}

}  // namespace

BENCHMARK(LoadDescription)->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime();
BENCHMARK(SaveConfiguration)->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime();
BENCHMARK(OpenConfiguration)->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime();

BENCHMARK_MAIN();
