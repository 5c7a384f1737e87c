/*
 * Checks the saved form of a document byte by byte, and what opening a file does to the document
 * already there. The tag and string helpers build file bytes by hand, while good files come from
 * the fixture's SavedBytes and are then cut or given another header. Device type, options and exit
 * status live in the global AppContext and steer how a file is taken, so the table tests set what
 * they depend on again for each case.
 */
#include "DocumentFixture.h"

#include "document/ConfigurationFile.h"

#include "model/DeviceModelHooks.h"
#include "model/DeviceTypes.h"
#include "model/ExitStatus.h"

namespace {

using ContainerFiles::ReadFile;
using ContainerFiles::WriteFile;

// The byte helpers write the low byte first, so U16(0x8002) gives 02 80. The cast keeps just eight
// bits, which makes U8(255) the byte FF.
std::string U8(int v) { return std::string(1, static_cast<char>(v)); }
std::string U16(int v) { return U8(v & 0xFF) + U8((v >> 8) & 0xFF); }
std::string U32(std::uint32_t v) { return U16(static_cast<int>(v & 0xFFFF)) + U16(static_cast<int>(v >> 16)); }
// One length byte, then the text in code page 1251: "Прибор" takes 1 + 6 bytes. The length must
// fit one byte, since U8 would drop the rest.
std::string Counted(const std::string& utf8) {
    const std::string cp = Text::Utf8ToCp1251(utf8).value();
    return U8(static_cast<int>(cp.size())) + cp;
}
// A class met for the first time is written as FFFF, its schema, the length of its name and the
// name without a closing zero. For "DescBranch" that is 2 + 2 + 2 + 10 = 16 bytes.
std::string NewTag(int schema, const std::string& name) {
    return U16(0xFFFF) + U16(schema) + U16(static_cast<int>(name.size())) + name;
}
// The header of a configuration file: the document's class tag and the schema's own fields.
std::string Header(int schema, const std::string& fields) { return NewTag(schema, "CKRN6Doc") + fields; }
// Tag 2, schema 2, name length 2, "CKRN6Doc" 8 and device type 1 make 15. This fits the schema 5
// files that SavedBytes returns; their device type is the byte at offset 14.
constexpr std::size_t kHeaderSize = 15;

const std::string kCaption = "Ошибка открытия файла";
const std::string t167 = "Невозможно открыть по причине устаревшей версии файла!";
const std::string t168 = "Данные в файле испорчены!";
const std::string t169 = "Неверный формат данных! Возможно это устаревшая версия файла.";
const std::string t185 =
    "Произошла ошибка при чтении файла!\nУдостоверьтесь, что этот файл относится к этому конфигуратору!";
const std::string t165For1On0 =
    "Вы пытаетесь загрузить конфигурацию прибора \"ЗЕФ100\". Сейчас конфигуратор\n настроен на работу с "
    "прибором \"ЗЕФ10\". Хотите продолжить загрузку файла?";
constexpr unsigned kFileBoxStyle = Mb::IconWarning | Mb::SystemModal;

class ZefFile : public DocumentFixture {};

// Device models that do nothing, counted as they are made.
struct Model : DeviceModelHooks {
    Parameter* SyncPairedParameter(Parameter&) override { return nullptr; }
};
// The document calls the factory again on later loads, so a test must declare the factory before
// the document to let it live longer.
struct CountingModels : DeviceModelFactory {
    std::unique_ptr<DeviceModelHooks> CreateDeviceModel(int, CKRN6Doc&) override {
        ++made;
        return std::make_unique<Model>();
    }
    int made = 0;
};

}  // namespace

