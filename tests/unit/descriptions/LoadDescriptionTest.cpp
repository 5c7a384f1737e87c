/*
 * Runs CKRN6Doc::LoadDescription on container files laid in a temporary folder and checks the
 * trees, the messages and the files left behind. A test packs description text into a named stream
 * of a compound file, points AppContext at the folder and a device type, and loads. The return
 * value tells only whether the text could be obtained: a refused line still gives true, with a
 * message and whatever was built before it. Since AppContext is shared by the process, the fixture
 * sets it before a test and resets it afterwards.
 */
#include "document/CKRN6Doc.h"
#include "document/DeviceModelFactory.h"
#include "document/DocumentShell.h"

#include "ContainerFiles.h"
#include "TempFolder.h"
#include "fakes/RecordingUserInterface.h"

#include "model/AppContext.h"
#include "model/DeviceModelHooks.h"
#include "model/Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sys/stat.h>

using namespace ContainerFiles;

namespace {

// The folder of the stored containers, set by the build through a macro.
const std::string kFixtures = ZEF_DESCRIPTION_FIXTURES;

// Also counts the requests to clear the parameter view, which raise no box.
class ViewRecordingUi : public RecordingUserInterface {
public:
    void ClearParameterView() override { ++viewClears; }
    int viewClears = 0;
};

// Each test gets its own fixture object, hence an empty folder and no recorded boxes. Device type
// 0 is the default here and reads the stream zef10.tree.
class LoadDescription : public ::testing::Test {
protected:
    void SetUp() override {
        AppContext& app = AppContext::Instance();
        app.SetUi(&ui);
        app.m_programFolder = folder.Path().string() + "/";
        app.m_deviceType = 0;
    }
    // AppContext outlives the fixture and holds a pointer to its interface, so the pointer must go
    // before the member is destroyed.
    void TearDown() override {
        AppContext& app = AppContext::Instance();
        app.SetUi(nullptr);
        app.m_programFolder.clear();
        app.m_deviceType = -1;
    }

    std::string Container() const { return folder / "ZEF10x.dat"; }
    // Turns the text into what the loader expects: CP1251 bytes, packed by zlib, in a container
    // with this single stream. A failed ASSERT leaves only this helper, not the test that called
    // it.
    void WriteDescription(const std::string& stream, const std::string& utf8) {
        ASSERT_TRUE(WriteRaw(Container(), {{stream, Deflate(Text::Utf8ToCp1251(utf8).value())}}));
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& b : ui.boxes) texts.push_back(b.text);
        return texts;
    }

    TempFolder folder;
    ViewRecordingUi ui;
};

// Counts the living instances, so that a model kept too long or dropped too early shows in the
// number.
class CountingModel : public DeviceModelHooks {
public:
    CountingModel() { ++alive; }
    ~CountingModel() override { --alive; }
    Parameter* SyncPairedParameter(Parameter&) override { return nullptr; }
    static inline int alive = 0;
};

// Notes the device type and document of each request. Ownership of the model passes to the caller.
class CountingFactory : public DeviceModelFactory {
public:
    std::unique_ptr<DeviceModelHooks> CreateDeviceModel(int deviceType, CKRN6Doc& document) override {
        types.push_back(deviceType);
        lastDocument = &document;
        return std::make_unique<CountingModel>();
    }
    std::vector<int> types;
    CKRN6Doc* lastDocument = nullptr;
};

}  // namespace

