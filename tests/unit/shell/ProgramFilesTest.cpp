// Where the program's own files are found: the XDG data folders as the environment names them, and the
// help file along the program's folder and those.
#include "app/ProgramFolder.h"
#include "document/CKRN6Doc.h"
#include "document/DocumentShell.h"

#include "ScopedVariable.h"
#include "descriptions/TempFolder.h"
#include "fakes/RecordingUserInterface.h"

#include "model/AppContext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace {

using Folders = std::vector<std::string>;

// Stands in for the desktop: a path the document asks to open is recorded instead of launched, and
// the data folders are whatever a test puts into dataFolders, so the HelpFile test does not depend
// on the machine's XDG variables.
class OpenedFiles : public DocumentShell {
public:
    void OpenWithDesktop(const std::string& path) override { opened.push_back(path); }
    std::vector<std::string> DataFolders() const override { return dataFolders; }
    std::vector<std::string> opened;
    Folders dataFolders;
};

}  // namespace

TEST(DataFolders, FollowTheXdgVariables) {
    struct Case {
        const char* what;
        std::optional<std::string> home, dataHome, dataDirs;
        Folders folders;
    };
    // The user's folder comes before the system's, and each expected folder ends in one slash
    // whether or not the entry had one: "/d/" gives "/d/zefconf/" and "/opt/x" gives
    // "/opt/x/zefconf/". A relative XDG_DATA_HOME falls back to the home folder, while bad entries
    // of XDG_DATA_DIRS just drop out of the list.
    const Case cases[] = {
        {"nothing set", "/home/u", std::nullopt, std::nullopt,
         {"/home/u/.local/share/zefconf/", "/usr/local/share/zefconf/", "/usr/share/zefconf/"}},
        {"both set, in their order", "/home/u", "/d/", "/opt/x:/usr/share/",
         {"/d/zefconf/", "/opt/x/zefconf/", "/usr/share/zefconf/"}},
        {"empty values count as unset", "/home/u", "", "",
         {"/home/u/.local/share/zefconf/", "/usr/local/share/zefconf/", "/usr/share/zefconf/"}},
        {"relative and empty entries are ignored", "/h", "data", "share::/a/:rel/x:/b",
         {"/h/.local/share/zefconf/", "/a/zefconf/", "/b/zefconf/"}},
        {"no home: only the system's", std::nullopt, std::nullopt, "/s", {"/s/zefconf/"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty optional means an unset variable, which is a different case from a variable set
        // to an empty text. The three objects live to the end of the loop's body, so they are in
        // place while DataFolders() reads the environment.
        ScopedVariable home("HOME", c.home), dataHome("XDG_DATA_HOME", c.dataHome), dirs("XDG_DATA_DIRS", c.dataDirs);
        EXPECT_EQ(DataFolders(), c.folders);
    }
}

// The first regular file along the places is opened; none tells the user.
TEST(HelpFile, TheFirstAlongTheProgramsFolderAndTheDataFolders) {
    TempFolder root;
    // The closing slashes matter: the help file's name is appended to these paths as plain text.
    const std::string program = root / "bin/", user = root / "user/", system = root / "system/";
    for (const std::string& folder : {program, user, system}) std::filesystem::create_directories(folder);
    constexpr const char* kHelp = "ZEF10x_ru.chm";
    struct Case {
        const char* what;
        Folders files;         // folders that hold the help file
        Folders notAFile;      // folders where a folder has its name
        Folders opened;
    };
    const Case cases[] = {
        {"beside the program first", {program, system}, {}, {program + kHelp}},
        {"in the last data folder", {system}, {}, {system + kHelp}},
        {"a folder of that name is passed over", {system}, {user}, {system + kHelp}},
        {"nowhere", {}, {user}, {}},
    };
    AppContext& app = AppContext::Instance();
    app.m_programFolder = program;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share the three folders, so what the last one left under the help file's name
        // goes first. remove_all takes a file, a folder or a missing path alike.
        for (const std::string& folder : {program, user, system}) std::filesystem::remove_all(folder + kHelp);
        for (const std::string& folder : c.files) std::ofstream(folder + kHelp) << "help";
        for (const std::string& folder : c.notAFile) std::filesystem::create_directory(folder + kHelp);
        ScopedUserInterface ui;
        OpenedFiles shell;
        shell.dataFolders = {user, system};
        CKRN6Doc doc;
        doc.SetShell(&shell);
        doc.OnHelp();
        EXPECT_EQ(shell.opened, c.opened);
        std::vector<std::string> boxes;
        for (const auto& box : ui.ui.boxes) boxes.push_back(box.text);
        // One list serves both checks: the box is expected exactly when nothing was to be opened.
        EXPECT_EQ(boxes, c.opened.empty() ? Folders{"Файл справки не найден!"} : Folders{});
    }
    // The context is shared by the whole test process, and the temporary folder is gone after this
    // test.
    app.m_programFolder.clear();
}