TEST_F(ZefFile, GoldenBytesOfASmallTree) {
    // A parameter record: the converter's part (name, value), then the parameter's own fields.
    auto record = [](const std::string& converterTag, const std::string& name, const std::string& value,
                     const std::string& parameterTag, const std::string& comment) {
        return converterTag + Counted(name) + Counted(value) + parameterTag + Counted(comment) + U8(0) + U32(0) +
               U32(0) + U8(1) + Counted("") + U8(0) + U8(0) + U8(0) + U8(1) + U8(0) + U32(0);
    };
    // The whole file is compared, so a field added, moved or widened by the saving code shows up
    // here. A later tag is 0x8000 plus the class index, two bytes instead of the 16 that introduce
    // DescBranch.
    const std::string expected =
        U16(0xFFFF) + U16(5) + U16(8) + "CKRN6Doc" + U8(1) +
        NewTag(3, "DescBranch") + Counted("Прибор") + U32(1) + U32(0xFFFF0001) +
        record(NewTag(3, "MyConverter"), "0x0001", "12", NewTag(1, "Parameter"), "Версия") + U32(1) + U32(1) +
        // Later tags of a class refer to its index: CKRN6Doc 1, DescBranch 2, MyConverter 3, Parameter 4.
        U16(0x8002) + Counted("Канал") + U32(1) + U32(0xFFFF0002) +
        record(U16(0x8003), "0x0002", "7", U16(0x8004), "Канал") + U32(1) + U32(1);
    EXPECT_EQ(SavedBytes(1), expected);
}

TEST_F(ZefFile, SaveAndOpenRoundTrip) {
    auto written = NewDocument(1, "12");
    Parameter& child = *written->m_root->m_children[0]->m_parameters[0];
    child.m_value = "7";
    child.m_changed = 1;
    child.m_errorText = "Тайм-аут";
    // Writing the fields directly does not tell the document, so the flag is set by hand;
    // otherwise the check after the save would prove nothing.
    written->SetModifiedFlag();
    const std::string path = folder / "a.zef";
    ASSERT_TRUE(written->OnSaveDocument(path));
    EXPECT_FALSE(written->IsModified());

    auto read = NewDocument(1);
    std::vector<std::string> titles;
    read->m_titleChanged = [&titles](const std::string& t) { titles.push_back(t); };
    ui.viewClears = 0;
    // Points into the tree that opening replaces, so it would dangle if the open left it as it
    // was.
    read->m_selectedBranch = read->m_root->m_children[0].get();
    ASSERT_TRUE(read->OnOpenDocument(path));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(RootValue(*read), "12");
    const Parameter& loaded = *read->m_root->m_children[0]->m_parameters[0];
    EXPECT_EQ(loaded.m_value, "7");
    EXPECT_EQ(loaded.m_changed, 1);
    EXPECT_EQ(loaded.m_errorText, "Тайм-аут");
    EXPECT_EQ(read->GetPathName(), path);
    EXPECT_EQ(read->GetTitle(), "a.zef");
    EXPECT_EQ(titles, std::vector<std::string>{"a.zef"});
    EXPECT_FALSE(read->IsModified());
    EXPECT_EQ(ui.viewClears, 1);  // the rows and the selection of the replaced trees went
    EXPECT_EQ(read->m_selectedBranch, nullptr);

    // Stored again, the file comes out byte for byte.
    const std::string again = folder / "b.zef";
    ASSERT_TRUE(read->OnSaveDocument(again));
    EXPECT_EQ(ReadFile(again), ReadFile(path));
}