TEST_F(LoadDescription, TheFixtureDescriptionBuildsBothTrees) {
    std::filesystem::copy_file(kFixtures + "/ZEF10x.dat", Container());
    CKRN6Doc doc;
    ASSERT_TRUE(doc.LoadDescription());
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxes[0].text;

    ASSERT_NE(doc.m_root, nullptr);
    const DescBranch& root = *doc.m_root;
    EXPECT_EQ(root.m_name, "Прибор");
    std::vector<std::string> children;
    for (const auto& c : root.m_children) children.push_back(c->m_name);
    // The two channels come from one counted branch, whose instances carry their number in the
    // name, and the order is that of the items in the root.
    EXPECT_EQ(children, (std::vector<std::string>{"Сетевые параметры", "Канал 1", "Канал 2", "Состояние прибора"}));

    ASSERT_EQ(root.m_parameters.size(), 1u);
    EXPECT_EQ(root.m_parameters[0]->m_comment, "Во всех версиях");  // the #else section: no version is known
    EXPECT_FALSE(root.m_parameters[0]->m_indexed);

    const Parameter& address = *root.m_children[0]->m_parameters[0];
    EXPECT_EQ(address.m_comment, "Сетевые параметры");
    EXPECT_EQ(address.m_min, 1.0);
    EXPECT_EQ(address.m_max, 247.0);

    // The channels follow the network branch, so instance 0 is child 1 and instance 1 is child 2.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const DescBranch& channel = *root.m_children[1 + i];
        ASSERT_EQ(channel.m_parameters.size(), 2u);
        const Parameter& mode = *channel.m_parameters[0];
        EXPECT_EQ(mode.m_type, "Выкл:Вкл:Авто режим");
        // Spelled with a blank, as in the list of the type, so the two texts match.
        EXPECT_EQ(mode.m_initialValue, "Авто режим");
        // The linear index starts at 0, although the channel names count from 1: channel 2 has
        // index 1.
        EXPECT_EQ(mode.m_linearIndex, i);
        EXPECT_TRUE(mode.m_indexed);
        const Parameter& measured = *channel.m_parameters[1];
        EXPECT_EQ(measured.m_name, "0x0003");
        EXPECT_EQ(measured.m_editable, 0);
        EXPECT_EQ(measured.m_type, "float");
        EXPECT_EQ(measured.m_decimals, 2);
        EXPECT_EQ(measured.m_registerCount, 2);
    }
    // The pointer must lead to the copy in the tree, because the declared branches are gone after
    // the load.
    EXPECT_EQ(doc.m_device.m_networkBranch, root.m_children[0].get());

    ASSERT_NE(doc.m_scanners, nullptr);
    EXPECT_EQ(doc.m_scanners->m_name, "Опрос");
    EXPECT_TRUE(doc.m_scanners->m_parameters[0]->HasScanTimer());
    // Polling belongs to the scanners tree; the main tree reports no scan state.
    EXPECT_EQ(root.GetScanState(), -1);

    // Constants, types and declared branches serve only while the text is parsed and are dropped
    // at the end. The declared parameters stay.
    EXPECT_TRUE(doc.m_consts.empty());
    EXPECT_TRUE(doc.m_types.empty());
    EXPECT_TRUE(doc.m_declaredBranches.empty());
    EXPECT_EQ(doc.m_parameters.size(), 5u);
}

