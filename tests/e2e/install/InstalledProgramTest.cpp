// zefconf as the package lays it out: installed into a DESTDIR with the prefix /usr (the test
// install_into_destdir), and run from its bin folder against zef-emulator. Nothing of the build folder is
// beside it: the description container is found under the installed share folder through XDG_DATA_DIRS, as
// on a machine where the package was installed.
#include "EmulatorProcess.h"
#include "ScopedVariable.h"
#include "ZefconfProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

const std::string kRoot = ZEF_INSTALL_DESTDIR;
const std::string kBin = kRoot + "/usr/bin/";
const std::string kShare = kRoot + "/usr/share";
constexpr const char* kContainer = "ZEF10x.dat";

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

class InstalledProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Exists(kBin + "zefconf")) << "not installed: " << kBin << "zefconf";
        ASSERT_TRUE(Exists(kShare + "/zefconf/" + kContainer));
        ASSERT_FALSE(Exists(kBin + kContainer)) << "a container beside the installed program hides the test";
    }

    // A batch read of the emulator's device into `file`, with `dataDirs` as XDG_DATA_DIRS; the run's
    // standard error lands in `errors`.
    int Read(const EmulatorProcess& emulator, const std::string& file, const std::string& dataDirs,
             std::string& errors) {
        ScopedVariable dirs("XDG_DATA_DIRS", dataDirs);
        ZefconfProcess program(folder.Path(), {"/port:" + emulator.Path(), "/read", "/close", file},
                               ZefconfProcess::Launch{.program = kBin + "zefconf", .errorFile = folder.File("stderr")});
        const int code = program.Wait();
        errors = ReadFile(folder.File("stderr"));
        return code;
    }

    // An empty program folder under a data folder, where a container could be made.
    std::string EmptyDataFolder(const std::string& name) const {
        std::filesystem::create_directories(folder.File(name) + "/zefconf");
        return folder.File(name);
    }

    TestFolder folder;
    // The user's own data folder comes first in the search; it is the test's, and empty.
    ScopedVariable dataHome{"XDG_DATA_HOME", EmptyDataFolder("data")};
};

}  // namespace

TEST_F(InstalledProgram, ReadsTheDeviceWithTheContainerOfTheShareFolder) {
    EmulatorProcess emulator({"--type", "zef100"});
    const std::string empty = EmptyDataFolder("empty-share");
    std::string errors;
    ASSERT_EQ(Read(emulator, "device.zef", empty + ":" + kShare, errors), 0) << errors;

    const std::string saved = ReadFile(folder.File("device.zef"));
    ASSERT_GE(saved.size(), 15u);
    EXPECT_EQ(saved.substr(0, 15), std::string("\xFF\xFF\x05\x00\x08\x00" "CKRN6Doc\x01", 15));
    EXPECT_NE(saved.find("ZEF100"), std::string::npos);
    // Found, so nothing was made anywhere else along the way.
    for (const std::string& place : {kBin, empty + "/zefconf/", folder.File("data") + "/zefconf/"})
        EXPECT_FALSE(Exists(place + kContainer)) << place;
}

// Without its data the run fails as a missing container fails, says every place it looked in, and never
// makes a container in the data folders, which are not the user's to change.
TEST_F(InstalledProgram, WithoutTheContainerTheRunSaysWhereItLooked) {
    EmulatorProcess emulator({"--type", "zef100"});
    const std::string share = EmptyDataFolder("share");
    std::string errors;
    const int code = Read(emulator, "device.zef", share, errors);
    // The empty container a missing one leaves beside the program goes again, so that the next runs find
    // the tree as the package lays it out.
    std::filesystem::remove(kBin + kContainer);

    EXPECT_EQ(code, 211) << errors;
    EXPECT_NE(errors.find("Ошибка открытия файла дерева!"), std::string::npos) << errors;
    for (const std::string& place : {kBin, folder.File("data") + "/zefconf/", share + "/zefconf/"}) {
        EXPECT_NE(errors.find(place + kContainer), std::string::npos) << place << " not named in:\n" << errors;
    }
    EXPECT_FALSE(Exists(share + "/zefconf/" + kContainer));
    EXPECT_FALSE(Exists(folder.File("data") + "/zefconf/" + kContainer));
    EXPECT_FALSE(Exists(folder.File("device.zef")));
}