TEST_F(ZefFile, EverySchema) {
    // These bytes stay readable behind the other headers because each header still introduces
    // CKRN6Doc as class 1, so the references 0x8002 to 0x8004 keep their meaning.
    const std::string tree = SavedBytes(1).substr(kHeaderSize);
    struct Case {
        const char* what;
        int currentType;
        std::string header;
        bool opened;
        std::vector<std::string> boxes;
        int typeAfter;
    };
    // Only schema 5 names the device. Schemas 3 and 4 are read with the description of the current
    // type, and schema 3 is refused when no type is chosen. As a signed byte 255 would be -1, the
    // value for no type, yet it is refused as bad data just like 7.
    const Case cases[] = {
        {"schema 5 carries the device type", 1, Header(5, U8(1)), true, {}, 1},
        {"schema 4 skips four bytes", 1, Header(4, U32(0xDEADBEEF)), true, {}, 1},
        {"schema 3 loads as the current type", 1, Header(3, ""), true, {}, 1},
        {"schema 3 without a device type", -1, Header(3, ""), false, {t169}, -1},
        {"schema 1 is outdated", 1, Header(1, ""), false, {t167}, 1},
        {"schema 0", 1, Header(0, ""), false, {t168}, 1},
        {"schema 2", 1, Header(2, ""), false, {t168}, 1},
        {"schema 6", 1, Header(6, U8(1)), false, {t168}, 1},
        {"device type 7", 1, Header(5, U8(7)), false, {t168}, 1},
        {"device type 255", 1, Header(5, U8(255)), false, {t168}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder / "schema.zef";
        WriteFile(path, c.header + tree);
        std::unique_ptr<CKRN6Doc> doc;
        // NewDocument expects a description to load, so the case without a type builds a bare
        // document. The global type still has the value of the case before, hence the explicit -1.
        if (c.currentType >= 0) {
            doc = NewDocument(c.currentType, "previous");
        } else {
            AppContext::Instance().m_deviceType = -1;
            doc = std::make_unique<CKRN6Doc>();
        }
        ui.boxes.clear();
        EXPECT_EQ(doc->OnOpenDocument(path), c.opened);
        EXPECT_EQ(ui.Texts(), c.boxes);
        for (const auto& box : ui.boxes) {
            EXPECT_EQ(box.caption, kCaption);
            EXPECT_EQ(box.style, kFileBoxStyle);
        }
        EXPECT_EQ(AppContext::Instance().m_deviceType, c.typeAfter);
        if (c.opened) {
            EXPECT_EQ(RootValue(*doc), "12");
            EXPECT_EQ(ChildValue(*doc), "7");
        } else if (c.currentType >= 0) {
            EXPECT_EQ(RootValue(*doc), "previous");
        }
    }
}

// A file that is no configuration file, or a damaged one, never replaces the document: the trees, the
// values, the path, the title and the device type stay, the view keeps its rows, and a batch run ends
// with its own exit code.
TEST_F(ZefFile, DamagedFilesKeepTheDocument) {
    const std::string good = SavedBytes(1);
    std::string otherClass = good;
    // Offset 6 lies past tag, schema and length. The new name also has 8 letters, so the length
    // field stays right and only the name is unknown.
    otherClass.replace(6, 8, "CKRN7Doc");
    std::string branchFirst = NewTag(3, "DescBranch") + good.substr(kHeaderSize);
    struct Case {
        const char* what;
        std::string bytes;
        std::string box;
    };
    // The box tells how far reading got: t185 when the class tag or the type byte cannot be read,
    // t168 for an unknown type, t169 for a failure in the tree. 9 bytes leave "CKR" of the class
    // name, 14 end just before the type, and 15 + 17 = 32 leave the DescBranch tag (16) and the
    // length byte of "Прибор" without a letter.
    const Case cases[] = {
        {"empty file", "", t185},
        {"text file", "Hello, this is not a configuration file.\n", t185},
        {"cut inside the class tag", good.substr(0, 1), t185},
        {"cut inside the class name", good.substr(0, 9), t185},
        {"cut before the device type", good.substr(0, 14), t185},
        {"unknown class name", otherClass, t185},
        {"another class of the program first", branchFirst, t185},
        {"device type 7", good.substr(0, 14) + U8(7) + good.substr(kHeaderSize), t168},
        {"nothing after the header", good.substr(0, kHeaderSize), t169},
        {"cut inside the root's name", good.substr(0, kHeaderSize + 17), t169},
        {"cut inside a parameter record", good.substr(0, good.size() / 2), t169},
        {"cut before the last byte", good.substr(0, good.size() - 1), t169},
        {"a record of another class", good.substr(0, kHeaderSize) + NewTag(3, "MyConverter"), t169},
    };
    for (bool batch : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (batch ? " (batch)" : ""));
            auto doc = NewDocument(1, "previous");
            doc->SetPathName("/earlier/prev.zef");
            // The address is kept to prove that the very same tree is still there, not an equal
            // copy.
            DescBranch* const root = doc->m_root;
            doc->m_selectedBranch = root;
            const std::string path = folder / "damaged.zef";
            WriteFile(path, c.bytes);
            AppContext& app = AppContext::Instance();
            app.m_options.flags = batch ? CommandLineOptions::Batch : 0u;
            // The exit status is a set of bits, so a failure recorded by the case before must not
            // carry over.
            app.m_exitStatus = 0;
            ui.boxes.clear();
            ui.viewClears = 0;

            EXPECT_FALSE(doc->OnOpenDocument(path));
            EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.box});
            EXPECT_EQ(doc->m_root, root);
            EXPECT_EQ(doc->m_selectedBranch, root);
            EXPECT_EQ(RootValue(*doc), "previous");
            EXPECT_EQ(doc->GetPathName(), "/earlier/prev.zef");
            EXPECT_EQ(doc->GetTitle(), "prev.zef");
            EXPECT_EQ(app.m_deviceType, 1);
            EXPECT_EQ(ui.viewClears, 0);
            EXPECT_EQ(app.m_exitStatus, batch ? ExitStatus::FileNotLoaded : 0u);
            EXPECT_EQ(ReadFile(path), c.bytes);  // a file that failed to load is never written
        }
    }
}