TEST_F(LoadDescription, FailuresAndTheirMessages) {
    // The message names where the container was looked for: here only the program's folder.
    const std::string t186 = "Ошибка открытия файла дерева!\n" + Container();
    // Follows the message of the refused line, or stands alone when that line was refused
    // silently.
    const std::string t174 = "Не удалось создать дерево параметров";
    // Raised when the text ends or breaks off without a root; after a refused line it comes
    // second.
    const std::string t175 = "Не опредена корневая ветвь";
    // Makes the setup step of a row. The text is captured by value because the step runs later, in
    // the loop, when the argument no longer exists.
    auto text = [this](std::string utf8, const char* stream = "zef10.tree") {
        return [this, utf8, stream] { WriteDescription(stream, utf8); };
    };
    // The root holds both instances of K, which is where the two children checked in the loop come
    // from.
    const std::string good = "parameter P 1 int a\nbranch K 2 0 0 P\nroot R 1 0 0 K\n";
    struct Case {
        const char* what;
        std::function<void()> setup;
        int deviceType;
        bool result;
        std::vector<std::string> boxes;
        bool root, scanners;
    };
    // Parsing ends at the first refused line, so the position of a line decides what exists. With
    // the bad line after the root, the root stays and a later scanners line is not reached; with a
    // bad root line after the scanners, only the scanners stay and both loader messages appear.
    const Case cases[] = {
        {"device type outside 0 to 3", text(good), 4, false, {}, false, false},
        {"no container", [] {}, 0, false, {t186}, false, false},
        {"the container is a FIFO", [this] { ASSERT_EQ(mkfifo(Container().c_str(), 0600), 0); }, 0, false, {t186},
         false, false},
        {"stream absent", text(good, "zef100.tree"), 0, false, {t186}, false, false},
        {"empty text", text(""), 0, false, {t186}, false, false},
        {"damaged stream",
         [this, good] {
             std::string packed = Deflate(good);
             // Flips bits in the middle of the packed data: the stream is present but no longer
             // unpacks, which must give the same message as a missing container.
             packed[packed.size() / 2] ^= 0x55;
             ASSERT_TRUE(WriteRaw(Container(), {{"zef10.tree", packed}}));
         },
         0, false, {t186}, false, false},
        {"the older ZEF100 stream", text(good, "zef100old.tree"), 3, true, {}, true, false},
        {"unknown keyword", text(good + "bogus x\nscanners S 1 0 0 P\n"), 0, true,
         {"Непонятная команда в описателе 'bogus x'", t174}, true, false},
        {"item naming nothing", text("parameter P 1 int a\nscanners S 1 0 0 P\nroot R 1 0 0 Q\n"), 0, true,
         {"Что такое 'Q', не ясно!", t174, t175}, false, true},
        {"undeclared parameter", text(good + "rule X 1 2\n"), 0, true, {"Параметр 'X' не определен.", t174}, true,
         false},
        {"duplicate constant", text("const A 1\r\nconst a 2\r\n" + good), 0, true,
         {"Константа 'a' уже определена!", t174, t175}, false, false},
        {"missing word", text(good + "parameter Q 1 int\nscanners S 1 0 0 P\n"), 0, true, {t174}, true, false},
        {"no root line", text("parameter P 1 int a\nscanners S 1 0 0 P"), 0, true, {t175}, false, true},
        {"the text ends at a zero byte", text(good + std::string(1, '\0') + "bogus x\n"), 0, true, {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A load without a container creates one, and mkfifo fails on an existing path, so the
        // rows depend on this removal.
        std::filesystem::remove(Container());
        ui.boxes.clear();
        c.setup();
        AppContext::Instance().m_deviceType = c.deviceType;
        CKRN6Doc doc;
        // False is for text that could not be obtained or a device type out of range; errors
        // within the text give true.
        EXPECT_EQ(doc.LoadDescription(), c.result);
        EXPECT_EQ(BoxTexts(), c.boxes);
        for (const auto& box : ui.boxes) {
            if (box.text == t186) {
                EXPECT_EQ(box.style, Mb::IconStop);
            }
            if (box.text == t174 || box.text == t175) {
                EXPECT_EQ(box.style, Mb::IconStop | Mb::NoOwner);
            }
            // Only the loader's own messages have an empty caption. The boxes of a refused line
            // bring the parser's caption, so they are left out here.
            if (box.text == t186 || box.text == t174 || box.text == t175) {
                EXPECT_EQ(box.caption, "");
            }
        }
        EXPECT_EQ(doc.m_root != nullptr, c.root);
        EXPECT_EQ(doc.m_scanners != nullptr, c.scanners);
        if (c.root) {
            EXPECT_EQ(doc.m_root->m_children.size(), 2u);
        }
        if (c.scanners) {
            EXPECT_TRUE(doc.m_scanners->m_parameters[0]->HasScanTimer());
        }
        // The declared list is emptied after a refused line too, and for loads that did not get as
        // far as parsing.
        EXPECT_TRUE(doc.m_declaredBranches.empty());
    }
}

// A line that asks for more copies than any device has is refused with the loader's message, before it
// has built them: the load ends at once, with the lines before it.
TEST_F(LoadDescription, CountsBeyondTheLimitsAreRefused) {
    const std::string t174 = "Не удалось создать дерево параметров";
    const std::string t175 = "Не опредена корневая ветвь";
    const std::string p = "parameter P 1 int a\n";
    const std::string root = "root R 1 0 0 P\n";
    // Taken from the class, so the rows at the limit and one above it follow a change of the
    // constants.
    const std::string maxCount = std::to_string(CKRN6Doc::kMaxBranchCount);
    const std::string maxPolled = std::to_string(CKRN6Doc::kMaxPolledParameters);
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> boxes;
        bool root, scanners;
    };
    // The limit has to hold for the total as well as for one count: three nested counts of 1000
    // would make 1000000000 copies. In the K row each new K takes in those before it, so the sizes
    // run 1, 2, 4, 8 and double up to the 64th. The constant 1e12 is beyond a 32-bit int, so it
    // must be refused while still a floating-point value.
    const Case cases[] = {
        {"the most copies a line may make", p + "root R " + maxCount + " 0 0 P\n", {}, true, false},
        {"a count beyond any device", p + "root R 2147483647 0 0 P\n", {t174, t175}, false, false},
        {"one copy more than the most", p + "root R " + std::to_string(CKRN6Doc::kMaxBranchCount + 1) + " 0 0 P\n",
         {t174, t175}, false, false},
        {"a count from a constant", p + "const N 1e12\nroot R N 0 0 P\n", {t174, t175}, false, false},
        {"a polled-values tree of that count", p + root + "scanners S 65202 0 0 P\n", {t174}, true, false},
        {"nested branches that multiply",
         p + "branch A 1000 0 0 P\nbranch B 1000 0 0 A\nroot R 1000 0 0 B\n", {t174, t175}, false, false},
        {"a line that copies its own earlier copies", p + "branch K 1 0 0 P\nbranch K 64 0 0 K\n" + root,
         {t174, t175}, false, false},
        {"the most polled parameters", p + "branch C " + maxPolled + " 0 0 P\n" + root + "scanners S 1 0 0 C\n", {},
         true, true},
        {"one polled parameter more",
         p + "branch C " + std::to_string(CKRN6Doc::kMaxPolledParameters + 1) + " 0 0 P\n" + root +
             "scanners S 1 0 0 C\n",
         {t174}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.boxes.clear();
        WriteDescription("zef10.tree", c.text);
        CKRN6Doc doc;
        EXPECT_TRUE(doc.LoadDescription());
        // A refused root line gives both messages. A refused scanners line gives only the first,
        // as the root was built by then.
        EXPECT_EQ(BoxTexts(), c.boxes);
        EXPECT_EQ(doc.m_root != nullptr, c.root);
        // One polled parameter too many is accepted in branch C and refused only when the scanners
        // tree takes it in, so the root remains.
        EXPECT_EQ(doc.m_scanners != nullptr, c.scanners);
    }
}

TEST_F(LoadDescription, TheContainerIsCreatedWhenMissingAndKeptWhenForeign) {
    CKRN6Doc doc;
    // The load fails because a new container has no stream to read, yet the file stays on disk.
    EXPECT_FALSE(doc.LoadDescription());
    EXPECT_TRUE(std::filesystem::exists(Container()));
    // Drops the message of the first load, so that the next check sees exactly one.
    ui.boxes.clear();

    std::filesystem::remove(Container());
    std::filesystem::copy_file(kFixtures + "/not-a-compound-file.dat", Container());
    EXPECT_FALSE(doc.LoadDescription());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Ошибка открытия файла дерева!\n" + Container()});
    // A file in another format must keep its bytes: the loader may create a container but not
    // overwrite what it finds.
    EXPECT_EQ(ReadFile(Container()), ReadFile(kFixtures + "/not-a-compound-file.dat"));

    // An unsupported device type has to end the load before the disk is touched, so no container
    // appears.
    AppContext::Instance().m_deviceType = 4;
    std::filesystem::remove(Container());
    EXPECT_FALSE(doc.LoadDescription());
    EXPECT_FALSE(std::filesystem::exists(Container()));
}

// The program's folder first, then the data folders: the first container that holds the type's stream is
// the one loaded, and a container is made only beside the program, only when none is anywhere.
TEST_F(LoadDescription, TheContainerIsLookedForBesideTheProgramThenInTheDataFolders) {
    TempFolder data;
    const std::string user = data.Path().string() + "/user/", system = data.Path().string() + "/system/";
    std::filesystem::create_directories(user);
    std::filesystem::create_directories(system);
    // Replaces only the list of data folders. It is declared before the documents that are given
    // its address, so it outlives them.
    class DataFoldersShell : public DocumentShell {
    public:
        explicit DataFoldersShell(std::vector<std::string> folders) : m_folders(std::move(folders)) {}
        std::vector<std::string> DataFolders() const override { return m_folders; }

    private:
        std::vector<std::string> m_folders;
    } shell({user, system});
    const std::string good = "parameter P 1 int a\nroot R 1 0 0 P\n";
    // Needs no conversion to CP1251, because the texts used here are plain ASCII.
    auto write = [](const std::string& path, const std::string& stream, const std::string& text) {
        ASSERT_TRUE(WriteRaw(path, {{stream, Deflate(text)}}));
    };
    struct Case {
        const char* what;
        std::function<void()> lay;
        bool loads;
        // Listed in the order beside, user, system, since the list found on disk is built in that
        // order and compared as a whole.
        std::vector<std::string> made;  // the containers there afterwards
    };
    const std::string beside = Container(), inUser = user + "ZEF10x.dat", inSystem = system + "ZEF10x.dat";
    const Case cases[] = {
        {"beside the program before the data folders",
         [&] {
             write(beside, "zef10.tree", good);
             // A decoy: the single word "bogus" is accepted as a line but yields no root, so
             // loading this container by mistake would show in both the root and the messages.
             write(inSystem, "zef10.tree", "bogus");
         },
         true, {beside, inSystem}},
        {"only in the last data folder", [&] { write(inSystem, "zef10.tree", good); }, true, {inSystem}},
        {"an earlier one without the type's stream is passed over",
         [&] {
             write(inUser, "zef100.tree", good);
             write(inSystem, "zef10.tree", good);
         },
         true, {inUser, inSystem}},
        {"a file beside the program that is no container hides nothing",
         [&] {
             std::filesystem::copy_file(kFixtures + "/not-a-compound-file.dat", beside);
             write(inSystem, "zef10.tree", good);
         },
         true, {beside, inSystem}},
        {"none anywhere: an empty one beside the program only", [] {}, false, {beside}},
        {"one without the stream: nothing is made", [&] { write(inSystem, "zef100.tree", good); }, false, {inSystem}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& path : {beside, inUser, inSystem}) std::filesystem::remove(path);
        c.lay();
        // Keeps the bytes of the containers laid before the load. In the row where the loader
        // makes one itself there is nothing to keep yet.
        std::map<std::string, std::string> before;
        for (const std::string& path : c.made)
            if (std::filesystem::exists(path)) before[path] = ReadFile(path);
        ui.boxes.clear();
        CKRN6Doc doc;
        doc.SetShell(&shell);
        EXPECT_EQ(doc.LoadDescription(), c.loads);
        EXPECT_EQ(doc.m_root != nullptr, c.loads);
        std::vector<std::string> there;
        for (const std::string& path : {beside, inUser, inSystem})
            if (std::filesystem::exists(path)) there.push_back(path);
        EXPECT_EQ(there, c.made);
        // Searching and loading must leave existing containers byte for byte as they were, also
        // those passed over.
        for (const auto& [path, bytes] : before) EXPECT_EQ(ReadFile(path), bytes) << path;
        // The failure message names each place searched, one per line in search order, whether or
        // not a file was there.
        const std::vector<std::string> boxes =
            c.loads ? std::vector<std::string>{}
                    : std::vector<std::string>{"Ошибка открытия файла дерева!\n" + beside + "\n" + inUser + "\n" + inSystem};
        EXPECT_EQ(BoxTexts(), boxes);
    }
}

TEST_F(LoadDescription, TheNetworkBranchEndsInsideTheMainTreeOrNowhere) {
    struct Case {
        const char* what;
        std::string text;
        // Finds the expected branch in the loaded document, because its address does not exist
        // before the load.
        std::function<const DescBranch*(const CKRN6Doc&)> expected;
    };
    const std::string network = "parameter P 1 int a\nbranch NETWORK_parametres 1 0 0 P\n";
    // Branches are copied into their parents, so the pointer has to move with each copy until it
    // lies in the main tree. A copy that ends only in the scanners tree does not count and leaves
    // null.
    const Case cases[] = {
        {"a direct item of the root", network + "root R 1 0 0 P Network_parametres",
         [](const CKRN6Doc& d) { return d.m_root->m_children[0].get(); }},
        {"through an intermediate branch", network + "branch Mid 1 0 0 network_parametres\nroot R 1 0 0 P Mid",
         [](const CKRN6Doc& d) { return d.m_root->m_children[0]->m_children[0].get(); }},
        {"declared but not in the tree", network + "root R 1 0 0 P", [](const CKRN6Doc&) { return nullptr; }},
        {"no main tree", network + "scanners S 1 0 0 Network_parametres", [](const CKRN6Doc&) { return nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteDescription("zef10.tree", c.text);
        CKRN6Doc doc;
        ASSERT_TRUE(doc.LoadDescription());
        EXPECT_EQ(doc.m_device.m_networkBranch, c.expected(doc));
    }
}

TEST_F(LoadDescription, LoadingTwiceLeavesOneDeviceModel) {
    WriteDescription("zef10.tree", "parameter P 1 int a\nroot R 1 0 0 P\n");
    // Lives outside the block, so the factory is still there when the document is destroyed.
    CountingFactory factory;
    {
        CKRN6Doc doc;
        ASSERT_TRUE(doc.LoadDescription());
        EXPECT_EQ(doc.DeviceModel(), nullptr);  // no factory, no model

        doc.SetDeviceModelFactory(&factory);
        for (int load = 0; load < 2; ++load) {
            doc.ClearDescription();
            ASSERT_TRUE(doc.LoadDescription());
            // The second load makes a new model, and the one from the load before must be gone by
            // then; two living models would give 2.
            EXPECT_EQ(CountingModel::alive, 1);
            // The application's current device has to follow the replacement, or it would point to
            // a destroyed model.
            EXPECT_EQ(AppContext::Instance().m_currentDevice.load(), doc.DeviceModel());
        }
        EXPECT_EQ(factory.types, (std::vector<int>{0, 0}));
        EXPECT_EQ(factory.lastDocument, &doc);
    }
    // The document owns its model and takes it along when it is destroyed, and the application's
    // pointer is reset with it.
    EXPECT_EQ(CountingModel::alive, 0);
    EXPECT_EQ(AppContext::Instance().m_currentDevice.load(), nullptr);
}

TEST_F(LoadDescription, ClearingDropsTheTreesTheListsAndTheRows) {
    std::filesystem::copy_file(kFixtures + "/ZEF10x.dat", Container());
    CKRN6Doc doc;
    ASSERT_TRUE(doc.LoadDescription());
    doc.ClearDescription();
    EXPECT_EQ(doc.m_root, nullptr);
    EXPECT_EQ(doc.m_scanners, nullptr);
    EXPECT_EQ(doc.m_device.m_networkBranch, nullptr);
    // The parameter list survives a load, so clearing is what empties it before the next
    // description.
    EXPECT_TRUE(doc.m_parameters.empty());
    // One request in total, over the load and the clearing together.
    EXPECT_EQ(ui.viewClears, 1);
}