// The description of a failed load goes, and what it replaced comes back whole: the device model and the
// device link's "POUt" slot that points at a parameter of the kept tree.
TEST_F(ZefFile, TheKeptTreesStayWholeAfterAFailedLoad) {
    CountingModels factory;
    const std::string good = SavedBytes(0);
    const std::string cut = folder / "cut.zef";
    // Three bytes short, the file fails near its end, when its type is accepted and a new
    // description with its own model has already been made.
    WriteFile(cut, good.substr(0, good.size() - 3));
    const std::string whole = folder / "whole.zef";
    WriteFile(whole, good);

    auto doc = NewDocument(0, "previous", &factory);
    AppContext& app = AppContext::Instance();
    DeviceModelHooks* const model = doc->DeviceModel();
    // The slot sits in the document and the parameter in a tree, and they point at each other.
    // Both links are checked after the failed load, since the slot's address is the same for the
    // old tree and the new one.
    Parameter* const pout = doc->m_device.m_poutTable[0];
    ASSERT_NE(model, nullptr);
    ASSERT_NE(pout, nullptr);
    EXPECT_EQ(pout->m_name, "POUt");

    EXPECT_FALSE(doc->OnOpenDocument(cut));
    // NewDocument made the first model and the failed load the second.
    EXPECT_EQ(factory.made, 2);  // the failed load made its own, which is gone again
    EXPECT_EQ(doc->DeviceModel(), model);
    EXPECT_EQ(app.m_currentDevice.load(), model);
    EXPECT_EQ(doc->m_device.m_poutTable[0], pout);
    EXPECT_EQ(pout->m_poutSlot, &doc->m_device.m_poutTable[0]);

    ASSERT_TRUE(doc->OnOpenDocument(whole));
    // From here on pout is only an address to compare: the tree it pointed into has been replaced.
    Parameter* const loaded = doc->m_device.m_poutTable[0];
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(loaded, pout);
    EXPECT_EQ(loaded->m_poutSlot, &doc->m_device.m_poutTable[0]);
    EXPECT_EQ(app.m_currentDevice.load(), doc->DeviceModel());
    doc.reset();
    EXPECT_EQ(app.m_currentDevice.load(), nullptr);
}

// The device model caches pointers into the trees: a description that fails to load after the old trees
// went must not leave the old model behind, whatever stops the load early.
TEST_F(ZefFile, ADescriptionThatFailsToLoadLeavesNoDeviceModel) {
    TempFolder elsewhere;
    std::filesystem::create_directory(elsewhere.Path() / "none");
    std::filesystem::create_directory(elsewhere.Path() / "foreign");
    WriteFile(elsewhere / "foreign/ZEF10x.dat", "not a compound file");
    struct Case {
        const char* why;
        std::string programFolder;  // empty: the fixture's container
        int deviceType;
    };
    // Loading stops a step later in each of the first three cases: no file, a file that is no
    // container, a container without the stream. The fixture packs streams for types 0 and 1 only,
    // so type 2 finds the file but not its tree.
    const Case cases[] = {
        {"no container", elsewhere / "none/", 1},
        {"a container of another kind", elsewhere / "foreign/", 1},
        {"no stream of the type", "", 2},
        {"a type without a description", "", 7},
    };
    AppContext& app = AppContext::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CountingModels factory;
        auto doc = NewDocument(1, "12", &factory);
        ASSERT_NE(doc->DeviceModel(), nullptr);
        const std::string ownFolder = app.m_programFolder;
        if (!c.programFolder.empty()) app.m_programFolder = c.programFolder;
        app.m_deviceType = c.deviceType;
        // Unlike a failed open, a failed new document keeps nothing of the old state: the trees
        // are gone as well.
        EXPECT_FALSE(doc->OnNewDocument());
        EXPECT_EQ(doc->m_root, nullptr);
        EXPECT_EQ(doc->DeviceModel(), nullptr);
        EXPECT_EQ(app.m_currentDevice.load(), nullptr);
        // NewDocument in the next case needs the fixture's container again.
        app.m_programFolder = ownFolder;
    }
}

TEST_F(ZefFile, AFileOfAnotherDeviceTypeIsLoadedOnlyWhenTheUserAgrees) {
    const std::string path = folder / "zef100.zef";
    WriteFile(path, SavedBytes(1));
    struct Case {
        const char* what;
        bool batch;
        bool confirmed;  // asked already before the open
        std::vector<int> answers;
        bool opened;
        std::vector<std::string> boxes;
        int typeAfter;
        std::uint32_t exitStatus;
    };
    // The file is of type 1 and the document of type 0. A batch run shows no box and records
    // ForeignDeviceType, whereas a user's No leaves the exit status at 0. With the consent passed
    // in, the open does not ask again.
    const Case cases[] = {
        {"No keeps the document", false, false, {Mb::IdNo}, false, {t165For1On0}, 0, 0},
        {"Yes loads the file's type", false, false, {Mb::IdYes}, true, {t165For1On0}, 1, 0},
        {"agreed before the open", false, true, {}, true, {}, 1, 0},
        {"a batch run cannot ask: refused", true, false, {}, false, {}, 0, ExitStatus::ForeignDeviceType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = NewDocument(0, "previous");
        AppContext& app = AppContext::Instance();
        app.m_options.flags = c.batch ? CommandLineOptions::Batch : 0u;
        app.m_exitStatus = 0;
        ui.boxes.clear();
        ui.answers.assign(c.answers.begin(), c.answers.end());

        EXPECT_EQ(doc->OnOpenDocument(path, c.confirmed), c.opened);
        EXPECT_EQ(ui.Texts(), c.boxes);
        for (const auto& box : ui.boxes) EXPECT_EQ(box.style, Mb::YesNo | Mb::IconInformation);
        EXPECT_EQ(app.m_deviceType, c.typeAfter);
        EXPECT_EQ(RootValue(*doc), c.opened ? "12" : "previous");
        EXPECT_EQ(app.m_exitStatus, c.exitStatus);
        // The description follows the type: only type 0 has the network branch.
        EXPECT_EQ(doc->m_device.m_networkBranch != nullptr, !c.opened);
    }
}

TEST_F(ZefFile, ThePeekBeforeOpening) {
    using Peek = ConfigurationFile::Peek;
    const std::string zef100 = folder / "zef100.zef";
    const std::string zef10 = folder / "zef10.zef";
    const std::string text = folder / "notes.txt";
    const std::string schema3 = folder / "old.zef";
    WriteFile(zef100, SavedBytes(1));
    WriteFile(zef10, SavedBytes(0));
    WriteFile(text, "x");
    // A header without a tree is enough here, because the peek decides from the header.
    WriteFile(schema3, Header(3, ""));
    struct Case {
        const char* what;
        std::string path;
        int currentType;
        bool batch;
        std::vector<int> answers;
        Peek peek;
        std::vector<std::string> boxes;
        std::uint32_t exitStatus;
    };
    // OpenConfirmed means the user has agreed already, which OnOpenDocument takes as its second
    // argument so that the question is not put twice. Outside a batch run a refusal leaves the
    // exit status at 0, whether the user said No or the file could not be read.
    const Case cases[] = {
        {"same type", zef10, 0, false, {}, Peek::Open, {}, 0},
        {"no type chosen yet", zef100, -1, false, {}, Peek::Open, {}, 0},
        {"a schema without a type", schema3, 0, false, {}, Peek::Open, {}, 0},
        {"another type, Yes", zef100, 0, false, {Mb::IdYes}, Peek::OpenConfirmed, {t165For1On0}, 0},
        {"another type, No", zef100, 0, false, {Mb::IdNo}, Peek::KeepCurrent, {t165For1On0}, 0},
        {"another type in a batch run", zef100, 0, true, {}, Peek::KeepCurrent, {}, ExitStatus::ForeignDeviceType},
        {"no configuration file", text, 0, false, {}, Peek::KeepCurrent, {t185}, 0},
        {"no configuration file in a batch run", text, 0, true, {}, Peek::KeepCurrent, {t185},
         ExitStatus::FileNotLoaded},
        {"missing file", folder / "missing.zef", 0, false, {}, Peek::KeepCurrent, {t185}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppContext& app = AppContext::Instance();
        app.m_deviceType = c.currentType;
        app.m_options.flags = c.batch ? CommandLineOptions::Batch : 0u;
        app.m_exitStatus = 0;
        ui.boxes.clear();
        ui.answers.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(ConfigurationFile::PeekBeforeOpen(c.path), c.peek);
        EXPECT_EQ(ui.Texts(), c.boxes);
        EXPECT_EQ(app.m_exitStatus, c.exitStatus);
        // Even after a Yes the type stays as it was; switching it is left to the open.
        EXPECT_EQ(app.m_deviceType, c.currentType);
    }
}

TEST_F(ZefFile, NewDocumentTitleAndContents) {
    auto doc = NewDocument(1, "12");
    EXPECT_EQ(doc->GetTitle(), "Безымянный");
    EXPECT_EQ(doc->GetPathName(), "");

    int told = 0;
    // SetTitle returns true and calls the listener only for a real change, so the two calls below
    // give one notification.
    doc->m_titleChanged = [&told](const std::string&) { ++told; };
    EXPECT_FALSE(doc->SetTitle("Безымянный"));
    EXPECT_TRUE(doc->SetTitle("Другой"));
    EXPECT_EQ(told, 1);

    // The tree itself stays and its value falls back to the default; without a tree RootValue
    // would return "(no tree)".
    doc->DeleteContents();
    EXPECT_EQ(RootValue(*doc), "Нет данных");

    // The exit flag ("Выход", "test") makes the new document fail.
    doc->m_exitFlag = true;
    EXPECT_FALSE(doc->OnNewDocument());
    // The flag is already set when the constructor returns, so the mode has to be in the options
    // before the document is made.
    AppContext::Instance().m_options.modes = CommandLineOptions::Test;
    EXPECT_TRUE(CKRN6Doc().m_exitFlag);
}

TEST(DeviceTypes, EveryValueHasADisplayName) {
    struct Case {
        int type;
        const char* name;
    };
    // Types 0 and 2 share a name, as do 1, 3 and 5, so a display name cannot be turned back into a
    // type.
    const Case cases[] = {{-1, "<неизвестен>"}, {0, "ЗЕФ10"},  {1, "ЗЕФ100"},        {2, "ЗЕФ10"},
                          {3, "ЗЕФ100"},        {5, "ЗЕФ100"}, {6, "<неизвестен>"}, {255, "<неизвестен>"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(DeviceTypeDisplayName(c.type), c.name);
    }
}
